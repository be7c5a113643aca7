// Reading text lines and the line loop that every filter runs.
//
// Line format, for standard input and companion files alike: a line ends at CR, a
// LF right after the CR belongs to the line end, a lone LF is an ordinary character,
// Ctrl-Z or the physical end ends the input, the last line needs no line end, and a
// line is cut to its first 255 characters (the rest up to its line end is skipped).
// In Unix text (line_format(), frame.h) a line ends at LF, and CR and Ctrl-Z are
// ordinary characters; the rest holds alike.
// Streams are read through large buffers; nothing here writes or exits except the
// loop, which ends failures through exit_with_error with the codes 3 to 7.
//
// A filter gives the loop its transform, which writes the result of one line into a
// result room and returns its length; the loop writes the line end behind it:
//
//   line_loop(nullptr, 0, [&](LineView line, const Text255*, unsigned char* dst) {
//       return remove_char_into(dst, line.text, '-');
//   });
#pragma once

#include "../platform/platform.h"
#include "frame.h"
#include "strings.h"
#include "x86/kernels.h"

constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;
constexpr unsigned char kCtrlZ = 26;

// True for a byte that stands in a line end of the format in use (CR or LF; LF in Unix
// text). A rule that never removes or matches such a byte cannot change where lines
// end (see line_loop's runs).
inline bool is_line_end_byte(unsigned char c) { return c == kLf || (line_format().dos && c == kCr); }
// True for a text that holds such a byte: an occurrence of it could pass a line end.
inline bool holds_line_end_byte(const Text255& t) {
    for (unsigned i = 0; i < t.len; ++i) {
        if (is_line_end_byte(t.ch[i])) return true;
    }
    return false;
}

struct LineReader {
    plat::Handle handle;
    unsigned long pos;   // next unread byte in buf
    unsigned long fill;  // bytes held in buf
    bool ended;          // physical end or Ctrl-Z seen
    bool failed;         // a read of the handle failed
    bool skip_lf;        // the last line ended at CR: a LF that follows belongs to it
    unsigned char*
        buf;  // kStreamBuffer bytes, kReaderLead before and the rest of kReaderRoom behind
    // The most bytes one read asks for; 0 for a whole buffer. 1 makes a reader that
    // never reads beyond the line it takes, for input shared with later programs.
    unsigned long chunk;
};

// The bytes behind the storage of each line that the loop hands to a transform (as a
// text's storage where it lies in a reader's buffer, or in a text of the loop's own)
// that may be read, never written: a piece of the line may be copied in 16-byte
// blocks (BlockCopy, strings.h), which read up to 15 bytes past it.
constexpr unsigned long kLineReadBehind = 16;
// A text of the loop's own, for a line that does not lie whole in a buffer, with the
// bytes that may be read behind it.
struct LoopText {
    Text255 text;
    unsigned char behind[kLineReadBehind];
};
// The room of a reader's buffer: the stream's bytes and a text's worth behind them,
// so that a line that lies wholly in the buffer can be read as a text's storage and
// the buffer searched in whole blocks, and the bytes behind that storage.
constexpr unsigned long kReaderRoom = plat::kStreamBuffer + sizeof(Text255) + kLineReadBehind;
// One byte in front of a reader's buffer: the length of a line that starts at its
// first byte, when the line is shown as a text where it lies.
constexpr unsigned long kReaderLead = 1;

// A companion file's reader with its own buffer. A filter holds one for each companion
// file it can take (line_loop's MaxFiles), so that a program without companion files
// holds no buffer for them.
struct CompanionReader {
    LineReader reader;
    unsigned char buf[kReaderLead + kReaderRoom];
};

// Standard input.
LineReader& stdin_reader();

// Opens the file named by name for reading through c's own buffer; false when it
// cannot be opened.
bool companion_open(CompanionReader& c, const Text255& name);
bool reader_open(LineReader& r, const Text255& name);
void reader_close(LineReader& r);

// True at the end of input. A failed read shows in r.failed.
bool reader_at_end(LineReader& r);

// Takes a LF that directly follows the CR of the last line read, reading no further;
// for a program that leaves the rest of its input to the next one.
void reader_take_line_end(LineReader& r);

// The end test and, unless at the end, the next line (its first 255 characters),
// copied into line.
enum class ReadResult { Line, End, Failed };
ReadResult reader_next(LineReader& r, Text255& line);

// One input line as the line loop hands it to a transform. text is the line where it
// lies: in the input buffer, its length written over the byte before it (a byte read
// already), or in a text of the loop's own when the line does not lie whole in the
// buffer. It is valid only during the call it is handed to, as the next line read
// overwrites it; a transform that needs it later keeps a copy. kLineReadBehind bytes
// behind its storage may be read.
struct LineView {
    const Text255& text;
};

