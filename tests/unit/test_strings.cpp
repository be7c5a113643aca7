#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "lib/strings.h"
#include "lib/x86/kernels.h"
#include "support.h"

namespace {

TEST(Strings, TextIsCutAt255) {
    Text255 t = T(std::string(300, 'x'));
    EXPECT_EQ(t.len, 255);
    text_append(t, 'y');
    EXPECT_EQ(t.len, 255);
    EXPECT_EQ(S(text_filled("ab", 5, true)), "ab   \r\n");
    EXPECT_EQ(S(text_filled("abcdef", 3)), "abcdef");
    EXPECT_EQ(S(text_slice(T("abcdef"), 5, 10)), "ef");
    EXPECT_EQ(S(text_slice(T("abcdef"), 7, 1)), "");
    EXPECT_EQ(S(text_slice(T("abcdef"), 0, 3)), "");
}

TEST(Strings, SearchesIgnoreBytesBehindTheText) {
    // Storage behind the length holds old bytes that must never be found.
    Text255 t = T("xxxxaaaa");
    t.len = 4;
    EXPECT_EQ(find_first(T("a"), t), 0u);
    EXPECT_EQ(find_first(T("xa"), t), 0u);
    EXPECT_EQ(S(remove_char(t, 'x')), "");
    EXPECT_EQ(S(remove_char(t, 'a')), "xxxx");
    std::string text = std::string(250, 'x') + "yyyyy";
    Text255 u = T(text);
    u.len = 250;
    EXPECT_EQ(find_first(T("y"), u), 0u);
    EXPECT_EQ(find_first(T("xy"), T(text)), 250u);
}

TEST(Strings, RemoveCharAtEveryDensityAndLength) {
    // Texts of 0 to 255 characters with the removed character now rare, now dense.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 256, 'x');
        unsigned density = 1 + random() % 20;
        for (char& ch : text) {
            if (random() % density == 0) ch = '-';
            else if (random() % 2 == 0) ch = 'y';
        }
        std::string want = text;
        want.erase(std::remove(want.begin(), want.end(), '-'), want.end());
        ASSERT_EQ(S(remove_char(T(text), '-')), want) << text;
    }
}

class StringKernels : public KernelChoice {};
INSTANTIATE_TEST_SUITE_P(Sets, StringKernels, ::testing::ValuesIn(kEveryKernelChoice),
                         kernel_choice_name);

TEST_P(StringKernels, RemoveCharEveryPatternOfABlockAtEveryLength) {
    // The block compaction packs each half of 16 bytes by a table of the 256 patterns
    // of removed bytes: every pattern in each half, at every offset of the text's
    // 16-byte blocks, and texts of every length, against a plain model. The result is
    // written to a buffer of 255 bytes and the room behind them, with guard bytes after.
    auto model = [](const std::string& text, char c) {
        std::string want;
        for (char ch : text) {
            if (ch != c) want += ch;
        }
        return want;
    };
    auto check = [&](const std::string& text, char c) {
        unsigned char out[kResultRoom + 16];
        std::fill(std::begin(out), std::end(out), 0xEE);
        Text255 t = T(text);
        const unsigned n = remove_char_into(out, t, static_cast<unsigned char>(c));
        const std::string want = model(text.substr(0, 255), c);
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(out), n), want) << text;
        for (unsigned i = kResultRoom; i < sizeof out; ++i)
            ASSERT_EQ(out[i], 0xEE) << "written at " << i;
        ASSERT_EQ(S(remove_char(t, static_cast<unsigned char>(c))), want) << text;
    };
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        for (unsigned at : {0u, 8u, 16u, 40u, 232u, 240u, 247u}) {
            std::string text(255, 'x');
            for (unsigned i = 0; i < 255; ++i) text[i] = static_cast<char>('A' + i % 26);
            for (unsigned b = 0; b < 8 && at + b < 255; ++b) {
                if ((pattern >> b & 1u) != 0) text[at + b] = '-';
            }
            for (unsigned len : {at + 3, at + 8, at + 9, at + 16, 255u}) {
                if (len <= 255) check(text.substr(0, len), '-');
            }
        }
    }
    // Every length, the removed character everywhere, nowhere and every other byte.
    for (unsigned len = 0; len <= 260; ++len) {
        check(std::string(len, '-'), '-');
        check(std::string(len, 'y'), '-');
        std::string alternate(len, 'y');
        for (unsigned i = 0; i < len; i += 2) alternate[i] = '-';
        check(alternate, '-');
    }
    // Every byte value as the removed character, among all the others.
    std::string all;
    for (unsigned b = 0; b < 255; ++b) all += static_cast<char>((b * 7 + 3) & 0xFF);
    for (unsigned c = 0; c < 256; ++c) {
        check(all, static_cast<char>(c));
        check(all.substr(0, 40), static_cast<char>(c));
    }
}

// The plain rule of replace_into: the leftmost match at or after the resume point,
// the result cut to 255 characters.
std::string model_replace(const std::string& line, const std::string& sought,
                          const std::string& replace) {
    if (sought.empty()) return line.substr(0, 255);
    std::string out;
    size_t rest = 0;
    for (;;) {
        const size_t p = line.find(sought, rest);
        if (p == std::string::npos) break;
        out += line.substr(rest, p - rest);
        out += replace;
        rest = p + sought.size();
    }
    out += line.substr(rest);
    return out.substr(0, 255);
}

