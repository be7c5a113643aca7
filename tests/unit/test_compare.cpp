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

TEST(CompressBlanks, FullLineOfBlanks) {
    EXPECT_EQ(compressed(std::string(255, '\t')), " ");
    EXPECT_EQ(compressed("x" + std::string(254, ' ')), "x ");
}
