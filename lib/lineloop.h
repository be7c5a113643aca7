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
//   line_loop(banner, nullptr, 0, [&](const Text255& line, const Text255*) {
//       return upper_text(line);
//   });
#pragma once

#include "../platform/platform.h"
#include "frame.h"
#include "strings.h"

struct LineReader {
    plat::Handle handle;
    unsigned long pos;   // next unread byte in buf
    unsigned long fill;  // bytes held in buf
    bool ended;          // physical end or Ctrl-Z seen
    bool failed;         // a read of the handle failed
    bool skip_lf;        // the last line ended at CR: a LF that follows belongs to it
    unsigned char* buf;  // kStreamBuffer bytes
    // The most bytes one read asks for; 0 for a whole buffer. 1 makes a reader that
    // never reads beyond the line it takes, for input shared with later programs.
    unsigned long chunk;
};

// The room of a reader's buffer: the stream's bytes and a text's worth behind them,
// so that a line that lies wholly in the buffer can be copied as one fixed-size block;
// the first byte behind the bytes read holds a CR, which ends a search for a line end.
constexpr unsigned long kReaderRoom = plat::kStreamBuffer + sizeof(Text255);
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

// The end test and, unless at the end, the next line (its first 255 characters).
enum class ReadResult { Line, End, Failed };
ReadResult reader_next(LineReader& r, Text255& line);
// The same, without copying a line that lies wholly in the buffer: the text returned
// is that line where it lies (its length written over the byte before it, which is
// read already), valid until the next read; any other line is read into spare and
// spare returned. got tells which of line, end or failure it is.
const Text255* reader_next_view(LineReader& r, Text255& spare, ReadResult& got);

// Whole lines taken at once, for a filter whose work on a line can be done on the
// bytes of many: reader_buffered gives the bytes buffered from the start of the next
// line (n of them; nullptr when none are or the input has ended), and
// reader_taken(r, used) moves past the used ones, which end behind a line's line end.
const unsigned char* reader_buffered(LineReader& r, unsigned long& n);
void reader_taken(LineReader& r, unsigned long used);

// What taking whole lines did: the input bytes taken, whole lines each with its line
// end, and the bytes written for them, line ends included.
struct LineRun {
    unsigned long used;
    unsigned long written;
};

// The lines at the start of in[0..n) written to out without the character c, each
// followed by its line end, as the line loop writes them line by line. It takes only
// lines that end in CR LF, hold no Ctrl-Z and have at most 255 characters (in Unix
// text: lines that end in LF and have at most 255 characters), and may stop before
// any line (so that it takes none where c is CR, LF or Ctrl-Z, or where the processor
// has 16-byte vectors but lacks the speed path: there lines go one by one; a processor
// without vectors takes every such line of DOS text, one after the other, and none of
// Unix text). It writes at most as many bytes as it takes, and up to 64 beyond those
// it keeps (without vectors, at most n in all); it reads no byte past in + n.
LineRun remove_char_lines(const unsigned char* in, unsigned long n, unsigned char c,
                          unsigned char* out);

// The same with every occurrence of sought replaced by replace, left to right, as
// replace_into does in each line: it takes lines only where sought has 1 or more bytes
// and holds no CR, LF or Ctrl-Z and replace is no longer than sought; with the speed
// path, only where replace has the length of sought, and sought has 1 to 8 bytes and
// cannot overlap itself. It writes at most as many bytes as it takes. With ignore_case,
// sought is upper-cased already and found in the lines without regard to case, as
// replace_into finds it in their upper-cased copies; only without vectors.
LineRun replace_lines(const unsigned char* in, unsigned long n, const Text255& sought,
                      const Text255& replace, unsigned char* out, bool ignore_case = false);

// The same with each line cut to its part behind the first occurrence of the
// character sep (from it, when included), or to nothing where it holds none, as
// TxRetain AFTER does; it takes lines only where sep is not CR, LF or Ctrl-Z.
LineRun retain_after_lines(const unsigned char* in, unsigned long n, unsigned char sep,
                           bool included, unsigned char* out);

// A companion file of a filter: the file's name and the code that its failures end with.
struct Companion {
    Text255 name;
    unsigned code;
};

