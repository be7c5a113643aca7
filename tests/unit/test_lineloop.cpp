#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lib/lineloop.h"
#include "support.h"

namespace {

enum class Reading { Copied, Shown, Alternating };

// Every line a companion reader gives for the file name, each copied out by
// reader_next, shown where it lies by reader_next_view, or taken by both in turn.
std::vector<std::string> read_lines(const char* name, Reading how) {
    static CompanionReader c;
    LineReader& r = c.reader;
    std::vector<std::string> lines;
    EXPECT_TRUE(companion_open(c, T(name)));
    Text255 spare;
    ReadResult got;
    for (;;) {
        const bool copy = how == Reading::Copied || (how == Reading::Alternating && lines.size() % 2 == 0);
        const Text255* line = &spare;
        if (copy) {
            got = reader_next(r, spare);
        } else {
            line = reader_next_view(r, spare, got);
        }
        if (got != ReadResult::Line) break;
        lines.push_back(S(*line));
        if (lines.size() > 100000) break;
    }
    EXPECT_NE(got, ReadResult::Failed);
    EXPECT_FALSE(r.failed);
    reader_close(r);
    return lines;
}

// Every line of a file holding bytes; the three ways of reading must agree, on every
// speed path.
std::vector<std::string> lines_of(const std::string& bytes) {
    char name[] = "/tmp/lineloop-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return {"mkstemp failed"};
    close(fd);
    std::ofstream(name, std::ios::binary) << bytes;
    const std::vector<std::string> lines = read_lines(name, Reading::Copied);
    for (unsigned paths : kEverySpeedPath) {
        SpeedPaths only(paths);
        EXPECT_EQ(read_lines(name, Reading::Shown), lines) << "shown where they lie, paths " << paths;
        EXPECT_EQ(read_lines(name, Reading::Alternating), lines) << "copied and shown in turn, paths " << paths;
    }
    std::remove(name);
    return lines;
}

using Lines = std::vector<std::string>;

// Reads in Unix text for as long as it lives.
struct UnixText {
    UnixText() { set_line_format(kUnixText); }
    ~UnixText() { set_line_format(kDosText); }
};

TEST(LineLoop, LineFormat) {
    std::string long_line(300, 'x');
    struct {
        const char* name;
        std::string bytes;
        Lines want;
    } cases[] = {
        {"empty input", "", {}},
        {"cr lf", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"cr alone", "ab\rcd\r", {"ab", "cd"}},
        {"lone lf is a character", "ab\ncd\n", {"ab\ncd\n"}},
        {"lf cr", "ab\n\rcd", {"ab\n", "cd"}},
        {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
        {"cr lf lf", "a\r\n\nb", {"a", "\nb"}},
        {"last line without end", "ab\r\ncd", {"ab", "cd"}},
        {"empty lines", "\r\n\r\n\r\n", {"", "", ""}},
        {"ctrl-z first", "\x1a" "ab\r\n", {}},
        {"ctrl-z mid line", "ab\r\ncd\x1a" "ef\r\ngh\r\n", {"ab", "cd"}},
        {"ctrl-z after line end", "ab\r\n\x1a\r\n", {"ab"}},
        {"ctrl-z after cr", "ab\r\x1a\nx", {"ab"}},
        {"300 characters", long_line + "\r\nnext\r\n", {std::string(255, 'x'), "next"}},
        {"300 characters then ctrl-z", long_line + "\x1a", {std::string(255, 'x')}},
        {"zero bytes", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
        {"every byte", std::string("\x01\xff\x7f\t"), {"\x01\xff\x7f\t"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.want) << c.name;
}

TEST(LineLoop, UnixTextFormat) {
    UnixText unix_text;
    std::string long_line(600, 'x');
    struct {
        const char* name;
        std::string bytes;
        Lines want;
    } cases[] = {
        {"lf", "ab\ncd\n", {"ab", "cd"}},
        {"cr lf keeps its cr", "ab\r\ncd\r\n", {"ab\r", "cd\r"}},
        {"cr alone is a character", "ab\rcd\n", {"ab\rcd"}},
        {"ctrl-z is a character",
         "\x1a"
         "ab\ncd\x1a"
         "ef\n\x1a",
         {"\x1a"
          "ab",
          "cd\x1a"
          "ef",
          "\x1a"}},
        {"last line without end", "ab\ncd", {"ab", "cd"}},
        {"empty lines", "\n\n\n", {"", "", ""}},
        {"600 characters", long_line + "\nnext\n", {std::string(255, 'x'), "next"}},
        {"600 characters at the end", long_line, {std::string(255, 'x')}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.want) << c.name;
}

TEST(LineLoop, UnixTextOnlyWhenAskedForExactly) {
    const char* before = std::getenv("TX_TEXT");
    const std::string saved = before != nullptr ? before : "";
    unsetenv("TX_TEXT");
    EXPECT_FALSE(plat::unix_text_requested());
    for (const char* other : {"", "UNIX", "Unix", "unix ", " unix", "unix2", "dos", "lf"}) {
        setenv("TX_TEXT", other, 1);
        EXPECT_FALSE(plat::unix_text_requested()) << "[" << other << "]";
    }
    setenv("TX_TEXT", "unix", 1);
    EXPECT_TRUE(plat::unix_text_requested());
    if (before != nullptr) {
        setenv("TX_TEXT", saved.c_str(), 1);
    } else {
        unsetenv("TX_TEXT");
    }
}

TEST(LineLoop, LinesAcrossBufferBoundaries) {
    // A CR as the buffer's last byte and its LF as the next buffer's first.
    std::string bytes(plat::kStreamBuffer - 1, 'a');
    bytes += "\r\nb\r\n";
    Lines got = lines_of(bytes);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::string(255, 'a'));
    EXPECT_EQ(got[1], "b");

    std::string many;
    for (int i = 0; i < 30000; ++i) many += "line" + std::to_string(i) + "\r\n";
    got = lines_of(many);
    ASSERT_EQ(got.size(), 30000u);
    EXPECT_EQ(got[29999], "line29999");
}

// The line format in use, read the plain way, for comparison.
Lines lines_by_rule(const std::string& bytes) {
    const bool dos = line_format().dos;
    const char stop = dos ? '\r' : '\n';
    Lines lines;
    std::string line;
    bool started = false;
    for (size_t i = 0; i < bytes.size() && !(dos && bytes[i] == '\x1a'); ++i) {
        started = true;
        if (bytes[i] != stop) {
            if (line.size() < 255) line += bytes[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        started = false;
        if (dos && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    if (started) lines.push_back(line);
    return lines;
}

TEST(LineLoop, EveryLineLengthAtShiftingBufferOffsets) {
    // Lines of 0 to 300 characters with either line end, so that every length meets
    // the end of a buffer at some point; a lone LF in the text now and then.
    std::string bytes;
    for (unsigned i = 0; bytes.size() < 3 * plat::kStreamBuffer; ++i) {
        unsigned len = (i * 37) % 301;
        for (unsigned k = 0; k < len; ++k) bytes += k % 50 == 7 ? '\n' : char('a' + (i + k) % 26);
        bytes += i % 3 == 0 ? "\r" : "\r\n";
    }
    Lines want = lines_by_rule(bytes);
    EXPECT_EQ(lines_of(bytes), want);
    // And ended by Ctrl-Z at every length around the sixteen-byte steps.
    for (unsigned len : {0u, 1u, 15u, 16u, 17u, 239u, 240u, 241u, 254u, 255u, 256u}) {
        std::string z = "ab\r\n" + std::string(len, 'q') + "\x1a" + "rest\r\n";
        EXPECT_EQ(lines_of(z), lines_by_rule(z)) << len;
        std::string c = std::string(len, 'q') + "\r" + std::string(len, 'r');
        EXPECT_EQ(lines_of(c), lines_by_rule(c)) << len;
    }
}

TEST(LineLoop, RandomBytesReadAsTheRuleSays) {
    // Line ends, lone LFs and Ctrl-Z at random among runs of text of every length.
    std::mt19937 random(20261222);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        size_t size = random() % (2 * plat::kStreamBuffer);
        while (bytes.size() < size) {
            switch (random() % 8) {
                case 0: bytes += '\r'; break;
                case 1: bytes += "\r\n"; break;
                case 2: bytes += '\n'; break;
                case 3:
                    if (random() % 50 == 0) bytes += '\x1a';
                    break;
                default: bytes += std::string(random() % 300, char('a' + random() % 26));
            }
        }
        ASSERT_EQ(lines_of(bytes), lines_by_rule(bytes)) << "round " << round;
        UnixText unix_text;
        ASSERT_EQ(lines_of(bytes), lines_by_rule(bytes)) << "round " << round << ", Unix text";
    }
}

// The ends of the lines at the start of bytes that remove_char_lines may take: each
// ends in CR LF, has at most 255 characters and holds no Ctrl-Z; in Unix text, each
// ends in LF and has at most 255 characters.
std::vector<size_t> takeable_ends(const std::string& bytes) {
    std::vector<size_t> ends{0};
    size_t start = 0;
    if (!line_format().dos) {
        for (size_t lf; (lf = bytes.find('\n', start)) != std::string::npos && lf - start <= 255;) {
            start = lf + 1;
            ends.push_back(start);
        }
        return ends;
    }
    for (;;) {
        const size_t cr = bytes.find_first_of("\r\x1a", start);
        if (cr == std::string::npos || bytes[cr] != '\r' || cr - start > 255) break;
        if (cr + 1 >= bytes.size() || bytes[cr + 1] != '\n') break;
        start = cr + 2;
        ends.push_back(start);
    }
    return ends;
}

// Takes lines from bytes with take(in, n, out) and checks the result: whole takeable
// lines, and for them, byte for byte, each line made by each_line and its line end.
// Returns how many bytes it took.
template <class Take, class EachLine>
size_t taken(const std::string& bytes, Take&& take, EachLine&& each_line) {
    std::string out(bytes.size() + 64, '?');
    const LineRun run = take(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             reinterpret_cast<unsigned char*>(&out[0]));
    const std::vector<size_t> ends = takeable_ends(bytes);
    EXPECT_NE(std::find(ends.begin(), ends.end(), run.used), ends.end())
        << "took " << run.used << " bytes, not whole lines that may be taken";
    const std::string end = line_format().dos ? "\r\n" : "\n";
    std::string want;
    for (size_t at = 0; at < run.used;) {
        const size_t stop = bytes.find(end, at);
        want += each_line(bytes.substr(at, stop - at)) + end;
        at = stop + end.size();
    }
    EXPECT_EQ(out.substr(0, run.written), want);
    return run.used;
}

size_t taken_without(const std::string& bytes, char c) {
    return taken(
        bytes,
        [&](const unsigned char* in, size_t n, unsigned char* out) {
            return remove_char_lines(in, n, static_cast<unsigned char>(c), out);
        },
        [&](std::string line) {
            line.erase(std::remove(line.begin(), line.end(), c), line.end());
            return line;
        });
}

size_t taken_replaced(const std::string& bytes, const std::string& sought, const std::string& put) {
    return taken(
        bytes,
        [&](const unsigned char* in, size_t n, unsigned char* out) {
            return replace_lines(in, n, T(sought), T(put), out);
        },
        [&](std::string line) {
            for (size_t at = line.find(sought); at != std::string::npos; at = line.find(sought, at + put.size())) {
                line.replace(at, sought.size(), put);
            }
            return line;
        });
}

// The same without regard to case: sought is upper-case, and each line's upper-cased
// copy is searched, the line itself written.
size_t taken_replaced_folded(const std::string& bytes, const std::string& sought, const std::string& put) {
    return taken(
        bytes,
        [&](const unsigned char* in, size_t n, unsigned char* out) {
            return replace_lines(in, n, T(sought), T(put), out, true);
        },
        [&](const std::string& line) {
            std::string folded = line, result;
            for (char& b : folded) b = b >= 'a' && b <= 'z' ? char(b - 32) : b;
            size_t rest = 0;
            for (size_t at = folded.find(sought); at != std::string::npos; at = folded.find(sought, rest)) {
                result += line.substr(rest, at - rest) + put;
                rest = at + sought.size();
            }
            return result + line.substr(rest);
        });
}

size_t taken_retained(const std::string& bytes, char sep, bool included) {
    return taken(
        bytes,
        [&](const unsigned char* in, size_t n, unsigned char* out) {
            return retain_after_lines(in, n, static_cast<unsigned char>(sep), included, out);
        },
        [&](const std::string& line) {
            const size_t at = line.find(sep);
            return at == std::string::npos ? std::string() : line.substr(included ? at : at + 1);
        });
}

// The end of the last line that may be taken and ends 130 bytes or more before the
// end of bytes and before the first line that may not: the speed path takes at least
// that far.
size_t most_taken(const std::string& bytes) {
    const std::vector<size_t> ends = takeable_ends(bytes);
    const size_t reach = std::min(ends.back(), bytes.size());
    if (reach < 130) return 0;
    return *(std::upper_bound(ends.begin(), ends.end(), reach - 130) - 1);
}

constexpr size_t kMost = ~size_t{0};

// take(bytes) on every speed path; where the speed path is, it must take want bytes
// (kMost: at least most_taken).
template <class Take>
void expect_taken(const std::string& bytes, size_t want, const char* name, Take&& take) {
    for (unsigned paths : kEverySpeedPath) {
        SpeedPaths only(paths);
        const size_t used = take(bytes);
        if (!have_speed_path(kShufflePath | kWideVectorPath)) continue;
        if (want == kMost) {
            EXPECT_GE(used, most_taken(bytes)) << name;
        } else {
            EXPECT_EQ(used, want) << name;
        }
    }
}

TEST(LineLoop, LinesTakenAtOnce) {
    std::string more, seventy, every_byte;
    while (more.size() < 200) more += "more-\r\n";
    while (seventy.size() < 70) seventy += "ab-cd\r\n";
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != 26) every_byte += char(b);
    }
    every_byte = every_byte.substr(0, 127) + "\r\n" + every_byte.substr(127) + "\r\n";
    // 64 bytes a step: lines are taken up to the 64 that hold what stops the taking.
    struct {
        const char* name;
        std::string bytes;
        char c;
        size_t used;  // where the speed path is; kMost: at least most_taken
    } cases[] = {
        {"fewer than 65 bytes", "a-b\r\ncd\r\n", '-', 0},
        {"a CR alone", seventy + "cd\ref\r\n" + more, '-', 63},
        {"Ctrl-Z", seventy + "cd\x1a" "ef\r\n" + more, '-', 63},
        {"a line of 256 after one of 255", std::string(254, 'x') + "-\r\n" + std::string(256, 'x') + "\r\n" + more, '-', 257},
        {"a line of 256 whose CR is the last of 64 bytes", std::string(61, 'y') + "\r\n" + std::string(256, 'x') + "\r\n" + more, '-', 63},
        {"a line of 255 whose CR is the last of 64 bytes", std::string(62, 'y') + "\r\n" + std::string(255, 'x') + "\r\n" + more, '-', kMost},
        {"a line of 300 without its CR in reach", "ab\r\n" + std::string(300, 'x') + more, '-', 4},
        {"the LF behind the last of 64 bytes", std::string(63, '-') + "\r\nab\r" + more, '-', 65},
        {"the same, none removed", std::string(63, 'y') + "\r\nab\r" + more, '-', 65},
        {"a CR the last of 64 bytes, a LF not behind it", std::string(63, 'y') + "\rab\r\n" + more, '-', 0},
        {"a lone LF is a character", "a\n-b\r\n\n\r\n\nx\r\n" + more, '-', kMost},
        {"every line empty", std::string(34 * 2, '\n').replace(0, 68, [] { std::string e; for (int i = 0; i < 34; ++i) e += "\r\n"; return e; }()) + "\x1a", '-', 64},
        {"every byte but CR and Ctrl-Z", every_byte + more, '\xff', kMost},
        {"every byte, NUL removed", every_byte + more, '\0', kMost},
        {"CR is not removed", "a-b\r\n" + more, '\r', 0},
        {"LF is not removed", "a-b\r\n" + more, '\n', 0},
        {"Ctrl-Z is not removed", "a-b\r\n" + more, '\x1a', 0},
    };
    for (const auto& k : cases) {
        expect_taken(k.bytes, k.used, k.name, [&](const std::string& bytes) { return taken_without(bytes, k.c); });
    }
}

TEST(LineLoop, LinesReplacedAtOnce) {
    std::string more;
    while (more.size() < 200) more += "xaby\r\n";
    const std::string at31 = std::string(31, 'y') + "ab" + std::string(60, 'y') + "ab\r\n";
    struct {
        const char* name;
        std::string bytes;
        std::string sought, put;
        size_t used;  // where the speed path is; kMost: at least most_taken
    } cases[] = {
        {"occurrences across 32 and 64 bytes", at31 + at31 + more, "ab", "XY", kMost},
        {"at a line's end and the next one's start", "zab\r\nabz\r\nab\r\n" + more, "ab", "XY", kMost},
        {"one byte", at31 + more, "a", "Q", kMost},
        {"eight bytes", "12345678" + at31 + "x12345678\r\n" + more, "12345678", "ABCDEFGH", kMost},
        {"the LF behind the last of 64 bytes", std::string(61, 'y') + "ab\r\nab\r" + more, "ab", "XY", 65},
        {"a line of 256", "ab\r\n" + std::string(256, 'a') + "b\r\n" + more, "ab", "XY", 4},
        {"nine bytes: not taken", "123456789\r\n" + more, "123456789", "ABCDEFGHI", 0},
        {"a replacement of another length: not taken", at31 + more, "ab", "XYZ", 0},
        {"a search text that overlaps itself: not taken", at31 + more, "aba", "XYZ", 0},
        {"a search text with LF: not taken", "a\nb\r\n" + more, "\nb", "XY", 0},
        {"an empty search text: not taken", at31 + more, "", "", 0},
    };
    for (const auto& k : cases) {
        expect_taken(k.bytes, k.used, k.name, [&](const std::string& bytes) { return taken_replaced(bytes, k.sought, k.put); });
    }
}

TEST(LineLoop, LinesRetainedAtOnce) {
    std::string more;
    while (more.size() < 200) more += "x=y=z\r\nnone\r\n";
    struct {
        const char* name;
        std::string bytes;
        char sep;
        bool included;
        size_t used;  // where the speed path is; kMost: at least most_taken
    } cases[] = {
        {"the first of several, or none", "a=b=c\r\nabc\r\n=\r\nab=\r\n\r\n" + more, '=', false, kMost},
        {"included", "a=b=c\r\nabc\r\n=\r\nab=\r\n\r\n" + more, '=', true, kMost},
        {"a line across 64 bytes", std::string(40, 'y') + "\r\n" + std::string(40, 'y') + "=" + std::string(40, 'z') + "\r\n" + more, '=', false, kMost},
        {"the separator across 64 bytes", std::string(63, 'y') + "=" + std::string(20, 'z') + "\r\n" + more, '=', false, kMost},
        // The LF of the first line is the first of the second 64 bytes, and the
        // taking stops at the third: the bytes written for the first line include it.
        {"the LF behind 64 bytes, then a stop", std::string(40, 'y') + "=" + std::string(22, 'y') + "\r\n" + std::string(68, 'x') + "=\r\nab\r" + more, '=', false, 65},
        {"the LF behind 64 bytes, then a stop at once", std::string(63, '=') + "\r\nab\r" + more, '=', false, 65},
        {"CR is not taken", "a=b\r\n" + more, '\r', false, 0},
        {"LF is not taken", "a=b\r\n" + more, '\n', false, 0},
    };
    for (const auto& k : cases) {
        expect_taken(k.bytes, k.used, k.name, [&](const std::string& bytes) { return taken_retained(bytes, k.sep, k.included); });
    }
}

TEST(LineLoop, RandomLinesTakenAtOnce) {
    // Lines of every length with any byte in them and now and then a line end or
    // Ctrl-Z that stops the taking; all but the last 130 bytes before the first of
    // these are taken where the speed path is.
    std::mt19937 random(20261224);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const size_t size = random() % 3000;
        const char c = round % 5 == 0 ? char(random() % 256) : 'a' + random() % 3;
        while (bytes.size() < size) {
            const unsigned len = random() % 8 == 0 ? random() % 300 : random() % 70;
            for (unsigned k = 0; k < len; ++k) {
                bytes += random() % 16 == 0 ? char(random() % 256) : char('a' + random() % 5);
            }
            bytes += random() % 40 == 0 ? "\r" : "\r\n";
        }
        static const char* const kSought[][2] = {{"ab", "XY"}, {"a", "b"}, {"abc", "cba"},
                                                 {"bcdeabce", "12345678"}, {"aa", "XY"}};
        const auto& swap = kSought[round % 5];
        for (unsigned paths : kEverySpeedPath) {
            SpeedPaths only(paths);
            const size_t replaced = taken_replaced(bytes, swap[0], swap[1]);
            const char sep = round % 3 == 0 ? c : "ab="[round % 3];
            const size_t retained = taken_retained(bytes, sep, round % 2 == 0);
            const size_t used = taken_without(bytes, c);
            if (have_speed_path(kShufflePath | kWideVectorPath) && round % 5 != 4) {
                EXPECT_GE(replaced, most_taken(bytes)) << "round " << round;
            }
            const bool sep_stops = sep == '\r' || sep == '\n' || sep == '\x1a';
            if (have_speed_path(kShufflePath | kWideVectorPath) && !sep_stops) {
                EXPECT_GE(retained, most_taken(bytes)) << "round " << round;
            }
            const bool stops = c == '\r' || c == '\n' || c == '\x1a';
            if (have_speed_path(kShufflePath | kWideVectorPath) && !stops) {
                EXPECT_GE(used, most_taken(bytes))
                    << "round " << round;
            }
            if (paths == 0) {
                // Without vectors every line that may be taken is, one after the other,
                // also with a shorter replacement or a search text that overlaps itself.
                const size_t all = takeable_ends(bytes).back();
                EXPECT_EQ(replaced, all) << "round " << round;
                EXPECT_EQ(retained, sep_stops ? 0 : all) << "round " << round;
                EXPECT_EQ(used, stops ? 0 : all) << "round " << round;
                static const char* const kShorter[][2] = {{"ab", "X"}, {"abc", ""}, {"aa", "b"},
                                                          {"bcdeabcea", "1"}};
                const auto& shorter = kShorter[round % 4];
                EXPECT_EQ(taken_replaced(bytes, shorter[0], shorter[1]), all) << "round " << round;
                EXPECT_EQ(taken_replaced(bytes, "a", "XY"), 0u) << "a longer replacement";
                static const char* const kFolded[][2] = {{"AB", "xy"}, {"B", "-"}, {"CA", ""}, {"+A", "?"}};
                const auto& folded = kFolded[round % 4];
                EXPECT_EQ(taken_replaced_folded(bytes, folded[0], folded[1]), all) << "round " << round;
            } else if (have_speed_path(kShufflePath | kWideVectorPath)) {
                EXPECT_EQ(taken_replaced_folded(bytes, "AB", "xy"), 0u) << "not with the speed path";
            }
        }
    }
}

TEST(LineLoop, RandomLinesTakenAtOnceInUnixText) {
    // Lines ended by LF with CR, Ctrl-Z and any other byte in them, now and then one
    // longer than 255 characters that stops the taking.
    UnixText unix_text;
    std::mt19937 random(20261225);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const size_t size = random() % 3000;
        const char c = round % 5 == 0 ? char(random() % 256) : 'a' + random() % 3;
        while (bytes.size() < size) {
            const unsigned len = random() % 30 == 0 ? random() % 300 : random() % 70;
            for (unsigned k = 0; k < len; ++k) {
                const unsigned r = random() % 16;
                bytes += r == 0   ? char(random() % 256)
                         : r == 1 ? '\r'
                         : r == 2 ? '\x1a'
                                  : char('a' + random() % 5);
            }
            bytes += '\n';
        }
        static const char* const kSought[][2] = {
            {"ab", "XY"}, {"a", "b"}, {"abc", "cba"}, {"bcdeabce", "12345678"}, {"aa", "XY"}};
        const auto& swap = kSought[round % 5];
        for (unsigned paths : kEverySpeedPath) {
            SpeedPaths only(paths);
            const size_t replaced = taken_replaced(bytes, swap[0], swap[1]);
            const char sep = round % 3 == 0 ? c : "ab="[round % 3];
            const size_t retained = taken_retained(bytes, sep, round % 2 == 0);
            const size_t used = taken_without(bytes, c);
            if (!have_speed_path(kShufflePath | kWideVectorPath)) continue;
            if (round % 5 != 4) {
                EXPECT_GE(replaced, most_taken(bytes)) << "round " << round;
            }
            if (sep != '\r' && sep != '\n' && sep != '\x1a') {
                EXPECT_GE(retained, most_taken(bytes)) << "round " << round;
            }
            if (c != '\r' && c != '\n' && c != '\x1a') {
                EXPECT_GE(used, most_taken(bytes)) << "round " << round;
            }
        }
    }
}

TEST(LineLoop, MissingFileDoesNotOpen) {
    static CompanionReader c;
    EXPECT_FALSE(companion_open(c, T("/nonexistent/file")));
    EXPECT_TRUE(reader_at_end(c.reader));
    EXPECT_FALSE(companion_open(c, T(std::string("a\0b", 3))));
}

}  // namespace
