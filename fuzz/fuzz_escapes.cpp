// Escape decoding and upper-casing of every text of up to 255 bytes, against plain
// references: "$$" is a dollar sign, "$" at the end stays, an escape takes two
// characters when two remain and one only at the very end, and a wrong digit drops
// what it took.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lib/escapes.h"

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string reference_decode(const std::string& t) {
    std::string r;
    const size_t n = t.size();
    for (size_t i = 0; i < n; ++i) {
        if (t[i] != '$') {
            r += t[i];
            continue;
        }
        ++i;
        if (i >= n) {
            r += '$';
        } else if (t[i] == '$') {
            r += '$';
        } else {
            const size_t take = i + 1 < n ? 2 : 1;
            int value = 0;
            bool ok = true;
            for (size_t k = 0; k < take; ++k) {
                int d = hex_value(t[i + k]);
                ok = ok && d >= 0;
                value = value * 16 + (d < 0 ? 0 : d);
            }
            i += take - 1;
            if (ok) r += static_cast<char>(value);
        }
    }
    return r.substr(0, kTextMax);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size < kTextMax ? size : kTextMax);
    const std::string decoded = S(decode_escapes(T(text)));
    expect_equal(decoded, reference_decode(text), "decode_escapes", text);
    expect(decoded.size() <= text.size(), "decode_escapes never lengthens", text, decoded, text);
    expect_equal(S(upper_text(T(text))), reference_upper(text), "upper_text", text);
    for (unsigned char c : text) {
        expect_equal(upper_char(c), static_cast<unsigned char>(reference_upper(std::string(1, static_cast<char>(c)))[0]),
                     "upper_char", text);
    }
    return 0;
}
