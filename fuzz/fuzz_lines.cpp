// The line reader fed arbitrary bytes in arbitrary chunks, against a plain reference
// splitter: CR or CR LF ends a line, a lone LF is ordinary, Ctrl-Z or the end ends the
// input, a line keeps its first 255 characters. Standard input and a companion file
// are read in step, as the line loop reads them; a read can fail, and the reader may
// take one byte a read, as TxAssign does on a pipe.
//
// Input: a flags byte (bits 0-2: number of chunk sizes; bit 3: a read fails; bit 4:
// the failing read is the companion's; bit 5: one byte a read; bit 6: a companion
// file; bit 7: the lines go through the line loop instead: with a companion file, each
// its companion line, a bar and itself, a failing read ending the run with the results
// before it written; without one and without a failing read, as they are, without the
// first byte of the bytes as TxWipe ALL takes them, or with their first two replaced
// as TxSwap does, by two bytes, by the first of them or by a longer text made of them,
// the last three in runs of whole lines where they qualify), the chunk sizes, the failing read's number, where the
// companion's bytes start, then the bytes. Every other length of input is read as
// Unix text: LF ends a line, CR and Ctrl-Z are ordinary.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_platform.h"
#include "fuzz/fuzz_support.h"
#include "lib/lineloop.h"
#include "lib/x86/gate.h"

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

// The transforms the line loop is run with: the line as it is, without a byte, or with
// a text overwritten; the last two take runs of lines where their rule allows it.
struct AsIs {
    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        unsigned len = 0;
        put_text_from(dst, len, line.text);
        return len;
    }
};

struct Without {
    unsigned char c;
    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return remove_char_into(dst, line.text, c);
    }
    unsigned runs() const { return is_line_end_byte(c) ? 0 : 1; }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        return remove_char_bytes(out, in, n, n + 64, c);
    }
};

struct Replaced {
    Text255 sought, put;
    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return replace_into(dst, line.text, line.text, sought, put);
    }
    // As TxSwap takes its runs: a longer replacement only where vectors search.
    unsigned runs() const {
        if (sought.len == 0 || holds_line_end_byte(sought)) return 0;
        if (kVectors) return run_growth(sought, put);
        return put.len <= sought.len ? 1 : 0;
    }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        if constexpr (kVectors) {
            const LineFormat& format = line_format();
            return replace_lines_bytes(out, in, n, sought, put, false, overlaps_itself(sought),
                                       format.line_stop, format.end_length);
        }
        return replace_shorter_bytes(out, in, n, sought, put);
    }
};

struct Overwritten {
    Text255 sought, put;
    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return replace_into(dst, line.text, line.text, sought, put);
    }
    unsigned runs() const {
        return sought.len > 0 && sought.len <= 16 && !holds_line_end_byte(sought) && !overlaps_itself(sought)
                   ? 1
                   : 0;
    }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        overwrite_bytes(out, in, n, sought, put);
        return n;
    }
};

// A text put in at the third character (behind the line where it is shorter), in runs
// a line at a time where vectors find the runs' lines, as TxPut takes them.
struct Inserted {
    Text255 put;
    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        const unsigned head = line.text.len < 2 ? line.text.len : 2;
        unsigned len = 0;
        put_run(dst, len, line.text.ch, head, kTextMax);
        put_text_from(dst, len, put);
        put_text_from(dst, len, line.text, head);
        return len;
    }
    unsigned runs() const {
        const unsigned e = line_format().end_length;
        return kVectors ? 1 + (put.len + e - 1) / e : 0;
    }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        return run_lines(in, n, out, [&](const unsigned char* line, unsigned len, unsigned char* to) {
            const unsigned head = len < 2 ? len : 2;
            copy_blocks(to, line, head);
            copy_blocks(to + head, put.ch, put.len);
            copy_blocks(to + head + put.len, line + head, len - head);
            return len + put.len < kTextMax ? len + put.len : kTextMax;
        });
    }
};

