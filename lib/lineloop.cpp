#include "lineloop.h"

namespace {

PLAT_UNCLEARED(stdin) unsigned char g_stdin_buffer[kReaderLead + kReaderRoom];
LineReader g_stdin = {plat::kStdin, 0, 0, false, false, false, g_stdin_buffer + kReaderLead, 0};

// Makes sure unread bytes are in the buffer; false at the end or on a failed read.
bool fill_buffer(LineReader& r) {
    if (r.pos < r.fill) return true;
    if (r.ended || r.failed) return false;
    long n = plat::read(r.handle, r.buf, r.chunk != 0 ? r.chunk : plat::kStreamBuffer);
    r.pos = 0;
    r.fill = 0;
    if (n < 0) {
        r.failed = true;
        return false;
    }
    if (n == 0) {
        r.ended = true;
        return false;
    }
    r.fill = static_cast<unsigned long>(n);
    // A line's end behind the bytes read: the plain search for a line's end stops there
    // and needs no bound check (StopScan, x86/sse2.h).
    r.buf[r.fill] = line_format().line_stop;
    return true;
}

// Offset of the first byte in p[0..n) that ends a line or the input (CR or Ctrl-Z;
// LF in Unix text), or n; p lies in a reader's buffer, whose room behind its bytes
// lets the search read whole blocks.
unsigned long find_line_stop(const unsigned char* p, unsigned long n) {
    StopScan scan;
    scan_start(scan, p, 0, line_format().line_stop, line_format().input_stop);
    const unsigned long stop = scan_next(scan, n);
    return stop < n ? stop : n;
}

// Reads the rest of a line whose first byte is in the buffer and does not end the input.
bool read_started_line(LineReader& r, Text255& line) {
    for (;;) {
        if (!fill_buffer(r)) return !r.failed;  // the last line needs no line end
        const unsigned char* p = r.buf + r.pos;
        const unsigned long avail = r.fill - r.pos;
        const unsigned long stop = find_line_stop(p, avail);
        text_append(line, p, stop);  // a line of more than 255 characters keeps its first 255
        if (stop == avail) {
            r.pos = r.fill;
            continue;
        }
        if (p[stop] == line_format().line_stop) {
            r.pos += stop + 1;
            r.skip_lf = line_format().dos;
        } else {
            r.pos += stop;  // Ctrl-Z: the input ends here
            r.ended = true;
        }
        return true;
    }
}

// Everything but the common case: a line across the buffer's end, a long line,
// Ctrl-Z, the end of input.
[[gnu::noinline]] ReadResult read_line_slowly(LineReader& r, Text255& line) {
    line.len = 0;
    if (reader_at_end(r)) return r.failed ? ReadResult::Failed : ReadResult::End;
    return read_started_line(r, line) ? ReadResult::Line : ReadResult::Failed;
}

// The end test and the next line: a line that lies wholly in the buffer is shown
// where it lies (its length written over the byte before it, which is read already),
// valid until the next read; any other is read into spare. got tells which of line,
// end or failure it is.
const Text255* reader_next_view(LineReader& r, Text255& spare, ReadResult& got) {
    unsigned long pos = r.pos;
    if (r.skip_lf && pos < r.fill && r.buf[pos] == kLf) ++pos;
    if (pos < r.fill && !r.ended) {
        unsigned char* p = r.buf + pos;
        const unsigned long avail = r.fill - pos;
        const unsigned long stop = find_line_stop(p, avail < kTextMax + 1 ? avail : kTextMax + 1);
        if (stop < avail && stop <= kTextMax && p[stop] == line_format().line_stop) {
            p[-1] = static_cast<unsigned char>(stop);
            r.pos = pos + stop + 1;
            r.skip_lf = line_format().dos;
            got = ReadResult::Line;
            return reinterpret_cast<const Text255*>(p - 1);
        }
    }
    got = read_line_slowly(r, spare);
    return &spare;
}

}  // namespace

LineReader& stdin_reader() { return g_stdin; }