// The current line of each companion file as the loop hands them to a transform:
// companion[i] is the line of file i in parameter order, the empty text once the file
// has ended. Like a LineView, each is valid only during that call, and the bytes
// behind its storage may be read.
struct CompanionLines {
    const Text255* line[2];
    const Text255& operator[](unsigned i) const { return *line[i]; }
};

// A companion file of a filter: the file's name and the code that its failures end with.
struct Companion {
    Text255 name;
    unsigned code;
};

// ---- The line loop ---------------------------------------------------------------
//
// line_loop<MaxFiles>(files, n, transform): for every input line, in order, the
// current line of each of the n companion files (the empty text once a file has
// ended) is read, and
//     transform(LineView line, const CompanionLines& companion, unsigned char* dst)
// writes the result line (at most 255 characters) into dst, a result room, and
// returns its length; the loop writes it, straight in the output buffer, and the
// line end.
// transform may keep state between lines. MaxFiles is the most companion files the
// filter takes (0 to 2): it holds a reader for each of them. Returns at the end of
// input; the caller then ends the program.
//
// The loop finds the line stops of the buffered input a block at a time and hands
// each line that lies whole in the buffer where it lies; the rest (a line across the
// buffer's end, a line of more than 255 characters, Ctrl-Z, the end) go through the
// reader one at a time, and the result is the same.
//
// Runs: a transform whose rule cannot see or move a line end (it removes a byte that
// is not one, or replaces a text that holds none), or that takes the run's lines one
// at a time (run_lines, below), may also take runs of whole lines at once. It says so
// with two members, beside its own rules:
//     unsigned runs() const: 0 where the form of its parameters does not qualify, else
//         the most bytes of result for each byte of a run (1 for a rule that never
//         lengthens a line);
//     unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out):
//         in[0..n) is whole lines, each at most 255 characters and ended by CR LF
//         (by LF in Unix text), none holding Ctrl-Z; it writes their results, line
//         ends included, byte for byte as line by line, to out and returns how many
//         (at most n times runs()). 64 bytes past in + n may be read, and 64 past the
//         room of n times runs() at out written.
// Runs are taken only without companion files, where they pay (kRunsPayOff,
// x86/gate.h), and for a growth of at most kRunGrowthMost: each run must leave room
// for its worst growth, so a larger one makes runs of a few lines, which cost more
// than the lines one at a time on 250-character lines (measured with TxSwap of "a" by
// 32 to 255 bytes: at 32 a draw there, beyond it a loss).
constexpr unsigned kRunGrowthMost = 32;

// A transform's run() that takes the lines of the run one at a time, each found a
// block at a time: result(line, len, dst) writes the result of the len characters at
// line to dst and returns its length (at most 255); the line end is written behind it.
// It may read up to 64 bytes past a line's end and write up to 64 past its result's,
// as its line end and the next line's result cover them.
template <class Result>
[[gnu::always_inline]] inline unsigned long run_lines(const unsigned char* in, unsigned long n,
                                                      unsigned char* out, Result&& result) {
    const LineFormat& format = line_format();
    StopScan scan;
    scan_start(scan, in, 0, format.line_stop, format.line_stop);
    unsigned char* to = out;
    for (unsigned long start = 0; start < n;) {
        const unsigned long stop = scan_next(scan, n);
        const unsigned w = result(in + start, static_cast<unsigned>(stop - start), to);
        to[w] = format.end[0];
        to[w + 1] = format.end[1];
        to += w + format.end_length;
        start = stop + format.end_length;
    }
    return static_cast<unsigned long>(to - out);
}

// The least room the output buffer keeps behind what the loop may write in place: a
// line's result room and its CR LF, and what a run's kernel may write past its end.
constexpr unsigned long kLoopOutReserve = kResultRoom + 2 + 64;

// The companion files of a run of the loop: their names and codes, their readers, the
// current line of each and a text for each to be read into where it does not lie
// whole in the buffer.
struct LoopFiles {
    const Companion* files;
    unsigned n;
    CompanionReader* readers;
    CompanionLines lines;
    LoopText spare[2];
    // The line stops of each companion's buffer, found a block at a time from where
    // the loop last took a line there; scanning is false once the reader has read on,
    // and true only where the reader's position is a line's start in its buffer.
    StopScan scan[2];
    bool scanning[2];
};

// Opens the companion files in order through their readers, ending with a file's code
// when it cannot be opened.
void loop_open(LoopFiles& f);
// Reads the next input line (shown where it lies, or read into spare) and each
// companion line; nullptr at the end of input. Failures end with code 3 or the
// file's code.
const Text255* loop_next(LoopFiles& f, LoopText& spare);
// Reads companion i's line through its reader; a failure ends with the file's code.
void loop_companion_slowly(LoopFiles& f, unsigned i);
// The same for each companion whose bit is set in left (bit i: companion i), in
// parameter order.
[[gnu::cold]] void loop_companions_left(LoopFiles& f, unsigned left);