// The same rule on bytes of any length, without the cut.
std::string model_replace_all(const std::string& bytes, const std::string& sought, const std::string& replace) {
    std::string out;
    size_t rest = 0;
    for (size_t p = bytes.find(sought); p != std::string::npos; p = bytes.find(sought, rest)) {
        out += bytes.substr(rest, p - rest) + replace;
        rest = p + sought.size();
    }
    return out + bytes.substr(rest);
}

void check_replace(const std::string& line, const std::string& sought, const std::string& replace) {
    unsigned char out[kResultRoom + 16];
    std::fill(std::begin(out), std::end(out), 0xEE);
    Text255 l = T(line);
    const Text255 s = T(sought), r = T(replace);
    // The storage behind the line holds what would complete a match there.
    for (unsigned i = l.len; i < kTextMax; ++i) l.ch[i] = sought.empty() ? 'x' : sought.back();
    const unsigned n = replace_into(out, l, l, s, r);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(out), n),
              model_replace(S(l), S(s), S(r)))
        << "line " << line.size() << " \"" << line << "\" sought \"" << sought << "\" replace "
        << replace.size();
    for (unsigned i = kResultRoom; i < sizeof out; ++i)
        ASSERT_EQ(out[i], 0xEE) << "written at " << i;
}

TEST_P(StringKernels, ReplaceAtBlockEdgesAndEveryLength) {
    // The search reads two 16-byte blocks k - 1 apart: matches at every offset around
    // the block edges, texts of the lengths around 16, 32 and 255, search texts from 1
    // to 20 bytes and replacements from empty to longer than a text.
    for (unsigned len : {0u, 1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 200u, 238u, 239u, 240u, 241u,
                         254u, 255u, 256u}) {
        for (unsigned k = 1; k <= 20; ++k) {
            const std::string sought = std::string(k - 1, 'q') + "z";
            for (unsigned at = 0; at + k <= len && at < 260; at += (at < 40 || at > 220 ? 1 : 7)) {
                std::string line(len, 'x');
                line.replace(at, k, sought);
                check_replace(line, sought, "R");
                check_replace(line, sought, "");
                check_replace(line, sought, std::string(k, 'S'));  // the same length
                // A partial match (first and last byte right, a middle byte wrong) there.
                if (k >= 3) {
                    std::string near = line;
                    near[at + 1] = 'x';
                    check_replace(near, sought, "R");
                }
            }
            check_replace(std::string(len, 'q'), std::string(k, 'q'), "RS");
            check_replace(std::string(len, 'q'), std::string(k, 'q'), std::string(k + 3, 'W'));
        }
        check_replace(std::string(len, 'a'), "a", std::string(255, 'L'));
        check_replace(std::string(len, 'a'), "b", std::string(255, 'L'));
        check_replace(std::string(len, 'a'), "", "L");
    }
    // Search texts too long for the 16-byte steps, at every place in a full text, and
    // a match in the last starts, which the final overlapping block covers.
    for (unsigned k : {225u, 240u, 241u, 250u, 255u}) {
        for (unsigned at = 0; at + k <= 255; ++at) {
            std::string line(255, 'x');
            line.replace(at, k, std::string(k - 1, 'q') + "z");
            check_replace(line, std::string(k - 1, 'q') + "z", "R");
            check_replace(line, std::string(k - 1, 'q') + "z", std::string(k, 'S'));
        }
    }
    // A line that ends in all but the last byte of the search text, at every length.
    for (unsigned k = 2; k <= 9; ++k) {
        const std::string sought = std::string(k - 1, 'q') + "z";
        for (unsigned len = k - 1; len <= 255; ++len) {
            check_replace(std::string(len - (k - 1), 'x') + sought.substr(0, k - 1), sought, std::string(k, 'S'));
        }
    }
    // Overlapping candidates: the scan resumes behind each match.
    check_replace("aaaaa", "aa", "b");
    check_replace("aaaaa", "aa", "bb");
    check_replace(std::string(40, 'a'), "aaa", "X");
    check_replace("abababa", "aba", "-");
    // Every byte value as the first and the last byte of the search text.
    std::string all;
    for (unsigned b = 0; b < 255; ++b) all += static_cast<char>((b * 11 + 5) & 0xFF);
    for (unsigned c = 0; c < 256; ++c) {
        std::string sought(1, static_cast<char>(c));
        check_replace(all, sought, "XY");
        check_replace(all, sought, "X");
        check_replace(all + all, sought + static_cast<char>(((c + 1) * 11 + 5) & 0xFF), "YZ");
        check_replace(all + all, sought + static_cast<char>(((c + 1) * 11 + 5) & 0xFF), "");
        check_replace(all, sought + "\x01" + static_cast<char>(255 - c), "12345");
    }
    // Random lines over a small alphabet, so that matches are dense.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string line(random() % 258, 'a');
        for (char& ch : line) ch = static_cast<char>('a' + random() % 3);
        std::string sought(1 + random() % 4, 'a');
        for (char& ch : sought) ch = static_cast<char>('a' + random() % 3);
        std::string replace(random() % 6, 'R');
        check_replace(line, sought, replace);
    }
}