bool companion_open(CompanionReader& c, const Text255& name) {
    c.reader.buf = c.buf + kReaderLead;
    c.reader.chunk = 0;
    return reader_open(c.reader, name);
}

bool reader_open(LineReader& r, const Text255& name) {
    r.handle = plat::open_read(name.ch, name.len);
    r.pos = r.fill = 0;
    r.ended = r.handle == plat::kNoHandle;
    r.failed = false;
    r.skip_lf = false;
    return r.handle != plat::kNoHandle;
}

void reader_close(LineReader& r) {
    if (r.handle != plat::kNoHandle) plat::close(r.handle);
    r.handle = plat::kNoHandle;
    r.ended = true;
}

bool reader_at_end(LineReader& r) {
    for (;;) {
        if (!fill_buffer(r)) return true;
        unsigned char c = r.buf[r.pos];
        if (r.skip_lf) {
            r.skip_lf = false;
            if (c == kLf) {
                ++r.pos;
                continue;
            }
        }
        if (c == kCtrlZ && line_format().dos) r.ended = true;
        return r.ended;
    }
}

void reader_take_line_end(LineReader& r) {
    if (r.skip_lf && fill_buffer(r) && r.buf[r.pos] == kLf) ++r.pos;
    r.skip_lf = false;
}

ReadResult reader_next(LineReader& r, Text255& line) {
    ReadResult got;
    const Text255* shown = reader_next_view(r, line, got);
    if (shown != &line) {
        line.len = shown->len;
        copy_text_bytes(line.ch, shown->ch, shown->len);
    }
    return got;
}

void loop_open(LoopFiles& f) {
    for (unsigned i = 0; i < 2; ++i) {
        f.spare[i].text.len = 0;
        f.lines.line[i] = &f.spare[i].text;
        f.scanning[i] = false;
    }
    for (unsigned i = 0; i < f.n; ++i) {
        if (!companion_open(f.readers[i], f.files[i].name)) exit_with_error(f.files[i].code);
    }
}

void loop_companion_slowly(LoopFiles& f, unsigned i) {
    // A companion file at its end stands for the empty text.
    LineReader& r = f.readers[i].reader;
    ReadResult got;
    f.lines.line[i] = reader_next_view(r, f.spare[i].text, got);
    if (got == ReadResult::Failed) exit_with_error(f.files[i].code);
    // The lines behind this one are found a block at a time again.
    // The LF of a line that ended at CR is passed over here, where it is in the buffer.
    f.scanning[i] = r.pos < r.fill && !r.ended;
    if (f.scanning[i]) {
        if (r.skip_lf && r.buf[r.pos] == kLf) ++r.pos;
        r.skip_lf = false;
        scan_start(f.scan[i], r.buf, r.pos, line_format().line_stop, line_format().input_stop);
    }
}

void loop_companions(LoopFiles& f, OutPlace* o) {
    for (unsigned i = 0; i < f.n; ++i) {
        if (take_buffered_companion(f, i)) continue;
        if (o != nullptr) settle_out(*o);
        loop_companion_slowly(f, i);
    }
}

void loop_companions_left(LoopFiles& f, unsigned left) {
    for (unsigned i = 0; i < f.n; ++i) {
        if ((left >> i & 1) != 0) loop_companion_slowly(f, i);
    }
}

const Text255* loop_next(LoopFiles& f, LoopText& spare) {
    ReadResult got;
    const Text255* line = reader_next_view(stdin_reader(), spare.text, got);
    if (got == ReadResult::End) return nullptr;
    if (got == ReadResult::Failed) exit_with_error(kReadError);
    loop_companions(f, nullptr);
    return line;
}

unsigned char* loop_out_place(unsigned long& room) {
    unsigned char* out = out_run_place(room, kLoopOutReserve);
    if (out_failed()) exit_with_error(kWriteError);
    return out;
}

void loop_close(LoopFiles& f) {
    for (unsigned i = 0; i < f.n; ++i) reader_close(f.readers[i].reader);
}