// Takes companion i's next line where it lies whole in the file's buffer, shown there;
// false where the reader has to read it.
[[gnu::always_inline]] inline bool take_buffered_companion(LoopFiles& f, unsigned i) {
    // While the lines are found here, the reader's position is the next line's start:
    // it has not ended, and no LF is left to pass over.
    if (!f.scanning[i]) return false;
    LineReader& r = f.readers[i].reader;
    const LineFormat& format = line_format();
    const unsigned long pos = r.pos;
    const unsigned long stop = scan_next(f.scan[i], r.fill);
    // In DOS text the byte behind the CR must be in the buffer, to tell its LF.
    if (stop + (format.dos ? 1 : 0) >= r.fill || stop - pos > kTextMax || r.buf[stop] != format.line_stop) {
        return false;
    }
    r.buf[pos - 1] = static_cast<unsigned char>(stop - pos);
    f.lines.line[i] = reinterpret_cast<const Text255*>(r.buf + pos - 1);
    r.pos = stop + 1 + (format.dos && r.buf[stop + 1] == kLf ? 1 : 0);
    return true;
}

// Reads each companion line: where it lies whole in the file's buffer it is shown
// there, the rest through the reader, settle() being called before a reader reads.
// MaxFiles: the most companion files there are. The lines a buffer holds are taken
// first, each file's alone and without a call, so that the loop around keeps its
// registers; taking a line from a buffer is seen nowhere, so the readers still read
// in parameter order.
template <unsigned MaxFiles, class Settle>
[[gnu::always_inline]] inline void read_companions(LoopFiles& f, Settle&& settle) {
    static_assert(MaxFiles <= 2);
    unsigned left = 0;
    if constexpr (MaxFiles >= 1) {
        if (f.n >= 1 && !take_buffered_companion(f, 0)) left |= 1;
    }
    if constexpr (MaxFiles >= 2) {
        if (f.n >= 2 && !take_buffered_companion(f, 1)) left |= 2;
    }
    if (left != 0) [[unlikely]] {
        settle();
        loop_companions_left(f, left);
    }
}
// Where the loop writes next in the output buffer and, in room, how many bytes it may
// write there and still keep kLoopOutReserve behind them; writes the buffer out first
// when it is too full, ending with code 4 when standard output failed.
unsigned char* loop_out_place(unsigned long& room);

// Where the buffered lines' results go: out, in the output buffer, with room bytes to
// write there, put of them written and not yet handed to the output.
struct OutPlace {
    unsigned char* out;
    unsigned long room;
    unsigned long put;
};
// Hands what was written to the output, so that it goes out before any report, and
// takes the place where the next result goes.
[[gnu::always_inline]] inline void settle_out(OutPlace& o) {
    out_run_placed(o.put);
    o.out = loop_out_place(o.room);
    o.put = 0;
}
// The same once more was written than the room holds.
[[gnu::always_inline]] inline void make_room(OutPlace& o) {
    if (o.put > o.room) settle_out(o);
}
// Reads each companion line as read_companions does, as a loop, for the lines the
// reader gives and for the plain paths, where it keeps the DOS images small; the
// results at o (none: nullptr) are handed to the output before a reader reads.
void loop_companions(LoopFiles& f, OutPlace* o);

void loop_close(LoopFiles& f);

// The readers of a filter that takes at most MaxFiles companion files (0 to 2), one
// for each, held for the whole run; n is cut to MaxFiles. None without companion files.
template <unsigned MaxFiles>
CompanionReader* loop_readers(unsigned& n) {
    static_assert(MaxFiles <= 2);
    if constexpr (MaxFiles > 0) {
        static CompanionReader own_readers[MaxFiles];
        if (n > MaxFiles) n = MaxFiles;
        return own_readers;
    } else {
        n = 0;
        return nullptr;
    }
}

// Whether a transform has the members of runs.
template <class Transform>
concept TakesRuns = requires(Transform& t, const unsigned char* in, unsigned char* out) {
    t.runs();
    t.run(in, 1ul, out);
};

