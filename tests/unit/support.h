// Small helpers shared by the unit tables.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lib/strings.h"
#include "lib/x86/gate.h"

inline Text255 T(const std::string& s) {
    return text_from_bytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// s with the letters a to z made upper case, and every other byte as it is.
inline std::string upper_ascii(std::string s) {
    for (char& c : s) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return s;
}

inline std::string S(const Text255& t) { return std::string(reinterpret_cast<const char*>(t.ch), t.len); }

// The instruction sets the kernels are run with: none (the plain code), SSSE3, AVX2
// (with SSSE3), and all.
constexpr unsigned kEveryKernelChoice[] = {0, kSsse3, kSsse3 | kAvx2, kEveryInstructionSet};

// Allows only the instruction sets given for as long as it lives.
struct OnlySets {
    explicit OnlySets(unsigned sets) { allow_instruction_sets(sets); }
    ~OnlySets() { allow_instruction_sets(kEveryInstructionSet); }
};

// A kernel table, run once for each choice of instruction sets (the plain code, SSSE3,
// all); a choice the processor lacks, or every one but the plain code in a build
// with the speed paths off, is reported as skipped. A file's suite derives its own
// class and instantiates it over kEveryKernelChoice.
class KernelChoice : public ::testing::TestWithParam<unsigned> {
   protected:
    void SetUp() override {
        if (GetParam() != 0 && !cpu_has(GetParam())) {
            GTEST_SKIP() << "the processor (or this build) lacks instruction sets " << GetParam();
        }
        allow_instruction_sets(GetParam());
    }
    void TearDown() override { allow_instruction_sets(kEveryInstructionSet); }
};

inline std::string kernel_choice_name(const ::testing::TestParamInfo<unsigned>& info) {
    if (info.param == 0) return "Plain";
    if (info.param == kSsse3) return "Ssse3";
    return info.param == kEveryInstructionSet ? "Avx512" : "Avx2";
}