TEST_P(StringKernels, ReplaceFoldedAsInTheFoldedLine) {
    // Each start compared without regard to case where it stands gives what the search
    // in the upper-cased line gives: both cases of the first byte, a first byte that is
    // no letter, matches that would overlap, replacements shorter, as long and longer
    // (cut at 255).
    const std::string lines[] = {"",
                                 "a",
                                 "xAbYaBzab",
                                 "aaaAAAaaa",
                                 "-a-A--",
                                 std::string(255, 'b'),
                                 std::string(200, 'x') + "aBc" + std::string(52, 'A'),
                                 std::string(62, '-') + "aBcDabcd" + std::string(121, 'x') + "AbCdaBC",
                                 "ab\nAB\rab"};
    const std::string soughts[] = {"A", "AB", "AA", "-A", "ABC", "ABCD", "B", "X"};
    const std::string replaces[] = {"", "r", "RS", "xyz", "WxYz", "LONGER", std::string(255, 'L')};
    for (const std::string& line : lines) {
        for (const std::string& sought : soughts) {
            for (const std::string& replace : replaces) {
                unsigned char want[kResultRoom], got[kResultRoom];
                const Text255 l = T(line), s = T(sought), r = T(replace);
                const unsigned n = replace_into(want, l, upper_text(l), s, r);
                ASSERT_EQ(replace_folded_into(got, l, s, r), n)
                    << line << " " << sought << " " << replace;
                ASSERT_EQ(std::string(reinterpret_cast<char*>(got), n),
                          std::string(reinterpret_cast<char*>(want), n));
                if (r.len > s.len) continue;
                // The same bytes as a run, with no room read past them.
                std::vector<unsigned char> in(line.begin(), line.end()), run(line.size() + 1);
                in.push_back('B');  // never read
                const unsigned long m = replace_folded_bytes(run.data(), in.data(), line.size(), s, r);
                ASSERT_EQ(std::string(reinterpret_cast<char*>(run.data()), m),
                          std::string(reinterpret_cast<char*>(want), n));
            }
        }
    }
}

// The bytes of runs of any length: remove_char_bytes with and without room to read
// past them, and overwrite_bytes, against plain models, with guard bytes behind.
TEST_P(StringKernels, RunsOfBytes) {
    std::mt19937 random(23);
    for (int round = 0; round < 3000; ++round) {
        const size_t n = round < 300 ? static_cast<size_t>(round) : random() % 3000;
        std::string bytes(n, 'a');
        for (char& ch : bytes)
            ch = random() % 8 == 0 ? static_cast<char>(random() % 256)
                                   : static_cast<char>('a' + random() % 3);
        const char c = round % 7 == 0 ? static_cast<char>(random() % 256) : 'a' + random() % 3;
        std::string want;
        for (char ch : bytes) {
            if (ch != c) want += ch;
        }
        // The source with 64 readable bytes behind it that must never be kept.
        std::string src = bytes + std::string(64, c == 'x' ? 'y' : 'x');
        std::vector<unsigned char> out(n + 16 + 16, 0xEE);
        const auto* in = reinterpret_cast<const unsigned char*>(src.data());
        for (unsigned long readable :
             {static_cast<unsigned long>(n), static_cast<unsigned long>(n + 64)}) {
            std::fill(out.begin(), out.end(), 0xEE);
            const unsigned long kept =
                remove_char_bytes(out.data(), in, n, readable, static_cast<unsigned char>(c));
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(out.data()), kept), want) << round;
            for (size_t i = std::max<size_t>(kept + 16, n); i < out.size(); ++i) {
                ASSERT_EQ(out[i], 0xEE) << "written at " << i;
            }
        }
        // Overwriting: search texts of 1 to 16 bytes that cannot overlap themselves.
        static const char* const kSought[] = {"a",   "ab",  "abc", "bcaa", "bcdeabce", "b\xff",
                                              "cab", "bcaaaaaac", "bcaaaaaaaaaaaaac"};
        const std::string sought = kSought[round % 9];
        const std::string put = std::string("QRSTUVWXYZ012345").substr(0, sought.size());
        // The random bytes, and the search text standing densely at every offset from a
        // block's start, so that occurrences pass the blocks' ends.
        std::string dense;
        while (dense.size() < n) dense += random() % 2 != 0 ? sought : std::string(1, "abc"[random() % 3]);
        dense.resize(n);
        for (const std::string& text : {bytes, dense}) {
            std::string expect = text;
            for (size_t at = expect.find(sought); at != std::string::npos;
                 at = expect.find(sought, at + sought.size())) {
                expect.replace(at, sought.size(), put);
            }
            // Behind n the search text, which a kernel that looked at starts past the last
            // would find across n.
            std::string src2 = text + sought + std::string(64, '\0');
            std::vector<unsigned char> dst(n + 64 + 16, 0xEE);
            overwrite_bytes(dst.data(), reinterpret_cast<const unsigned char*>(src2.data()), n,
                            T(sought), T(put));
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(dst.data()), n), expect)
                << round << " " << sought;
            for (size_t i = n + 64; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xEE) << "written at " << i;
        }
        std::string src2 = bytes + sought + std::string(64, '\0');
        std::vector<unsigned char> dst(n + 64 + 16, 0xEE);
        // Replacing by a text no longer, left to right and resuming behind each
        // occurrence, search texts that overlap themselves too.
        static const char* const kShorter[][2] = {{"a", ""},     {"ab", "x"},  {"aa", "b"},
                                                  {"aba", "ab"}, {"abc", "abc"}, {"b\xff", "\xff"},
                                                  {"bcaaaaaaaaaaaaaaaaaac", "Q"}};
        const auto& pair = kShorter[round % 7];
        std::fill(dst.begin(), dst.end(), 0xEE);
        const unsigned long got = replace_shorter_bytes(dst.data(), reinterpret_cast<const unsigned char*>(src2.data()),
                                                        n, T(pair[0]), T(pair[1]));
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(dst.data()), got), model_replace_all(bytes, pair[0], pair[1]))
            << round << " " << pair[0];
        for (size_t i = n + 64; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xEE) << "written at " << i;
    }
}

