// The line reader fed arbitrary bytes in arbitrary chunks, against a plain reference
// splitter: CR or CR LF ends a line, a lone LF is ordinary, Ctrl-Z or the end ends the
// input, a line keeps its first 255 characters. Standard input and a companion file
// are read in step, as the line loop reads them; a read can fail, and the reader may
// take one byte a read, as TxAssign does on a pipe.
//
// Input: a flags byte (bits 0-2: number of chunk sizes; bit 3: a read fails; bit 4:
// the failing read is the companion's; bit 5: one byte a read; bit 6: a companion
// file; bit 7: lines shown where they lie, and without a companion file, whole lines
// also taken at once, without the first byte of the bytes as TxWipe ALL takes them,
// with their first two replaced as TxSwap does, or after the first as TxRetain does),
// the chunk sizes, the failing read's number, where the companion's bytes start, then
// the bytes. Every other length of input is read as Unix text: LF ends a line, CR and
// Ctrl-Z are ordinary.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_platform.h"
#include "fuzz/fuzz_support.h"
#include "lib/lineloop.h"

namespace {

struct Expected {
    std::vector<std::string> lines;
    bool failed;  // after the lines, a failure instead of the end
};

// The bytes the reader is given before the failing read, read as the reader asks.
std::string delivered(const fuzzplat::Stream& s, unsigned long request, bool* fails) {
    unsigned long pos = 0;
    *fails = false;
    for (long k = 0;; ++k) {
        if (k == s.fail_at) {
            *fails = true;
            return s.bytes.substr(0, pos);
        }
        unsigned long take = s.bytes.size() - pos;
        if (take > request) take = request;
        if (!s.schedule.empty()) {
            unsigned long limit = s.schedule[static_cast<unsigned long>(k) % s.schedule.size()];
            if (limit != 0 && take > limit) take = limit;
        }
        if (take == 0 && pos == s.bytes.size()) return s.bytes;
        pos += take;
    }
}

// A line is given once its end has been read; what the failure cuts off is not.
Expected reference_split(const std::string& bytes, bool fails, bool unix_text) {
    Expected e{{}, false};
    std::string line;
    size_t i = 0;
    const size_t n = bytes.size();
    const char stop = unix_text ? 10 : 13;
    const auto ends_input = [&](size_t k) { return !unix_text && bytes[k] == 26; };
    for (;;) {
        if (i < n && ends_input(i)) return e;  // Ctrl-Z where a line would start
        if (i == n) {
            e.failed = fails;
            return e;
        }
        line.clear();
        while (i < n && bytes[i] != stop && !ends_input(i)) {
            if (line.size() < kTextMax) line += bytes[i];
            ++i;
        }
        if (i == n && fails) {
            e.failed = true;
            return e;
        }
        e.lines.push_back(line);
        if (i == n || ends_input(i)) return e;  // the last line needs no line end
        ++i;                                    // the CR, or the LF
        if (unix_text) continue;
        if (i == n && fails) {
            e.failed = true;  // whether a LF follows is never learnt
            return e;
        }
        if (i < n && bytes[i] == 10) ++i;
    }
}

void reset(LineReader& r, plat::Handle h, unsigned long chunk) {
    r.handle = h;
    r.pos = r.fill = 0;
    r.ended = r.failed = r.skip_lf = false;
    r.chunk = chunk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const unsigned flags = in.byte();
    std::vector<unsigned long> schedule;
    for (unsigned k = 0; k < (flags & 7); ++k) schedule.push_back(in.byte() * 2 + 1);
    const long fail_at = (flags & 8) != 0 ? static_cast<long>(in.byte() % 64) : -1;
    const bool fail_companion = (flags & 16) != 0;
    const unsigned long chunk = (flags & 32) != 0 ? 1 : 0;
    const bool with_companion = (flags & 64) != 0;
    // Lines shown where they lie (reader_next_view), every other one copied out.
    const bool shown = (flags & 128) != 0;
    // The speed paths, picked by the input's length so that every input keeps its meaning.
    allow_speed_path_set(static_cast<unsigned>(size % 3));
    const bool unix_text = size / 9 % 2 == 1;
    set_line_format(unix_text ? kUnixText : kDosText);
    const std::string line_end = unix_text ? "\n" : "\r\n";
    const size_t split = with_companion ? in.word() : 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string bytes = in.rest();

    fuzzplat::Stream main_stream{bytes, schedule, fail_companion ? -1 : fail_at};
    fuzzplat::Stream side_stream{"", schedule, fail_companion ? fail_at : -1};
    if (with_companion) {
        const size_t at = split < bytes.size() ? split : bytes.size();
        side_stream.bytes = bytes.substr(at);
        main_stream.bytes = bytes.substr(0, at);
    }
    fuzzplat::set_stdin(main_stream);
    fuzzplat::clear_files();
    fuzzplat::set_file("side", side_stream);

    LineReader& r = stdin_reader();
    reset(r, plat::kStdin, chunk);
    static CompanionReader side_reader, missing_reader;
    LineReader& c = side_reader.reader;
    if (with_companion) {
        expect(companion_open(side_reader, T("side")), "companion opens", input, "", "");
    }
    expect(!companion_open(missing_reader, T("none")), "a missing file is refused", input, "",
           "");

    bool main_fails, side_fails;
    const std::string main_bytes =
        delivered(main_stream, chunk != 0 ? chunk : plat::kStreamBuffer, &main_fails);
    const std::string side_bytes = delivered(side_stream, plat::kStreamBuffer, &side_fails);
    const Expected want = reference_split(main_bytes, main_fails, unix_text);
    const Expected side = reference_split(side_bytes, side_fails, unix_text);

    size_t got = 0, side_got = 0;
    bool side_failed = false;
    const bool taking = shown && !with_companion;
    const unsigned char cut = bytes.empty() ? 'a' : static_cast<unsigned char>(bytes[0]);
    // Or, by the length, with the first two bytes replaced by "XY" as TxSwap takes
    // them, or cut to their part after the first byte as TxRetain AFTER does (from it
    // where the second byte is odd).
    const unsigned mode = static_cast<unsigned>(size / 3 % 3);
    const bool swapping = mode == 1, retaining = mode == 2;
    const std::string sought = bytes.substr(0, 2), put = "XY";
    const bool included = bytes.size() > 1 && (bytes[1] & 1) != 0;
    for (;;) {
        unsigned long n;
        const unsigned char* buffered = taking ? reader_buffered(r, n) : nullptr;
        if (buffered != nullptr) {
            // The lines taken are the reference's next ones, whole and with their line ends.
            std::string out(n + 64, '\0');
            unsigned char* to = reinterpret_cast<unsigned char*>(&out[0]);
            const LineRun run = swapping    ? replace_lines(buffered, n, T(sought), T(put), to)
                                : retaining ? retain_after_lines(buffered, n, cut, included, to)
                                            : remove_char_lines(buffered, n, cut, to);
            const std::string used(reinterpret_cast<const char*>(buffered), run.used);
            std::string lines, kept;
            while (lines.size() < used.size() && got < want.lines.size()) {
                std::string line = want.lines[got];
                lines += line + line_end;
                if (swapping) {
                    for (size_t at = line.find(sought); !sought.empty() && at != std::string::npos;
                         at = line.find(sought, at + put.size())) {
                        line.replace(at, sought.size(), put);
                    }
                } else if (retaining) {
                    const size_t at = line.find(static_cast<char>(cut));
                    line = at == std::string::npos ? "" : line.substr(included ? at : at + 1);
                } else {
                    line.erase(std::remove(line.begin(), line.end(), static_cast<char>(cut)), line.end());
                }
                kept += line + line_end;
                ++got;
            }
            expect_equal(used, lines, "lines taken at once", input);
            expect_equal(out.substr(0, run.written), kept, "lines taken at once, their results", input);
            reader_taken(r, run.used);
        }
        Text255 spare;
        ReadResult result;
        const Text255& line = shown && got % 2 == 0 ? *reader_next_view(r, spare, result)
                                                    : (result = reader_next(r, spare), spare);
        if (result != ReadResult::Line) {
            expect_equal(static_cast<long>(got), static_cast<long>(want.lines.size()),
                         "number of lines", input);
            expect((result == ReadResult::Failed) == want.failed, "failure or end", input,
                   result == ReadResult::Failed ? "failed" : "end",
                   want.failed ? "failed" : "end");
            break;
        }
        expect(got < want.lines.size(), "a line beyond the reference's", input, S(line), "");
        expect_equal(S(line), want.lines[got], "line", input);
        ++got;
        if (with_companion && !side_failed) {
            // Once at its end the companion gives the empty text for every line.
            Text255 cl;
            const ReadResult cr = reader_next(c, cl);
            if (cr == ReadResult::Failed) {
                expect(side.failed && side_got == side.lines.size(), "companion failure", input,
                       "failed", "line or end");
                side_failed = true;
            } else if (cr == ReadResult::End) {
                expect(side_got == side.lines.size() && !side.failed, "companion end", input,
                       "end", "line or failure");
            } else {
                expect(side_got < side.lines.size(), "companion line beyond the reference's",
                       input, S(cl), "");
                expect_equal(S(cl), side.lines[side_got], "companion line", input);
                ++side_got;
            }
        }
    }
    // At the end the end stays: no further read is made or needed.
    if (!want.failed) {
        Text255 line;
        expect(reader_next(r, line) == ReadResult::End, "the end stays", input, "", "");
    }
    if (with_companion) reader_close(c);
    return 0;
}