// The line at buf + start, if it lies whole in the buffer (its CR before the last of
// the fill bytes, at most 255 characters before it, no Ctrl-Z): handed to transform
// where it lies and its result and CR LF written at o; returns the offset behind its
// line end, or start when it is left to the reader. The results before it go out
// before a companion file is read, since a failed read ends the run.
template <unsigned MaxFiles, class Transform>
[[gnu::always_inline]] inline unsigned long loop_one_line(unsigned char* buf, unsigned long start,
                                                          unsigned long stop, unsigned long fill,
                                                          const LineFormat& format, LoopFiles& f,
                                                          Transform& transform, OutPlace& o) {
    // Left to the reader: a line that runs past the buffer or, in DOS text, whose CR
    // is its last byte (the LF behind it is not known yet), a line of more than 255
    // characters, and Ctrl-Z.
    if (stop + (format.dos ? 1 : 0) >= fill || stop - start > kTextMax || buf[stop] != format.line_stop) {
        return start;
    }
    if (MaxFiles != 0 && f.n != 0) {
        if constexpr (kVectors) {
            read_companions<MaxFiles>(f, [&] { settle_out(o); });
        } else {
            loop_companions(f, &o);
        }
    }
    buf[start - 1] = static_cast<unsigned char>(stop - start);
    const unsigned long w =
        transform(LineView{*reinterpret_cast<const Text255*>(buf + start - 1)}, f.lines, o.out + o.put);
    o.out[o.put + w] = format.end[0];
    o.out[o.put + w + 1] = format.end[1];
    o.put += w + format.end_length;
    return stop + 1 + (format.dos && buf[stop + 1] == kLf ? 1 : 0);
}

// The lines that lie whole in r's buffer, from r.pos on, each handed to transform
// where it lies (or, with runs, taken a run at a time), their results written in
// place; stops before the first line it leaves to the reader.
template <unsigned MaxFiles, class Transform>
[[gnu::always_inline]] inline void loop_buffered_lines(LineReader& r, LoopFiles& f, Transform& transform,
                                                       [[maybe_unused]] unsigned runs) {
    unsigned long start = r.pos;
    if (r.skip_lf) {
        if (start >= r.fill) return;
        r.skip_lf = false;
        if (r.buf[start] == kLf) r.pos = ++start;
    }
    if (r.ended || start >= r.fill) return;
    unsigned char* const buf = r.buf;
    const unsigned long fill = r.fill;
    const LineFormat format = line_format();
    OutPlace o;
    o.out = loop_out_place(o.room);
    o.put = 0;
    if constexpr (TakesRuns<Transform>) {
        if (runs) {
            for (;;) {
                make_room(o);
                // A run of whole lines, as far as the output has room for its result;
                // where results may grow, the output is written out first once less
                // than half of the buffer is left, so that runs stay long.
                if (runs > 1 && o.room - o.put < plat::kStreamBuffer / 2) {
                    out_run_placed(o.put);
                    out_flush();
                    o.out = loop_out_place(o.room);
                    o.put = 0;
                }
                const unsigned long most = (o.room - o.put) / runs;
                const unsigned long limit = most < fill - start ? start + most : fill;
                const unsigned long end =
                    scan_run_fast(buf, start, limit, format.line_stop, format.dos, kCtrlZ, kTextMax);
                if (end > start) {
                    o.put += transform.run(buf + start, end - start, o.out + o.put);
                    start = end;
                    // A run cut short by the output's room goes on as the next run.
                    continue;
                }
                // A line that no run can take, on its own; runs are taken only
                // without companion files, so it has none to read.
                StopScan scan;
                scan_start(scan, buf, start, format.line_stop, format.input_stop);
                const unsigned long next =
                    loop_one_line<0>(buf, start, scan_next(scan, fill), fill, format, f, transform, o);
                if (next == start) break;
                start = next;
            }
            r.pos = start;
            out_run_placed(o.put);
            return;
        }
    }
    StopScan scan;
    scan_start(scan, buf, start, format.line_stop, format.input_stop);
    for (;;) {
        make_room(o);
        const unsigned long next =
            loop_one_line<MaxFiles>(buf, start, scan_next(scan, fill), fill, format, f, transform, o);
        if (next == start) break;
        start = next;
    }
    r.pos = start;
    out_run_placed(o.put);
}

template <unsigned MaxFiles = 0, class Transform>
void line_loop(const Companion* files, unsigned n, Transform&& transform) {
    LoopText spare;
    LoopFiles f;
    f.readers = loop_readers<MaxFiles>(n);
    f.files = files;
    f.n = n;
    loop_open(f);
    LineReader& r = stdin_reader();
    unsigned runs = 0;
    if constexpr (TakesRuns<Transform>) runs = kRunsPayOff && n == 0 ? transform.runs() : 0;
    if (runs > kRunGrowthMost) runs = 0;
    for (;;) {
        loop_buffered_lines<MaxFiles>(r, f, transform, runs);
        const Text255* line = loop_next(f, spare);
        if (line == nullptr) break;
        unsigned long room;
        unsigned char* dst = loop_out_place(room);
        const unsigned long w = transform(LineView{*line}, f.lines, dst);
        const LineFormat& format = line_format();
        dst[w] = format.end[0];
        dst[w + 1] = format.end[1];
        out_run_placed(w + format.end_length);
    }
    loop_close(f);
}