// An occurrence that would end one byte past the run, at every length of the run:
// the run ends in all but the last byte of the search text, the byte behind it is the
// last one. Nothing is overwritten.
TEST_P(StringKernels, OverwriteFindsNoOccurrenceAcrossTheEnd) {
    for (const std::string sought : {"ab", "abc", "bcdeabce", "bcaaaaaac", "bcaaaaaaaaaaaaac"}) {
        const std::string put = std::string("QRSTUVWXYZ012345").substr(0, sought.size());
        for (size_t n = sought.size(); n < 300; ++n) {
            const std::string bytes = std::string(n - (sought.size() - 1), 'x') + sought.substr(0, sought.size() - 1);
            const std::string src = bytes + sought.back() + std::string(64, 'x');
            std::vector<unsigned char> dst(n + 64 + 16, 0xEE);
            overwrite_bytes(dst.data(), reinterpret_cast<const unsigned char*>(src.data()), n, T(sought), T(put));
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(dst.data()), n), bytes) << sought << " " << n;
        }
    }
}

// 1 to 40 lines of a run for the run kernels' tables, over a small alphabet with a
// byte above 127, now and then of 252 to 255 characters, else shorter than most; in
// DOS text a LF inside a line now and then. Half of the lines hold the search text
// once to four times at random places (its letters made small now and then, for a
// search without regard to case): a text of five bytes or more seldom stands in the
// random bytes by itself.
std::vector<std::string> random_run_lines(std::mt19937& random, bool dos, size_t most,
                                          const std::string& sought) {
    std::vector<std::string> lines(1 + random() % 40);
    for (std::string& line : lines) {
        const size_t len = random() % 6 == 0 ? 255 - random() % 3 : random() % most;
        line.assign(len, 'a');
        for (char& c : line) c = "abAB-\xff"[random() % 6];
        if (random() % 2 == 0 && sought.size() <= len) {
            for (unsigned times = 1 + random() % 4; times > 0; --times) {
                std::string text = sought;
                if (random() % 3 == 0) {
                    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                line.replace(random() % (len - sought.size() + 1), sought.size(), text);
            }
        }
        if (dos && random() % 4 == 0 && len > 0) line[random() % len] = '\n';
    }
    return lines;
}

// Runs of whole lines with a replacement of any length, found in the case given or
// without regard to case: line by line as the model does it, each line's result cut
// at 255 characters, in DOS and in Unix text, with readable bytes behind the run that
// would make matches and line ends there, and nothing written past the room.
TEST_P(StringKernels, ReplaceInRunsOfWholeLines) {
    std::mt19937 random(31);
    for (int round = 0; round < 2000; ++round) {
        const bool dos = round % 2 == 0, folded = round % 3 == 0;
        const std::string end = dos ? "\r\n" : "\n";
        // Search texts of 1 to 40 bytes over a small alphabet, so that matches are dense:
        // mostly of 1 to 4 bytes, often up to 16, now and then one longer than the 16
        // bytes of a compare step.
        const size_t k = round % 10 == 0 ? 17 + random() % 24
                         : round % 10 < 4 ? 5 + random() % 12
                                          : 1 + random() % 4;
        std::string sought(k, 'a');
        for (char& c : sought) c = "abAB-\xff"[random() % (folded ? 5 : 6)];
        if (folded) sought = upper_ascii(sought);
        const size_t r = round % 7 == 0 ? 255 : round % 5 == 1 ? k : random() % 24;
        std::string replace(r, 'R');
        for (char& c : replace) c = "xyzXYZ\r\n"[random() % 8];
        std::string run, want;
        for (const std::string& line : random_run_lines(random, dos, 120, sought)) {
            run += line + end;
            const std::string scan = folded ? upper_ascii(line) : line;
            std::string out;
            size_t rest = 0;
            for (size_t at = scan.find(sought); at != std::string::npos; at = scan.find(sought, rest)) {
                out += line.substr(rest, at - rest) + replace;
                rest = at + sought.size();
            }
            want += (out + line.substr(rest)).substr(0, 255) + end;
        }
        const std::string src = run + sought + end + sought + std::string(64, 'a');
        const Text255 s = T(sought), p = T(replace);
        const size_t room = run.size() * run_growth(s, p) + 64;
        std::vector<unsigned char> dst(room + 32, 0xEE);
        const unsigned long got =
            replace_lines_bytes(dst.data(), reinterpret_cast<const unsigned char*>(src.data()), run.size(),
                                s, p, folded, overlaps_itself(s), dos ? '\r' : '\n', dos ? 2 : 1);
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(dst.data()), got), want)
            << round << " " << sought << " " << replace;
        for (size_t i = room; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xEE) << "written at " << i;
    }
}