// The companion line, a bar and the line, as much as 255 characters hold.
struct Paired {
    unsigned operator()(LineView line, const CompanionLines& companion, unsigned char* dst) const {
        const Text255& c = companion[0];
        unsigned len = 0;
        put_text_from(dst, len, c);
        if (len < kTextMax) dst[len++] = '|';
        put_run(dst, len, line.text.ch, line.text.len, kTextMax);
        return len;
    }
};

void run_paired(void*) {
    const Companion file = {T("side"), kFileError};
    line_loop<1>(&file, 1, Paired{});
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
    // Through the line loop rather than the reader alone.
    const bool shown = (flags & 128) != 0;
    // The instruction sets, picked by the input's length so that every input keeps its meaning.
    allow_instruction_set_choice(static_cast<unsigned>(size % 4));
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

    if (shown && with_companion) {
        // Through the line loop: for each line its companion line (the empty text once
        // the file has ended), until a read fails; the results before stand written.
        std::string want_out;
        int want_code = 0;
        for (size_t i = 0;; ++i) {
            if (i == want.lines.size()) {
                want_code = want.failed ? static_cast<int>(kReadError) : 0;
                break;
            }
            if (i >= side.lines.size() && side.failed) {
                want_code = static_cast<int>(kFileError);
                break;
            }
            const std::string pair = (i < side.lines.size() ? side.lines[i] : "") + "|" + want.lines[i];
            want_out += pair.substr(0, kTextMax) + line_end;
        }
        fuzzplat::take_stdout();
        int code = 0;
        if (fuzzplat::run_to_exit(run_paired, nullptr, &code)) out_flush();
        expect_equal(fuzzplat::take_stdout(), want_out, "the line loop's output with a companion", input);
        expect_equal(static_cast<long>(code), static_cast<long>(want_code), "the exit code", input);
        allow_instruction_sets(kEveryInstructionSet);
        return 0;
    }
    if (shown && !with_companion && fail_at < 0) {
        // Through the line loop: each line's result and CR LF, as the reference says.
        const unsigned mode = static_cast<unsigned>(size / 3 % 5);
        const unsigned char cut = bytes.empty() ? 'a' : static_cast<unsigned char>(bytes[0]);
        const std::string sought = bytes.substr(0, 2);
        // Mode 3 replaces by a shorter text, or (every other size) by a longer one,
        // which grows lines past 255 characters where the search text is frequent.
        const std::string put =
            mode != 3                ? std::string("XY").substr(0, sought.size())
            : size / 12 % 2 == 0 ? sought.substr(0, sought.size() / 2)
                                   : sought + "Z" + sought;
        std::string want_out;
        for (std::string line : want.lines) {
            if (mode == 1) {
                line.erase(std::remove(line.begin(), line.end(), static_cast<char>(cut)),
                           line.end());
            } else if (mode == 4) {
                line = (line.substr(0, 2) + "XY" + line.substr(line.size() < 2 ? line.size() : 2)).substr(0, kTextMax);
            } else if (mode >= 2) {
                for (size_t at = line.find(sought); !sought.empty() && at != std::string::npos;
                     at = line.find(sought, at + put.size())) {
                    line.replace(at, sought.size(), put);
                }
                line = line.substr(0, kTextMax);
            }
            want_out += line + line_end;
        }
        fuzzplat::take_stdout();
        if (mode == 0) line_loop(nullptr, 0, AsIs{});
        if (mode == 1) line_loop(nullptr, 0, Without{cut});
        if (mode == 2) line_loop(nullptr, 0, Overwritten{T(sought), T(put)});
        if (mode == 3) line_loop(nullptr, 0, Replaced{T(sought), T(put)});
        if (mode == 4) line_loop(nullptr, 0, Inserted{T("XY")});
        out_flush();
        expect_equal(fuzzplat::take_stdout(), want_out, "the line loop's output", input);
        allow_instruction_sets(kEveryInstructionSet);
        return 0;
    }

    size_t got = 0, side_got = 0;
    bool side_failed = false;
    for (;;) {
        Text255 line;
        const ReadResult result = reader_next(r, line);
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
    allow_instruction_sets(kEveryInstructionSet);
    return 0;
}
