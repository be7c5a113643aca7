#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lib/lineloop.h"
#include "support.h"

namespace {

class LoopKernels : public KernelChoice {};
INSTANTIATE_TEST_SUITE_P(Sets, LoopKernels, ::testing::ValuesIn(kEveryKernelChoice),
                         kernel_choice_name);

std::string temp_file(const std::string& bytes) {
    char name[] = "/tmp/lineloop-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::ofstream(name, std::ios::binary) << bytes;
    return name;
}

std::string file_bytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// What line_loop<MaxFiles> writes with transform for the bytes as standard input and
// the companion files' bytes, if any.
template <unsigned MaxFiles = 0, class Transform>
std::string looped(const std::string& bytes, Transform&& transform,
                   const std::string* companion = nullptr, const std::string* second = nullptr) {
    const std::string in_name = temp_file(bytes), out_name = temp_file("");
    const std::string side_name = temp_file(companion != nullptr ? *companion : "");
    const std::string second_name = temp_file(second != nullptr ? *second : "");
    const Companion files[2] = {{T(side_name), second == nullptr ? kFileError : kFile1Error},
                                {T(second_name), kFile2Error}};
    const int in_fd = open(in_name.c_str(), O_RDONLY), out_fd = open(out_name.c_str(), O_WRONLY);
    std::fflush(stdout);
    const int saved_in = dup(0), saved_out = dup(1);
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    LineReader& r = stdin_reader();
    r.pos = r.fill = 0;
    r.ended = r.failed = r.skip_lf = false;
    r.chunk = 0;
    line_loop<MaxFiles>(files, companion == nullptr ? 0 : second == nullptr ? 1 : 2, transform);
    out_flush();
    dup2(saved_in, 0);
    dup2(saved_out, 1);
    for (int fd : {in_fd, out_fd, saved_in, saved_out}) close(fd);
    const std::string out = file_bytes(out_name);
    for (const std::string& name : {in_name, out_name, side_name, second_name}) std::remove(name.c_str());
    return out;
}

// Reads and writes Unix text for as long as it lives.
struct UnixText {
    UnixText() { set_line_format(kUnixText); }
    ~UnixText() { set_line_format(kDosText); }
};

// Sets DOS text back when it goes, however the test that holds it ends: a failed
// assertion leaves no other format to the tests behind it.
struct DosTextAtTheEnd {
    ~DosTextAtTheEnd() { set_line_format(kDosText); }
};

// The line end written in the format in use.
std::string line_end() { return line_format().dos ? "\r\n" : "\n"; }

// The line as it is: the transform of a filter that changes nothing.
unsigned same_line(LineView line, const CompanionLines&, unsigned char* dst) {
    unsigned len = 0;
    put_text_from(dst, len, line.text);
    return len;
}

// Every line a companion reader gives for the bytes, each copied out by reader_next;
// the line loop must hand the same lines to a transform.
std::vector<std::string> lines_of(const std::string& bytes) {
    static CompanionReader c;
    const std::string name = temp_file(bytes);
    std::vector<std::string> lines;
    EXPECT_TRUE(companion_open(c, T(name)));
    Text255 line;
    ReadResult got;
    while ((got = reader_next(c.reader, line)) == ReadResult::Line && lines.size() <= 100000)
        lines.push_back(S(line));
    EXPECT_NE(got, ReadResult::Failed);
    EXPECT_FALSE(c.reader.failed);
    reader_close(c.reader);
    std::remove(name.c_str());
    std::string each;
    for (const std::string& l : lines) each += l + line_end();
    EXPECT_EQ(looped(bytes, same_line), each) << "the line loop";
    return lines;
}

using Lines = std::vector<std::string>;

TEST_P(LoopKernels, LineFormat) {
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

TEST_P(LoopKernels, LinesAcrossBufferBoundaries) {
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
    Lines lines;
    std::string line;
    bool started = false;
    const bool dos = line_format().dos;
    const char stop = dos ? '\r' : '\n';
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

TEST_P(LoopKernels, EveryLineLengthAtShiftingBufferOffsets) {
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

TEST_P(LoopKernels, RandomBytesReadAsTheRuleSays) {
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

TEST_P(LoopKernels, UnixTextFormat) {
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

// The output the line loop must write for lines, each transformed by each_line.
template <class EachLine>
std::string written(const Lines& lines, EachLine&& each_line) {
    std::string out;
    for (const std::string& line : lines) out += each_line(line) + line_end();
    return out;
}

std::string as_is(const std::string& line) {
    return line;
}

// TxWipe ALL's transform, counting the bytes it takes in runs.
struct RemoveEverywhere {
    unsigned char c;
    bool allowed;
    unsigned long* in_runs;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return remove_char_into(dst, line.text, c);
    }
    unsigned runs() const { return allowed ? 1 : 0; }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        *in_runs += n;
        return remove_char_bytes(out, in, n, n + 64, c);
    }
};

// TxSwap's for two literal texts of the same length.
struct OverwriteEverywhere {
    Text255 sought, put;
    unsigned long* in_runs;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return replace_into(dst, line.text, line.text, sought, put);
    }
    unsigned runs() const { return 1; }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        *in_runs += n;
        overwrite_bytes(out, in, n, sought, put);
        return n;
    }
};

// TxSwap's for a longer replacement: each run leaves room for its worst growth, so
// runs are short and many end where the output's room does.
struct LengthenEverywhere {
    Text255 sought, put;
    unsigned long* in_runs;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return replace_into(dst, line.text, line.text, sought, put);
    }
    unsigned runs() const { return run_growth(sought, put); }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        *in_runs += n;
        const LineFormat& format = line_format();
        return replace_lines_bytes(out, in, n, sought, put, false, overlaps_itself(sought),
                                   format.line_stop, format.end_length);
    }
};