// The same with every gap from 0 to 99 bytes between two occurrences and before the
// first, so that each length of the bytes a kernel copies between them comes up, a
// line's result cut at 255 characters or not.
TEST_P(StringKernels, ReplaceInRunsWithEveryGap) {
    static const char* const kPairs[][2] = {
        {"ab", "x"},       {"ab", "xyz"},       {"a", "12345678901234567890"},
        {"abcde", "ABCDE"}, {" abcdefgh field=", "x"}, {"abcdefgh", "ABCDEFGH"}};
    for (const auto& pair : kPairs) {
        const std::string sought = pair[0], replace = pair[1];
        std::string run, want;
        for (size_t gap = 0; gap < 100; ++gap) {
            const std::string line = std::string(gap, '-') + sought + std::string(gap, '.') + sought +
                                     std::string(gap % 7, '-');
            run += line + "\r\n";
            want += (model_replace_all(line, sought, replace)).substr(0, 255) + "\r\n";
        }
        const std::string src = run + std::string(64, 'a');
        const Text255 s = T(sought), p = T(replace);
        const size_t room = run.size() * run_growth(s, p) + 64;
        std::vector<unsigned char> dst(room + 32, 0xEE);
        const unsigned long got =
            replace_lines_bytes(dst.data(), reinterpret_cast<const unsigned char*>(src.data()), run.size(),
                                s, p, false, overlaps_itself(s), '\r', 2);
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(dst.data()), got), want) << sought << " " << replace;
        for (size_t i = room; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xEE) << "written at " << i;
    }
}

// The first occurrence from every start position on, and the last that ends at or
// before every place, against std::string's search, in texts whose storage behind them
// holds the search text, so that a kernel reading past the length would find it:
// matches dense, one or none in a filler, or near copies of a long search text.
TEST(Strings, FindFirstAndLastFromEveryPlace) {
    std::mt19937 random(41);
    for (int round = 0; round < 1500; ++round) {
        const size_t len = round % 5 == 0 ? 200 + random() % 56 : random() % 200;
        const size_t k = round % 9 == 0 ? 1 + random() % 40 : 1 + random() % 4;
        const bool rare = round % 2 == 0;
        std::string text(len, 'c'), sub(k, 'a');
        for (char& c : sub) c = "ab\xff"[random() % 3];
        if (!rare) {
            for (char& c : text) c = "ab\xff"[random() % 3];
        } else if (len >= k && random() % 4 != 0) {
            text.replace(random() % (len - k + 1), k, sub);
        }
        if (round % 7 == 3 && len >= 20) {
            // Near copies of a long search text (a companion file's whole line, say), each
            // differing in one byte between its first and its last, anywhere in a middle
            // longer than a compare step, and the search text itself behind them or not.
            sub.assign(17 + random() % (len - 19), 'a');
            for (char& c : sub) c = "ab\xff"[random() % 3];
            text.assign(len, 'c');
            for (size_t at = random() % 3; at + sub.size() <= len; at += 1 + random() % sub.size()) {
                std::string near = sub;
                near[1 + random() % (sub.size() - 2)] ^= 1;
                text.replace(at, sub.size(), near);
            }
            if (random() % 2 == 0) text.replace(random() % (len - sub.size() + 1), sub.size(), sub);
        }
        Text255 t = T((text + sub + sub).substr(0, 255));  // the search text behind the length
        t.len = static_cast<unsigned char>(len);
        const Text255 u = T(sub);
        for (unsigned from = 0; from <= 256; ++from) {
            const size_t at = from == 0 || from > len ? std::string::npos : text.find(sub, from - 1);
            ASSERT_EQ(find_first(u, t, from), at == std::string::npos ? 0u : at + 1)
                << round << " " << sub << " in " << text << " from " << from;
        }
        // The last occurrence that ends at or before every place.
        for (unsigned n = 0; n <= len; ++n) {
            const size_t at = n < sub.size() ? std::string::npos : text.rfind(sub, n - sub.size());
            ASSERT_EQ(static_cast<unsigned>(find_last_within(u, t, n)), at == std::string::npos ? 0u : at + 1)
                << round << " " << sub << " in " << text << " within " << n;
        }
    }
}

