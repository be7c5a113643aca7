#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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

// The line format, read the plain way, for comparison.
Lines lines_by_rule(const std::string& bytes) {
    Lines lines;
    std::string line;
    bool started = false;
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
        started = true;
        if (bytes[i] != '\r') {
            if (line.size() < 255) line += bytes[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        started = false;
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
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
    }
}

TEST(LineLoop, MissingFileDoesNotOpen) {
    static CompanionReader c;
    EXPECT_FALSE(companion_open(c, T("/nonexistent/file")));
    EXPECT_TRUE(reader_at_end(c.reader));
    EXPECT_FALSE(companion_open(c, T(std::string("a\0b", 3))));
}

}  // namespace