std::string without(std::string line, char c) {
    line.erase(std::remove(line.begin(), line.end(), c), line.end());
    return line;
}

std::string overwritten(std::string line, const std::string& sought, const std::string& put) {
    for (size_t at = line.find(sought); at != std::string::npos;
         at = line.find(sought, at + put.size())) {
        line.replace(at, sought.size(), put);
    }
    return line;
}

TEST_P(LoopKernels, RunsOfWholeLines) {
    // Whole lines taken a run at a time give the bytes of line by line: runs end at a
    // CR alone, a line of more than 255 characters, Ctrl-Z and the buffer's end, and
    // go on behind them.
    std::string more, every_byte;
    while (more.size() < 200) more += "ab-cd\r\n";
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != 26) every_byte += char(b);
    }
    const std::string cases[] = {
        "",
        "a-b\r\ncd\r\n",
        more + "cd\ref\r\n" + more,
        more +
            "cd\x1a"
            "ef\r\n" +
            more,
        std::string(254, 'x') + "-\r\n" + std::string(256, '-') + "\r\n" + more,
        std::string(255, '-') + "\r\n" + std::string(300, 'x') + more,
        std::string(63, '-') + "\r\nab\r" + more + "\r",
        "a\n-b\r\n\n\r\n\nx\r\n" + more + "last",
        every_byte.substr(0, 127) + "\r\n" + every_byte.substr(127) + "\r\n" + more,
        std::string(plat::kStreamBuffer - 1, 'a') + "\r\nb-\r\n" + more,
    };
    for (const std::string& bytes : cases) {
        const Lines lines = lines_by_rule(bytes);
        for (char c : {'-', 'a', '\xff', '\0', '\r', '\n', '\x1a'}) {
            unsigned long in_runs = 0;
            const bool allowed = !is_line_end_byte(static_cast<unsigned char>(c));
            EXPECT_EQ(
                looped(bytes, RemoveEverywhere{static_cast<unsigned char>(c), allowed, &in_runs}),
                written(lines, [&](const std::string& l) { return without(l, c); }))
                << bytes.size() << " " << int(c);
            if (!allowed) {
                EXPECT_EQ(in_runs, 0u);
            }
        }
        unsigned long in_runs = 0;
        EXPECT_EQ(looped(bytes, OverwriteEverywhere{T("ab"), T("XY"), &in_runs}),
                  written(lines, [&](const std::string& l) { return overwritten(l, "ab", "XY"); }));
    }
    // Many short lines: nearly all bytes go in runs, where runs pay their way (a build
    // without vectors takes every line on its own).
    std::string many;
    for (int i = 0; i < 30000; ++i) many += "line-" + std::to_string(i) + "\r\n";
    unsigned long in_runs = 0;
    EXPECT_EQ(looped(many, RemoveEverywhere{'-', true, &in_runs}),
              written(lines_by_rule(many), [](const std::string& l) { return without(l, '-'); }));
    if (kRunsPayOff) {
        EXPECT_GT(in_runs, many.size() * 9 / 10);
    } else {
        EXPECT_EQ(in_runs, 0u);
    }
    // Long lines that grow: a run that the output's room ends goes on as the next run,
    // so that the lines between runs do not go one at a time.
    std::string wide;
    for (int i = 0; wide.size() < 3 * plat::kStreamBuffer; ++i) {
        wide += std::string(i % 7, 'x') + std::string(250 - i % 7, 'a').replace(100, 1, "-") + "\r\n";
    }
    const std::string longer(20, 'L');
    in_runs = 0;
    EXPECT_EQ(looped(wide, LengthenEverywhere{T("-"), T(longer), &in_runs}),
              written(lines_by_rule(wide), [&](const std::string& l) {
                  return (l.substr(0, l.find('-')) + longer + l.substr(l.find('-') + 1)).substr(0, 255);
              }));
    if (kRunsPayOff) {
        EXPECT_GT(in_runs, wide.size() * 99 / 100);
    }
}

