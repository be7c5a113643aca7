// Shared by the fuzz harnesses: taking fields from the input, and reporting a
// difference from the plain reference, which is a finding.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/strings.h"
#include "lib/x86/gate.h"

// Takes fields from the front of the fuzz input; past its end every field is 0.
struct Bytes {
    const unsigned char* p;
    size_t n;

    unsigned char byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    unsigned word() { return byte() | static_cast<unsigned>(byte()) << 8; }
    std::string take(size_t k) {
        if (k > n) k = n;
        std::string s(reinterpret_cast<const char*>(p), k);
        p += k;
        n -= k;
        return s;
    }
    std::string rest() { return take(n); }
};

// Allows the k-th of the sets of instruction sets (none, SSSE3, AVX2, all; k taken
// modulo 4), so that inputs run the plain code and each kernel.
inline void allow_instruction_set_choice(unsigned k) {
    constexpr unsigned kSets[] = {0, kSsse3, kSsse3 | kAvx2, kEveryInstructionSet};
    allow_instruction_sets(kSets[k % 4]);
}

// s with the letters a to z made upper case, and every other byte as it is.
inline std::string reference_upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

inline Text255 T(const std::string& s) {
    return text_from_bytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

inline std::string S(const Text255& t) {
    return std::string(reinterpret_cast<const char*>(t.ch), t.len);
}

inline std::string shown(const std::string& s) {
    std::string r;
    char buf[8];
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\') {
            r += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            r += buf;
        }
    }
    return r;
}

// A difference from the reference: named, shown, and the run ends as a crash.
[[noreturn]] inline void finding(const char* what, const std::string& input, const std::string& got,
                                 const std::string& want) {
    std::fprintf(stderr, "FINDING: %s\n  input: \"%s\"\n  got:   \"%s\"\n  want:  \"%s\"\n", what,
                 shown(input).c_str(), shown(got).c_str(), shown(want).c_str());
    std::abort();
}

inline void expect(bool same, const char* what, const std::string& input, const std::string& got,
                   const std::string& want) {
    if (!same) finding(what, input, got, want);
}

inline void expect_equal(const std::string& got, const std::string& want, const char* what,
                         const std::string& input) {
    if (got != want) finding(what, input, got, want);
}

inline void expect_equal(long got, long want, const char* what, const std::string& input) {
    if (got != want) finding(what, input, std::to_string(got), std::to_string(want));
}