// Opens the companion files in order through readers, ending with a file's code when
// it cannot be opened.
void loop_open(const Companion* files, unsigned n, const Text255& banner, CompanionReader* readers);
// Reads the next input line (shown where it lies, or read into spare) and each
// companion line (the empty text once a file has ended); nullptr at the end of input.
// Failures end with code 3 or the file's code.
const Text255* loop_next(const Companion* files, unsigned n, const Text255& banner, Text255& spare,
                         Text255* companion_lines, CompanionReader* readers);
// Writes one result line, ending with code 4 when standard output failed.
void loop_write(const Text255& result, const Text255& banner);
// Writes the n bytes at p as one result line, ending with code 4 when standard output
// failed.
void loop_write_bytes(const unsigned char* p, unsigned long n, const Text255& banner);
void loop_close(unsigned n, CompanionReader* readers);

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

// The line loop: for every input line, result = transform(line, companion_lines),
// written followed by the line end. Returns at the end of input; the caller then ends the
// program. transform may keep state between lines. MaxFiles is the most companion
// files the filter takes (0 to 2): it holds a reader for each of them.
template <unsigned MaxFiles = 0, class Transform>
void line_loop(const Text255& banner, const Companion* files, unsigned n, Transform&& transform) {
    Text255 line;
    Text255 companion_lines[2];
    CompanionReader* readers = loop_readers<MaxFiles>(n);
    loop_open(files, n, banner, readers);
    while (const Text255* in = loop_next(files, n, banner, line, companion_lines, readers)) {
        loop_write(transform(*in, static_cast<const Text255*>(companion_lines)), banner);
    }
    loop_close(n, readers);
}

// Writes one result line made by write(dst), which writes it (at most 255 characters)
// to dst and returns its length: in place in the output buffer where it has room
// (dst then has room for 255 bytes and kPlaceSlack behind them), otherwise through a
// local buffer; ends with code 4 when standard output failed.
template <class Write>
void loop_write_placed(const Text255& banner, Write&& write) {
    if (unsigned char* dst = out_line_place()) {
        out_line_placed(write(dst));
    } else {
        unsigned char result[kTextMax + kPlaceSlack];
        loop_write_bytes(result, write(result), banner);
    }
}

// The line loop for a filter that writes its result in place:
// transform(line, companion_lines, dst) writes the result line (at most 255
// characters) to dst and returns its length; dst has room for 255 bytes and
// kPlaceSlack behind them. The result goes straight into the output buffer where it
// has room, so it is not copied again.
template <unsigned MaxFiles = 0, class Transform>
void line_loop_in_place(const Text255& banner, const Companion* files, unsigned n,
                        Transform&& transform) {
    Text255 line;
    Text255 companion_lines[2];
    CompanionReader* readers = loop_readers<MaxFiles>(n);
    loop_open(files, n, banner, readers);
    while (const Text255* line_in = loop_next(files, n, banner, line, companion_lines, readers)) {
        const Text255* companions = companion_lines;
        loop_write_placed(banner, [&](unsigned char* dst) { return transform(*line_in, companions, dst); });
    }
    loop_close(n, readers);
}

// The line loop for a filter without companion files that writes its result in place
// (transform(line, dst), as in line_loop_in_place) and can also take whole lines at
// once: before each line is read, take(in, n, out) may take whole lines from the start
// of in[0..n), the buffered input, writing their results to out with their line ends,
// byte for byte as transform would, at most as many bytes as it takes, and returns the
// LineRun. The lines taken all fit in place, so the output goes out in the same
// writes as line by line, and the input is read the same.
template <class Transform, class Take>
void line_loop_taking(const Text255& banner, Transform&& transform, Take&& take) {
    Text255 spare;
    LineReader& r = stdin_reader();
    unsigned wait = 0;  // lines to read one by one before taking lines at once again
    while (true) {
        unsigned long n;
        if (wait > 0) {
            --wait;
        } else if (const unsigned char* in = reader_buffered(r, n)) {
            unsigned long room;
            unsigned char* out = out_run_place(room);
            if (n > room) n = room;
            const LineRun run = take(in, n, out);
            reader_taken(r, run.used);
            out_run_placed(run.written);
            // Plenty of input and none taken: the next line is not one take can take (too
            // long, ended by CR alone, holding Ctrl-Z), nor may be those that follow.
            if (run.used == 0 && n > 2 * kTextMax) wait = 16;
        }
        const Text255* line = loop_next(nullptr, 0, banner, spare, nullptr, nullptr);
        if (line == nullptr) break;
        loop_write_placed(banner, [&](unsigned char* dst) { return transform(*line, dst); });
    }
}
