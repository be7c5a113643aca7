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
    // Every byte: the letters a to z only.
    for (unsigned c = 0; c < 256; ++c) {
        const char want = c >= 'a' && c <= 'z' ? char(c - 32) : char(c);
        EXPECT_EQ(S(upper_text(T(std::string(9, char(c))))), std::string(9, want)) << c;
    }
}

TEST(Escapes, FoldedSearchIsTheSearchOfTheUpperCasedText) {
    struct {
        const char* sub;
        std::string text;
        unsigned from, want;
    } cases[] = {
        {"AB", "xaBy", 1, 2},     {"AB", "xaBy", 3, 0},    {"A", "bbA", 1, 3},
        {"[", "{[", 1, 2},        {"{", "[{", 1, 2},       {"AB", "a", 1, 0},
        {"", "abc", 1, 0},        {"A", "a", 0, 0},        {"ZZ", std::string(253, 'x') + "zZ", 200, 254},
        {"B", "\xe2" "b", 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_first_folded(T(c.sub), T(c.text), c.from), c.want) << c.sub << " in " << c.text;
    }
    // Random texts against find_first of the upper-cased text.
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string text, sub;
        // Texts of every length, searched 16 starts a step where there are vectors;
        // the storage behind the text holds what would complete a match there.
        for (unsigned n = round % 2 ? next() % 60 : next() % 256; n > 0; --n) text += "aAbB[{z"[next() % 7];
        for (unsigned n = 1 + next() % (round % 5 ? 3 : 20); n > 0; --n) sub += "AB[{Z"[next() % 5];
        // Now and then a long piece of the text itself, upper-cased, with a byte changed
        // in some: compared many bytes at a time.
        if (round % 7 == 0 && !text.empty()) {
            const size_t at = next() % text.size();
            sub = S(upper_text(T(text.substr(at, 1 + next() % (text.size() - at)))));
            if (next() % 3 == 0) sub[next() % sub.size()] = 'Z';
        }
        const unsigned from = next() % (text.size() + 2);
        Text255 t = T(text);
        for (unsigned i = t.len; i < kTextMax; ++i) t.ch[i] = static_cast<unsigned char>(sub[i % sub.size()]);
        EXPECT_EQ(find_first_folded(T(sub), t, from), find_first(T(sub), upper_text(T(text)), from))
            << sub << " in " << text << " from " << from;
    }
}

}  // namespace

TEST(Escapes, UpperTextOfEveryByteAtEveryLength) {
    // The case folding goes 16 bytes a step where there are vectors, the last step
    // overlapping the one before: every byte at every place of every length.
    for (unsigned len = 0; len <= 255; ++len) {
        std::string s(len, 'x');
        for (unsigned i = 0; i < len; ++i) s[i] = static_cast<char>((i * 37 + len) & 0xFF);
        std::string want = s;
        for (char& c : want) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        }
        EXPECT_EQ(S(upper_text(T(s))), want) << len;
    }
}
