#include <gtest/gtest.h>

#include "lib/escapes.h"
#include "support.h"

namespace {

TEST(Escapes, DecodeTable) {
    struct {
        std::string in, out;
    } cases[] = {
        {"a$41b", "aAb"},   {"$$", "$"},        {"$$41", "$41"},       {"ab$", "ab$"},
        {"$4", "\x04"},     {"$4G", ""},         {"$4 x", "x"},         {"$0D$0A", "\r\n"},
        {"$22", "\""},      {"$6a", "j"},        {"$6A", "j"},          {"$00", std::string(1, '\0')},
        {"$ff", "\xff"},    {"$", "$"},          {"", ""},              {"x$G", "x"},
        {"$$$", "$$"},      {"$4142", "A42"},
    };
    for (const auto& c : cases) EXPECT_EQ(S(decode_escapes(T(c.in))), c.out) << c.in;
    // Decoding never lengthens a text.
    std::string dollars(255, '$');
    EXPECT_EQ(decode_escapes(T(dollars)).len, 128);
}

TEST(Escapes, UpperCase) {
    EXPECT_EQ(S(upper_text(T("Mixed-Case 1"))), "MIXED-CASE 1");
    EXPECT_EQ(S(upper_text(T("\xe4z{`"))), "\xe4Z{`");
    EXPECT_EQ(upper_char('a'), 'A');
    EXPECT_EQ(upper_char('z'), 'Z');
    EXPECT_EQ(upper_char('@'), '@');
}

}  // namespace