// The line helpers read a text's storage and nothing behind it: a text whose 255
// bytes end where readable memory ends (the page behind it cannot be read) at every
// length, the bytes behind the length completing matches, through each kernel choice.
TEST_P(StringKernels, LineHelpersReadNoByteBehindTheStorage) {
    const long page = sysconf(_SC_PAGESIZE);
    void* const pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    Text255& line = *reinterpret_cast<Text255*>(static_cast<char*>(pages) + page - sizeof(Text255));
    std::fill(line.ch, line.ch + kTextMax, 'a');
    for (unsigned i = 1; i < kTextMax; i += 3) line.ch[i] = 'b';
    unsigned char dst[kResultRoom];
    for (unsigned len = 0; len <= kTextMax; ++len) {
        line.len = static_cast<unsigned char>(len);
        const std::string text = S(line);
        for (const char* sought : {"a", "ab", "aba", "abaa", "abaab", "abaaba", "abaabaab", "abaabaabaabaabaa"}) {
            const Text255 s = T(sought);
            for (const std::string& put : {std::string(s.len, 'X'), std::string("Y"), std::string(20, 'Z')}) {
                const unsigned n = replace_into(dst, line, line, s, T(put));
                ASSERT_EQ(std::string(reinterpret_cast<char*>(dst), n),
                          model_replace(text, sought, put)) << len << " " << sought << " " << put;
                replace_folded_into(dst, line, upper_text(s), T(put));
            }
            const size_t at = text.find(sought);
            ASSERT_EQ(find_first(s, line), at == std::string::npos ? 0u : at + 1) << len << " " << sought;
            find_first_folded(upper_text(s), line);
            find_last(s, line);
        }
        remove_char_into(dst, line, 'b');
        ASSERT_EQ(compare_block(line.ch, line.ch, len), 0);
        ASSERT_EQ(compare_bytes(line.ch, line.ch, len, false), 0);
        ASSERT_EQ(compare_bytes(line.ch, line.ch, len, true), 0);
        ASSERT_EQ(equal_squeezed_prefix(line.ch, line.ch, len, true, false), len);
    }
    munmap(pages, 2 * page);
}

// The part of each line of a run kept around its first occurrence at or after a start
// position or around its last that ends at or before one from the end, after or before
// it, with it or without, in the case given or not, against a line-by-line model; where
// the processor has no kernel for it there is none to test.
TEST_P(StringKernels, KeepInRunsOfWholeLines) {
    if (!keeps_lines_fast()) GTEST_SKIP() << "no kernel with these instruction sets";
    std::mt19937 random(37);
    for (int round = 0; round < 3000; ++round) {
        const bool dos = round % 2 == 0, folded = round % 3 == 0, after = round % 5 < 3;
        const bool included = round % 7 < 3;
        const bool last = round % 11 < 4;
        const unsigned start_pos = round % 4 == 0 ? 1 + random() % 255 : 1 + random() % 4;
        const std::string end = dos ? "\r\n" : "\n";
        std::string sought(1 + (round % 10 == 0 ? 16 + random() % 25 : random() % 3), 'a');
        for (char& c : sought) c = "abAB-"[random() % 5];
        if (folded) sought = upper_ascii(sought);
        std::string run, want;
        for (const std::string& line : random_run_lines(random, dos, 90, sought)) {
            run += line + end;
            const std::string scan = folded ? upper_ascii(line) : line;
            const size_t at = start_pos > line.size() ? std::string::npos
                              : last ? scan.substr(0, line.size() - start_pos + 1).rfind(sought)
                                     : scan.find(sought, start_pos - 1);
            std::string part;
            if (at != std::string::npos) {
                const size_t behind = at + sought.size();
                part = after ? line.substr(included ? at : behind) : line.substr(0, included ? behind : at);
            }
            want += part + end;
        }
        const std::string src = run + sought + end + std::string(64, 'a');
        std::vector<unsigned char> dst(run.size() + 64 + 32, 0xEE);
        const unsigned long got = keep_lines_fast(
            dst.data(), reinterpret_cast<const unsigned char*>(src.data()), run.size(),
            RunKeep{reinterpret_cast<const unsigned char*>(sought.data()), static_cast<unsigned>(sought.size()),
                    folded, after, included, last, start_pos, static_cast<unsigned char>(dos ? '\r' : '\n'),
                    static_cast<unsigned char>(dos ? 2 : 1)});
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(dst.data()), got), want) << round << " " << sought;
        for (size_t i = run.size() + 64; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xEE) << "written at " << i;
    }
}

