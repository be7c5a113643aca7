/*
 * Checks the conversions between texts and integers, and the bounded readers of positions and
 * counts. A conversion returns its value directly and leaves its outcome in conversion_status(),
 * so each test converts first and reads the status before the next conversion replaces it. The
 * decimal and hexadecimal tables pair a text with the status and value expected, while the bounded
 * readers report success by their result and store the number through a pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/numbers.h"

namespace {

struct IntCase {
    const char* text;
    unsigned status;
    long value;  // checked only with status 0
};

TEST(Numbers, TextToIntegerTable) {
    // Status 7 marks a text that is no number or is beyond the magnitudes handled, 9 a number
    // outside the 32-bit range, 8 one in range with a fraction left. An exponent may be
    // hexadecimal after "$": "1E$A" is 10 to the 10th, hence 9. The power that counts is the
    // exponent less the fraction digits: "0.0E39" gives 39 - 1 = 38 and passes, "0.0E40" gives 39
    // and fails.
    const IntCase cases[] = {
        {"42", 0, 42},
        {"  42", 0, 42},
        {"+42", 0, 42},
        {"4.2E1", 0, 42},
        {"4.2e+1", 0, 42},
        {"420e-1", 0, 42},
        {"2.0", 0, 2},
        {"2E0", 0, 2},
        {"1E3", 0, 1000},
        {"1E$A", 9, 0},
        {"1e$3", 0, 1000},
        {"5E-$1", 8, 0},
        {".", 0, 0},
        {"-.", 0, 0},
        {".5E1", 0, 5},
        {"0", 0, 0},
        {"-0", 0, 0},
        {"007", 0, 7},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, -2147483647L - 1},
        {"2147483648", 9, 0},
        {"-2147483649", 9, 0},
        {"2147483647.5", 9, 0},
        {"-2147483648.5", 9, 0},
        {"2147483646.5", 8, 0},
        {"1.5", 8, 0},
        {"0.000000001", 8, 0},
        {"1.000000000001", 8, 0},
        {"1E38", 9, 0},
        {"1.6E38", 9, 0},
        {"1.7E38", 7, 0},
        {"1E39", 7, 0},
        {"1E63", 7, 0},
        {"1E64", 7, 0},
        {"1E-63", 8, 0},
        {"1E-64", 7, 0},
        {"0E63", 7, 0},  // the combined power is above 38
        {"0E-63", 0, 0},
        // Zero has no whole places, whatever its power within -74..38.
        {"0E11", 0, 0},
        {"0E20", 0, 0},
        {"0E38", 0, 0},
        {"0.0E39", 0, 0},
        {"-0E38", 0, 0},
        {"000.000E$29", 0, 0},
        {".E38", 0, 0},
        {"0E39", 7, 0},
        {"0.0E40", 7, 0},
        {"0.5E11", 9, 0},
        {"0.00E10", 0, 0},
        {"42 ", 7, 0},
        {"", 7, 0},
        {" ", 7, 0},
        {"4x", 7, 0},
        {"-", 7, 0},
        {"+", 7, 0},
        {"\t42", 7, 0},
        {"E5", 7, 0},
        {"1E", 7, 0},
        {"1E+", 7, 0},
        {"1E$", 7, 0},
        {"1E$G", 7, 0},
        {"1.2.3", 7, 0},
        {"--1", 7, 0},
        {"\"3\"", 7, 0},
        {"0x10", 7, 0},
    };
    for (const IntCase& c : cases) {
        long v = text_to_integer(text_from(c.text));
        EXPECT_EQ(conversion_status(), c.status) << "text '" << c.text << "'";
        // The status is tested again so that a wrong status is reported once, without a second
        // failure about a meaningless value.
        if (c.status == 0 && conversion_status() == 0) {
            EXPECT_EQ(v, c.value) << "text '" << c.text << "'";
        }
    }
}

TEST(Numbers, LongTextsAreJudgedWithoutOverflow) {
    std::string zeros(250, '0');
    text_to_integer(text_from((zeros + "12").c_str()));
    EXPECT_EQ(conversion_status(), 0u);
    // The value would be 10 to the 10th, which alone would give status 9; the 41 digits are judged
    // before the exponent scales them down.
    text_to_integer(text_from(("1" + std::string(40, '0') + "E-30").c_str()));
    EXPECT_EQ(conversion_status(), 7u);  // the digits alone exceed the magnitude
    text_to_integer(text_from(("0." + std::string(74, '0') + "1").c_str()));
    EXPECT_EQ(conversion_status(), 7u);  // 75 fraction digits scale beyond 10^-74
    // One zero fewer makes 74 fraction digits, just within the limit, so the text counts as a
    // number with a fraction.
    text_to_integer(text_from(("0." + std::string(73, '0') + "1").c_str()));
    EXPECT_EQ(conversion_status(), 8u);
}

TEST(Numbers, HexToNumber) {
    struct HexCase {
        const char* text;
        unsigned status;
        long value;
    } cases[] = {
        {"ff", 0, 255}, {"FF", 0, 255},  {"0", 0, 0},     {"", 2, 0},
        {"4G", 2, 2},   {"G4", 2, 1},    {"7fffffff", 0, 2147483647},
        {"80000000", 0, -2147483647L - 1},  // eight digits fill all 32 bits
        {"123456789", 0, 0x12345678},  // only the first eight characters count
        {"1234567G9", 2, 8},
    };
    for (const HexCase& c : cases) {
        long v = hex_to_number(text_from(c.text));
        EXPECT_EQ(conversion_status(), c.status) << c.text;
        // The value is compared on failure too, where it is the place of the first bad character,
        // counted from 1: "4G" gives 2 and "G4" gives 1. The empty text gives 0.
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(Numbers, HelpersAndBounds) {
    EXPECT_EQ(min_long(300, 255), 255);
    EXPECT_EQ(min_long(-5, 255), -5);
    EXPECT_EQ(min_long(255, 255), 255);
    EXPECT_EQ(min_word(65535, 3), 3u);
    EXPECT_FALSE(is_positive(0));
    EXPECT_TRUE(is_nonnegative(0));
    EXPECT_FALSE(is_nonnegative(-1));

    unsigned v = 0;
    EXPECT_TRUE(read_position(text_from("300"), &v));
    // A number above 255 is accepted and cut down to 255, the longest a text can be.
    EXPECT_EQ(v, 255u);
    EXPECT_TRUE(read_position(text_from("1"), &v));
    EXPECT_EQ(v, 1u);
    // A position starts at 1, so 0 is refused, whereas read_count below takes 0 as valid.
    EXPECT_FALSE(read_position(text_from("0"), &v));
    EXPECT_FALSE(read_position(text_from("2.5"), &v));
    EXPECT_TRUE(read_count(text_from("0"), &v));
    EXPECT_EQ(v, 0u);
    EXPECT_TRUE(read_count(text_from("99999999"), &v));
    EXPECT_EQ(v, 255u);
    EXPECT_FALSE(read_count(text_from("-1"), &v));
}

TEST(Numbers, IntToText) {
    auto s = [](long v) {
        Text255 t = int_to_text(v);
        // Built from pointer and length, so the comparison covers exactly len characters and needs
        // no terminating zero.
        return std::string(reinterpret_cast<const char*>(t.ch), t.len);
    };
    EXPECT_EQ(s(0), "0");
    EXPECT_EQ(s(65535), "65535");
    // The smallest 32-bit value has no positive counterpart in 32 bits, so negating it there
    // before taking the digits would overflow.
    EXPECT_EQ(s(-2147483647L - 1), "-2147483648");
}

}  // namespace