TEST_P(LoopKernels, RandomRunsAndLines) {
    // Lines of every length with any byte in them and now and then a CR alone, a long
    // line or Ctrl-Z, through each way of taking lines.
    const DosTextAtTheEnd restore;
    std::mt19937 random(20261224);
    for (int round = 0; round < 150; ++round) {
        std::string bytes;
        const size_t size = random() % (round % 10 == 0 ? 3 * plat::kStreamBuffer : 3000);
        while (bytes.size() < size) {
            const unsigned len = random() % 8 == 0 ? random() % 300 : random() % 70;
            for (unsigned k = 0; k < len; ++k) {
                bytes += random() % 16 == 0 ? char(random() % 256) : char('a' + random() % 5);
            }
            bytes += random() % 40 == 0 ? "\r" : "\r\n";
        }
        const char c = round % 5 == 0 ? char(random() % 256) : 'a' + random() % 3;
        // The same bytes in DOS text and in Unix text, where the CRs are characters.
        for (const LineFormat* format : {&kDosText, &kUnixText}) {
        set_line_format(*format);
        const Lines lines = lines_by_rule(bytes);
        unsigned long in_runs = 0;
        ASSERT_EQ(looped(bytes, RemoveEverywhere{static_cast<unsigned char>(c),
                                                 !is_line_end_byte(static_cast<unsigned char>(c)),
                                                 &in_runs}),
                  written(lines, [&](const std::string& l) { return without(l, c); }))
            << "round " << round;
        static const char* const kSought[][2] = {
            {"ab", "XY"}, {"a", "b"}, {"abc", "cba"}, {"bcdeabce", "12345678"}};
        const auto& swap = kSought[round % 4];
        ASSERT_EQ(
            looped(bytes, OverwriteEverywhere{T(swap[0]), T(swap[1]), &in_runs}),
            written(lines, [&](const std::string& l) { return overwritten(l, swap[0], swap[1]); }))
            << "round " << round;
        ASSERT_EQ(looped(bytes, same_line), written(lines, as_is)) << "round " << round;
        }
    }
}

