#include <gtest/gtest.h>

#include <random>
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


TEST(CompressBlanks, FullLineOfBlanks) {
    EXPECT_EQ(compressed(std::string(255, '\t')), " ");
    EXPECT_EQ(compressed("x" + std::string(254, ' ')), "x ");
}

TEST(CompressBlanks, ComparedAsFarAsTheFirstDifference) {
    // compared_order prepares both texts on the fly; it must order them as comparing
    // their prepared copies (upper_text, then compress_blanks) does, for every option.
    // Long texts too, the second most often the first with a few bytes changed, put in
    // or taken out, so that they are alike over several 16-byte blocks; the bytes
    // include the neighbours of the letters that no fold makes alike.
    std::mt19937 random(31);
    const char kBytes[] = " \taAbBzZ@[`{_\xe1";
    auto pick = [&] { return kBytes[random() % (sizeof kBytes - 1)]; };
    auto text = [&](bool long_one) {
        std::string s(random() % (long_one ? 300 : 12), 'a');
        for (char& c : s) c = pick();
        return s;
    };
    auto changed = [&](std::string s) {
        for (unsigned k = random() % 4; k > 0 && !s.empty(); --k) {
            const size_t at = random() % s.size();
            switch (random() % 4) {
                case 0:
                    s[at] = pick();
                    break;
                case 1:
                    s.insert(at, 1, random() % 2 ? ' ' : '\t');
                    break;
                case 2:
                    s.erase(at, 1);
                    break;
                default:
                    s.resize(at);
            }
        }
        return s;
    };
    auto as_text = [](const std::string& s) {
        return text_from_bytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    for (int round = 0; round < 40000; ++round) {
        const bool long_ones = round % 2 != 0;
        const std::string first = text(long_ones);
        const Text255 a = as_text(first),
                      b = round % 5 == 0 ? a : as_text(long_ones ? changed(first) : text(false));
        for (unsigned options = 0; options < 4; ++options) {
            const bool fold = (options & 1) != 0, squeeze = (options & 2) != 0;
            auto prepared = [&](const Text255& t) {
                const Text255 u = fold ? upper_text(t) : t;
                return squeeze ? compress_blanks(u) : u;
            };
            const Text255 pa = prepared(a), pb = prepared(b);
            const std::string sa(reinterpret_cast<const char*>(pa.ch), pa.len);
            const std::string sb(reinterpret_cast<const char*>(pb.ch), pb.len);
            const int want = sa < sb ? -1 : (sa == sb ? 0 : 1);
            const int got = compared_order(a, b, fold, squeeze);
            // The plain loops alone (built for short literals) order them alike.
            const int plain = compared_order<true>(a, b, fold, squeeze);
            ASSERT_EQ(plain < 0 ? -1 : (plain == 0 ? 0 : 1), want) << "\"" << sa << "\" \"" << sb << "\" " << options;
            ASSERT_EQ(got < 0 ? -1 : (got == 0 ? 0 : 1), want) << "\"" << sa << "\" \"" << sb << "\" " << options;
            for (unsigned char op = kEqual; op <= kGreaterEqual; ++op) {
                ASSERT_EQ(order_holds(got, op), compare_line(pa, pb, op));
            }
        }
    }
}