TEST(Strings, Searching) {
    struct {
        const char* sub;
        const char* text;
        unsigned last;
        unsigned first;
    } cases[] = {
        {"ab", "abcab", 4, 1}, {"ab", "ab", 1, 1},   {"aa", "aaa", 2, 1},
        {"x", "abc", 0, 0},    {"", "abc", 0, 0},    {"abcd", "abc", 0, 0},
        {"c", "abc", 3, 3},    {"ab", "xaxab", 4, 4}, {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_last(T(c.sub), T(c.text)), c.last) << c.sub << " in " << c.text;
        EXPECT_EQ(find_first(T(c.sub), T(c.text)), c.first) << c.sub << " in " << c.text;
    }
    EXPECT_EQ(find_first(T("ab"), T("abcab"), 2), 4u);
    EXPECT_EQ(find_first(T("ab"), T("abcab"), 5), 0u);
    EXPECT_EQ(find_first(T("b"), T("abcab"), 5), 5u);
    std::string line(255, 'a');
    EXPECT_EQ(find_first(T("a"), T(line), 255), 255u);
    // Every start position against every place of a match, near the text's end too.
    for (unsigned at = 200; at < 254; ++at) {
        std::string t(255, 'a');
        t[at] = 'x';
        t[at + 1] = 'y';
        for (unsigned from = 1; from <= 255; ++from) {
            EXPECT_EQ(find_first(T("xy"), T(t), from), from <= at + 1 ? at + 1 : 0u) << at << " " << from;
        }
    }
    EXPECT_EQ(find_last(T("a"), T(line)), 255u);

    const unsigned char abc[] = {'a', 'b', 'c', 'b'};
    EXPECT_EQ(find_char('b', abc, 4), 2u);
    EXPECT_EQ(find_char_back('b', abc, 4), 4u);
    EXPECT_EQ(find_char_back('b', abc, 3), 2u);
    EXPECT_EQ(find_char('b', abc, 0), 0u);
    EXPECT_EQ(find_char_back('a', abc, 0), 0u);
}

TEST(Strings, CompareBlock) {
    // compare_block, and compare_bytes as it stands, which must agree with it.
    auto cmp = [](const char* a, const char* b, unsigned n) {
        const auto* x = reinterpret_cast<const unsigned char*>(a);
        const auto* y = reinterpret_cast<const unsigned char*>(b);
        const unsigned char plain = compare_block(x, y, n);
        EXPECT_EQ(compare_bytes(x, y, n, false), plain) << n;
        return plain;
    };
    EXPECT_EQ(cmp("abc", "abd", 3), 255);
    EXPECT_EQ(cmp("abd", "abc", 3), 1);
    EXPECT_EQ(cmp("abx", "aby", 2), 0);
    EXPECT_EQ(cmp("\xc8", "A", 1), 1);  // bytes compare unsigned
    EXPECT_EQ(cmp("a", "b", 0), 0);
    // Ranges of every length to 48 with one byte changed at every place, greater and
    // smaller, and unchanged: the first difference decides, in every 16-byte step.
    for (unsigned n = 0; n <= 48; ++n) {
        std::string a(n, 'm');
        for (unsigned i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i % 26);
        EXPECT_EQ(cmp(a.c_str(), a.c_str(), n), 0) << n;
        for (unsigned at = 0; at < n; ++at) {
            for (const int by : {1, -1}) {
                std::string b = a;
                b[at] = static_cast<char>(b[at] + by);
                // A later difference the other way decides nothing.
                if (at + 1 < n) b[n - 1] = static_cast<char>(b[n - 1] - by);
                EXPECT_EQ(cmp(a.c_str(), b.c_str(), n), by > 0 ? 255 : 1) << n << " " << at;
                EXPECT_EQ(cmp(a.c_str(), b.c_str(), at), 0) << n << " " << at;
            }
        }
    }
}

TEST(Strings, CompareBlockFolded) {
    auto cmp = [](const std::string& a, const std::string& b) {
        return compare_bytes(reinterpret_cast<const unsigned char*>(a.data()),
                             reinterpret_cast<const unsigned char*>(b.data()),
                             static_cast<unsigned>(a.size()), true);
    };
    const std::string mixed = "The Quick Brown Fox Jumps Over The Lazy Dog 0123456789";
    std::string upper = mixed;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (size_t n = 0; n <= mixed.size(); ++n) {
        EXPECT_EQ(cmp(mixed.substr(0, n), upper.substr(0, n)), 0) << n;
    }
    // Only a to z fold: the bytes 32 apart around them stay apart, and order as folded.
    const std::string pad(20, 'x');
    struct {
        std::string a, b;
        int want;
    } rows[] = {
        {pad + "@", pad + "`", 255},
        {pad + "[", pad + "{", 255},
        {pad + "\xe1", pad + "\xc1", 1},
        {pad + "a", pad + "_", 255},  // A before _, though a is after it
        {pad + "z", pad + "Z", 0},
        {pad + "q" + pad, pad + "Q" + pad, 0},
        {"_" + pad, "a" + pad, 1},
    };
    for (const auto& r : rows) EXPECT_EQ(cmp(r.a, r.b), r.want) << r.a << " " << r.b;
}