// The input's lines, each with "|" and the line of the same number of each companion
// (the empty text once a companion has ended): through the loop, and as the rule
// reads them.
std::string paired_through_the_loop(const std::string& input, const std::string& side,
                                    const std::string* second = nullptr) {
    const unsigned files = second != nullptr ? 2 : 1;
    const auto pair = [files](LineView line, const CompanionLines& companion, unsigned char* dst) {
        unsigned len = 0;
        put_text_from(dst, len, line.text);
        for (unsigned i = 0; i < files; ++i) {
            dst[len++] = '|';
            put_text_from(dst, len, companion[i]);
        }
        return len;
    };
    return second != nullptr ? looped<2>(input, pair, &side, second) : looped<1>(input, pair, &side);
}

std::string paired_by_rule(const std::string& input, const std::string& side,
                           const std::string* second = nullptr) {
    const Lines in_lines = lines_by_rule(input);
    std::vector<Lines> sides = {lines_by_rule(side)};
    if (second != nullptr) sides.push_back(lines_by_rule(*second));
    std::string want;
    for (size_t i = 0; i < in_lines.size(); ++i) {
        want += in_lines[i];
        for (const Lines& lines : sides) want += "|" + (i < lines.size() ? lines[i] : "");
        want += "\r\n";
    }
    return want;
}

TEST_P(LoopKernels, CompanionLinesPairWithInputLines) {
    // The companion's lines go with the input's one by one; once it has ended, the
    // empty text.
    std::string input, side;
    for (int i = 0; i < 20000; ++i)
        input += "in" + std::to_string(i) + (i % 7 == 0 ? "\r" : "\r\n");
    for (int i = 0; i < 15000; ++i) side += "side" + std::to_string(i) + "\r\n";
    EXPECT_EQ(paired_through_the_loop(input, side), paired_by_rule(input, side));
}

TEST_P(LoopKernels, CompanionLineEndsAtTheBufferEnd) {
    // A companion's CR LF, lone CR, long line and Ctrl-Z at every offset around the end
    // of its first buffer, with short lines before and after: each companion line goes
    // with its input line as the rule reads the file.
    std::string input;
    for (int i = 0; i < 3000; ++i) input += "in" + std::to_string(i) + "\r\n";
    const std::string ends[] = {"\r\n", "\r", "\r\r\n", std::string(300, 'L') + "\r\n", "\x1a"};
    for (const std::string& end : ends) {
        for (unsigned shift = 0; shift < 6; ++shift) {
            std::string side;
            for (int i = 0; side.size() < plat::kStreamBuffer - 40; ++i) side += "s" + std::to_string(i % 97) + "\r\n";
            side += std::string(plat::kStreamBuffer - side.size() - shift, 'm') + end;
            for (int i = 0; i < 200; ++i) side += "t" + std::to_string(i) + (i % 5 == 0 ? "\r" : "\r\n");
            ASSERT_EQ(paired_through_the_loop(input, side), paired_by_rule(input, side))
                << end.size() << " " << shift;
        }
    }
}

TEST_P(LoopKernels, TwoCompanionsReachTheirBuffersEndsApart) {
    // Lines of two companion files of different lengths, so that each file's buffer
    // ends at another input line and one file ends before the other: every input line
    // goes with the line of the same number of each.
    std::string input, first, second;
    for (int i = 0; i < 40000; ++i) input += "in" + std::to_string(i) + "\r\n";
    for (int i = 0; i < 30000; ++i) first += "f" + std::to_string(i % 13) + (i % 11 == 0 ? "\r" : "\r\n");
    for (int i = 0; i < 35000; ++i) second += std::string(1 + i % 17, 'x') + "\r\n";
    EXPECT_EQ(paired_through_the_loop(input, first, &second), paired_by_rule(input, first, &second));
}

TEST(LineLoop, MissingFileDoesNotOpen) {
    static CompanionReader c;
    EXPECT_FALSE(companion_open(c, T("/nonexistent/file")));
    EXPECT_TRUE(reader_at_end(c.reader));
    EXPECT_FALSE(companion_open(c, T(std::string("a\0b", 3))));
}

}  // namespace
