#include <gtest/gtest.h>

#include <string>

#include "commands/compare/compare.h"

namespace {

std::string compressed(const std::string& s) {
    Text255 t = text_from_bytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    Text255 r = compress_blanks(t);
    return std::string(reinterpret_cast<const char*>(r.ch), r.len);
}

}  // namespace

TEST(CompressBlanks, RunsBecomeOneBlank) {
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"", ""},
        {"abc", "abc"},
        {"a  b", "a b"},
        {"a\tb", "a b"},
        {"a \t\t b", "a b"},
        {"  a", " a"},
        {"a\t\t", "a "},
        {"\t", " "},
        {" \t \t ", " "},
        {"a b  c   d", "a b c d"},
        {"a\r\n\v\fb", "a\r\n\v\fb"},  // only blanks and TABs are blanks here
        {"a\xa0\xa0"
         "b",
         "a\xa0\xa0"
         "b"},
    };
    for (const auto& r : rows) EXPECT_EQ(compressed(r.in), r.out) << "input \"" << r.in << "\"";
}

TEST(CompressBlanks, EveryLengthAgainstTheRule) {
    // Words and runs of every length, so that the four-byte steps meet runs anywhere.
    unsigned seed = 11;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string in;
        for (unsigned n = next() % 256; n > 0; --n) in += " \t\x01" "abcdefghij"[next() % 13];
        std::string want;
        for (char c : in) {
            if (c == '\t') c = ' ';
            if (c == ' ' && !want.empty() && want.back() == ' ') continue;
            want += c;
        }
        EXPECT_EQ(compressed(in), want) << "input \"" << in << "\"";
    }
}

TEST(CompareLine, FoldedAndSqueezedLineAsThePreparedCopy) {
    unsigned seed = 5;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string line, search;
        for (unsigned n = next() % 8; n > 0; --n) line += "aAbB[{ \t"[next() % 8];
        for (unsigned n = next() % 6; n > 0; --n) search += "AB[{ \t"[next() % 6];
        const Text255 l = text_from_bytes(reinterpret_cast<const unsigned char*>(line.data()), line.size());
        const Text255 s = text_from_bytes(reinterpret_cast<const unsigned char*>(search.data()), search.size());
        const Text255 squeezed = compress_blanks(s);
        for (unsigned char op = kEqual; op <= kGreaterEqual; ++op) {
            EXPECT_EQ(compare_line(l, s, op, true), compare_line(upper_text(l), s, op))
                << line << " " << int(op) << " " << search;
            EXPECT_EQ(compare_squeezed(l, squeezed, op, false), compare_line(compress_blanks(l), squeezed, op))
                << line << " " << int(op) << " " << search;
            EXPECT_EQ(compare_squeezed(l, squeezed, op, true),
                      compare_line(compress_blanks(upper_text(l)), squeezed, op))
                << line << " " << int(op) << " " << search;
        }
    }
}

TEST(CompressBlanks, FullLineOfBlanks) {
    EXPECT_EQ(compressed(std::string(255, '\t')), " ");
    EXPECT_EQ(compressed("x" + std::string(254, ' ')), "x ");
}