TEST(Strings, EqualSqueezedPrefix) {
    // Against the plain count: alike (folded or not), no TAB, no blank behind a blank.
    std::mt19937 random(7);
    const char kBytes[] = "  \taAbB@`";
    auto pick = [&] { return kBytes[random() % (sizeof kBytes - 1)]; };
    for (int round = 0; round < 20000; ++round) {
        std::string a(random() % 80, 'a');
        for (char& c : a) c = pick();
        std::string b = a;
        if (!b.empty() && random() % 3 != 0) b[random() % b.size()] = pick();
        const bool folded = random() % 2 != 0, behind = random() % 2 != 0;
        const auto fold = [folded](char c) {
            return folded ? static_cast<char>(upper_char(static_cast<unsigned char>(c))) : c;
        };
        unsigned want = 0;
        for (bool blank = behind; want < a.size(); ++want) {
            const char c = a[want];
            if (c == '\t' || (c == ' ' && blank) || fold(c) != fold(b[want])) break;
            blank = c == ' ';
        }
        ASSERT_EQ(equal_squeezed_prefix(reinterpret_cast<const unsigned char*>(a.data()),
                                        reinterpret_cast<const unsigned char*>(b.data()),
                                        static_cast<unsigned>(a.size()), folded, behind),
                  want)
            << a << "|" << b << " " << folded << behind;
    }
}

TEST(Strings, Stripping) {
    struct {
        std::string got, want;
    } cases[] = {
        {S(strip_leading(T("   x"), ' ')), "x"},
        {S(strip_trailing(T("x  "), ' ')), "x"},
        {S(strip_leading(T("   "), ' ')), ""},
        {S(strip_trailing(T("   "), ' ')), ""},
        {S(strip_leading(T(""), ' ')), ""},
        {S(strip_run_at(T("ab---cd"), 3, '-')), "abcd"},
        {S(strip_run_at(T("ab---cd"), 4, '-')), "ab-cd"},
        {S(strip_run_at(T("ab---cd"), 2, '-')), "ab---cd"},
        {S(strip_run_at(T("ab---"), 3, '-')), "ab"},
        {S(strip_run_at(T("abc"), 4, '-')), "abc"},
        {S(strip_run_at(T("abc"), 0, '-')), "abc"},
        {S(strip_run_at(T("--a"), 1, '-')), "a"},
        {S(remove_char(T("a-b-c"), '-')), "abc"},
        {S(remove_char(T("---"), '-')), ""},
        {S(remove_char(T(""), '-')), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A field as TxField writes it: the fill or the cut after the text (None), half
// before it (Half) or all before it (All).
std::string field(const Text255& t, unsigned width, unsigned char fill, FieldSide before) {
    unsigned char r[kResultRoom];
    return std::string(reinterpret_cast<char*>(r), field_into(r, t, width, fill, before));
}

// Runs of every length to 255 at the start, at a position and at the end of texts of
// every length, passed over many bytes at a time where there are vectors.
TEST(Strings, StrippingRunsOfEveryLength) {
    for (unsigned len = 0; len <= kTextMax; len += len < 40 ? 1 : 7) {
        for (unsigned run = 0; run <= len; run += run < 40 ? 1 : 5) {
            for (unsigned at = 0; at + run <= len; at += at < 3 ? 1 : 61) {
                std::string text(len, 'x');
                for (unsigned i = 0; i < len; ++i) text[i] = static_cast<char>('b' + i % 3);
                text.replace(at, run, run, '-');
                const Text255 t = T(text);
                std::string keep = text;
                keep.erase(at, run);
                ASSERT_EQ(S(strip_run_at(t, at + 1, '-')), at < len ? keep : text)
                    << len << " " << run << " " << at;
                if (at == 0) {
                    ASSERT_EQ(S(strip_leading(t, '-')), keep) << len << " " << run;
                }
                if (at + run == len) {
                    ASSERT_EQ(S(strip_trailing(t, '-')), keep) << len << " " << run;
                }
            }
        }
    }
}

TEST(Strings, Fields) {
    struct {
        std::string got, want;
    } cases[] = {
        {S(pad_left(T("abc"), 5, '0')), "00abc"},
        {S(pad_left(T("abcdef"), 4, '0')), "cdef"},
        {field(T("abc"), 5, '0', FieldSide::None), "abc00"},
        {field(T("abcdef"), 4, '0', FieldSide::None), "abcd"},
        {field(T("abc"), 6, '0', FieldSide::Half), "0abc00"},
        {field(T("abc"), 7, '0', FieldSide::Half), "00abc00"},
        {field(T("abcdef"), 3, '0', FieldSide::Half), "bcd"},
        {field(T("abcdef"), 4, '0', FieldSide::Half), "bcde"},
        {field(T("abcdefg"), 4, '0', FieldSide::Half), "bcde"},
        {field(T("abc"), 10, '#', FieldSide::Half), "###abc####"},
        {S(pad_left(T("abc"), 0, '0')), ""},
        {field(T("abc"), 0, '0', FieldSide::None), ""},
        {field(T("abc"), 0, '0', FieldSide::Half), ""},
        {field(T("abc"), 3, '0', FieldSide::Half), "abc"},
        {S(pad_left(T(""), 3, ' ')), "   "},
        {field(T("x"), 255, '.', FieldSide::None), "x" + std::string(254, '.')},
        {S(repeat_char(0, 'x')), ""},
        {S(repeat_char(3, '-')), "---"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(repeat_char(255, 'c').len, 255);
    EXPECT_EQ(field(T("a"), 255, ' ', FieldSide::Half).size(), 255u);
    EXPECT_FALSE(is_single_char(T("")));
    EXPECT_TRUE(is_single_char(T("x")));
    EXPECT_FALSE(is_single_char(T("xy")));
}

}  // namespace
