#include "lineloop.h"

#include "lanes.h"
#include "pack.h"


namespace {

constexpr unsigned char kCr = 13;
constexpr unsigned char kLf = 10;
constexpr unsigned char kCtrlZ = 26;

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
    // A line end (CR; LF in Unix text) behind the bytes read, in the buffer's room,
    // ends the plain search for a line's stop: it needs no bound check.
    r.buf[r.fill] = line_format().line_stop;
    return true;
}

// Offset of the first byte that ends a line or the input (CR or Ctrl-Z; LF in Unix
// text) in the buffered bytes from p on, one byte at a time: the line end put behind
// the buffered bytes ends the search. Both lie below the blank.
[[gnu::always_inline]] inline unsigned long find_stop_bytewise(const unsigned char* p) {
    const unsigned char a = line_format().line_stop, b = line_format().input_stop;
    const unsigned char* q = p;
    for (;; ++q) {
        // Most bytes lie above Ctrl-Z: one compare each, four a step.
        while (q[0] > kCtrlZ && q[1] > kCtrlZ && q[2] > kCtrlZ && q[3] > kCtrlZ) q += 4;
        while (*q > kCtrlZ) ++q;
        if (*q == a || *q == b) return static_cast<unsigned long>(q - p);
    }
}

// Offset of the first byte in p[0..n) that ends a line or the input (CR or Ctrl-Z;
// LF in Unix text), or n; p[0..n) ends the buffered bytes.
unsigned long find_line_stop(const unsigned char* p, unsigned long n) {
    if (!have_speed_path(kVectorPath)) return find_stop_bytewise(p);
    const unsigned char a = line_format().line_stop, b = line_format().input_stop;
    unsigned long i = 0;
    for (; i + 16 <= n; i += 16) {
        unsigned hits = match_mask16(p + i, a, b);
        if (hits != 0) return i + lowest_bit(hits);
    }
    for (; i < n; ++i) {
        if (p[i] == a || p[i] == b) return i;
    }
    return n;
}

constexpr unsigned long kQuickPart = kTextMax + 1;  // a stop among these ends a line that fits

// Offset of the first line stop in p[0..n) when it lies among the first kQuickPart
// bytes; otherwise that many or n, whichever is less. Searched 32 bytes a step: the
// buffers' room behind their end makes the reads beyond n safe, and what they find
// there is not taken.
unsigned long find_quick_stop(const unsigned char* p, unsigned long n) {
    const unsigned char a = line_format().line_stop, b = line_format().input_stop;
    const unsigned long limit = n < kQuickPart ? n : kQuickPart;
    for (unsigned long i = 0; i < limit; i += 32) {
        const unsigned long hits = match_mask16(p + i, a, b) |
                                   static_cast<unsigned long>(match_mask16(p + i + 16, a, b)) << 16;
        if (hits != 0) {
            const unsigned long stop = i + lowest_bit_long(hits);
            return stop < limit ? stop : limit;
        }
    }
    return limit;
}

#if defined(__GNUC__) && defined(__SSE2__)
typedef char Bytes32 __attribute__((vector_size(32)));
typedef long long Words4 __attribute__((vector_size(32)));

// find_quick_stop with 32-byte vectors, for a processor that has them (AVX2).
[[gnu::target("avx2")]] unsigned long find_quick_stop_wide(const unsigned char* p, unsigned long n) {
    const char a = static_cast<char>(line_format().line_stop);
    const char b = static_cast<char>(line_format().input_stop);
    const unsigned long limit = n < kQuickPart ? n : kQuickPart;
    for (unsigned long i = 0; i < limit; i += 32) {
        Bytes32 v;
        copy_bytes(reinterpret_cast<unsigned char*>(&v), p + i, 32);
        const unsigned hits =
            static_cast<unsigned>(__builtin_ia32_pmovmskb256((v == a) | (v == b)));
        if (hits != 0) {
            const unsigned long stop = i + lowest_bit_long(hits);
            return stop < limit ? stop : limit;
        }
    }
    return limit;
}
#endif

// find_quick_stop on the widest vectors the processor has, or a byte at a time where
// it has none; p[0..n) ends the buffered bytes.
[[gnu::always_inline]] inline unsigned long quick_stop(const unsigned char* p, unsigned long n) {
#if defined(__GNUC__) && defined(__SSE2__)
    if (have_speed_path(kWideVectorPath)) return find_quick_stop_wide(p, n);
#endif
    if (have_speed_path(kVectorPath)) return find_quick_stop(p, n);
    const unsigned long stop = find_stop_bytewise(p);
    return stop < kQuickPart ? stop : kQuickPart;
}

// Reads the rest of a line whose first byte is in the buffer and does not end the input.
bool read_started_line(LineReader& r, Text255& line) {
    for (;;) {
        if (!fill_buffer(r)) return !r.failed;  // the last line needs no line end
        const unsigned char* p = r.buf + r.pos;
        unsigned long avail = r.fill - r.pos;
        unsigned long stop;
        if (line.len == 0) {
            stop = quick_stop(p, avail);
            line.len = static_cast<unsigned char>(stop < kTextMax ? stop : kTextMax);
            copy_text_bytes(line.ch, p, line.len);
            if (stop == kQuickPart) {
                // A line of more than 255 characters: skip to its stop.
                stop = kQuickPart + find_line_stop(p + kQuickPart, avail - kQuickPart);
            }
        } else {
            stop = find_line_stop(p, avail);
            text_append(line, p, stop);
        }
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

namespace {

// reader_next_view, made part of the line loop's own code where there are no vectors
// (the compiler decides elsewhere).
TX_INLINE_WITHOUT_VECTORS const Text255* next_view(LineReader& r, Text255& spare,
                                                       ReadResult& got) {
    unsigned long pos = r.pos;
    if (r.skip_lf && pos < r.fill && r.buf[pos] == kLf) ++pos;
    if (pos < r.fill && !r.ended) {
        unsigned char* p = r.buf + pos;
        const unsigned long avail = r.fill - pos;
        const unsigned long stop = quick_stop(p, avail);
        if (stop < avail && stop < kQuickPart && p[stop] == line_format().line_stop) {
            // The byte before the line is read already (the last line's end, or the
            // lead byte before the buffer): it becomes the length of the text.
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

const Text255* reader_next_view(LineReader& r, Text255& spare, ReadResult& got) {
    return next_view(r, spare, got);
}

const unsigned char* reader_buffered(LineReader& r, unsigned long& n) {
    if (r.ended || r.pos >= r.fill) return nullptr;
    if (r.skip_lf) {
        r.skip_lf = false;
        if (r.buf[r.pos] == kLf && ++r.pos == r.fill) return nullptr;
    }
    n = r.fill - r.pos;
    return r.buf + r.pos;
}

void reader_taken(LineReader& r, unsigned long used) { r.pos += used; }

namespace {

#if defined(__GNUC__) && defined(__SSE2__)
// One bit for each byte lane of two 32-byte compares, low's first.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned long long mask64(const Bytes32& low,
                                                                           const Bytes32& high) {
    const unsigned long long high_bits = static_cast<unsigned>(__builtin_ia32_pmovmskb256(high));
    return static_cast<unsigned>(__builtin_ia32_pmovmskb256(low)) | high_bits << 32;
}

// Whole lines taken at once, 64 bytes a step (AVX2). For the 64 bytes from in + i,
// held in low and high, with the bytes that end their lines in ends (each CR of a
// CR LF; each LF in Unix text), step(i, put, low, high, ends) writes their result at
// out + put and returns its length; step.written_before(start, i, put) gives how many
// bytes of the result, put of them written for in[0..i), are those of in[0..start),
// where a line starts. Behind is how many bytes past the 64 the step reads (at least
// 1: the one behind a CR).
template <unsigned long Behind, bool Unix, class Step>
[[gnu::target("avx2"), gnu::always_inline]] inline LineRun take_lines_wide(const unsigned char* in,
                                                                         unsigned long n,
                                                                         unsigned char* out,
                                                                         Step& step) {
    const char cr = static_cast<char>(kCr), lf = static_cast<char>(kLf);
    const char ctrl_z = static_cast<char>(kCtrlZ);
    unsigned long i = 0;      // the first of the next 64 bytes
    unsigned long put = 0;    // the bytes written for in[0..i)
    unsigned long start = 0;  // where the line under way starts
    for (; i + 64 + Behind <= n; i += 64) {
        Bytes32 low, high;  // the 64 bytes
        copy_bytes(reinterpret_cast<unsigned char*>(&low), in + i, 32);
        copy_bytes(reinterpret_cast<unsigned char*>(&high), in + i + 32, 32);
        unsigned long long ends;
        if constexpr (Unix) {
            // Every LF ends a line, and nothing else stops the taking but a long line.
            ends = mask64(low == lf, high == lf);
        } else {
            Bytes32 low_next, high_next;  // the 64 bytes from one further on
            copy_bytes(reinterpret_cast<unsigned char*>(&low_next), in + i + 1, 32);
            copy_bytes(reinterpret_cast<unsigned char*>(&high_next), in + i + 33, 32);
            const Bytes32 cr_low = low == cr, cr_high = high == cr;
            // A CR without a LF behind it, or Ctrl-Z: that line is left to the line loop.
            const Words4 stops = reinterpret_cast<Words4>((cr_low & ~(low_next == lf)) |
                                                          (cr_high & ~(high_next == lf)) |
                                                          (low == ctrl_z) | (high == ctrl_z));
            if (!__builtin_ia32_ptestz256(stops, stops)) break;
            ends = mask64(cr_low, cr_high);
        }
        // So is a line of more than 255 characters: the line under way, ending at the
        // first line end here, or running on past these 64 when they hold none.
        const unsigned long first = static_cast<unsigned long>(__builtin_ctzll(ends | 1ull << 63));
        if (i + first - start > kTextMax) break;
        put += step(i, put, low, high, ends);
        // The next line starts behind the last line end here (a CR's LF), if there is
        // one. A conditional move: a branch would be mispredicted at every other line.
        const unsigned long next =
            i + (Unix ? 64 : 65) - static_cast<unsigned long>(__builtin_clzll(ends | 1));
        __asm__("test %[ends], %[ends]\n\tcmovnz %[next], %[start]"
                : [start] "+r"(start)
                : [ends] "r"(ends), [next] "r"(next)
                : "cc");
    }
    if (start == 0) return {0, 0};
    // The lines before start are taken; what was written for the bytes from there to i
    // is not. With start at i + 1 (DOS text), the LF behind the last of the 64 bytes is
    // the line end's, not yet written.
    if (start > i) {
        out[put] = kLf;
        return {start, put + 1};
    }
    return {start, step.written_before(start, i, put)};
}

// The 64 bytes at in, held in low and high, written to out without those whose bit is
// set in gone, each 16 packed by the byte shuffle; returns how many are kept. Where
// none go (a rare character), they are copied as they are.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned long put_kept64(
    unsigned char* out, const unsigned char* in, const Bytes32& low, const Bytes32& high,
    unsigned long long gone) {
    if (gone == 0) {
        copy_bytes(out, reinterpret_cast<const unsigned char*>(&low), 32);
        copy_bytes(out + 32, reinterpret_cast<const unsigned char*>(&high), 32);
        return 64;
    }
    unsigned long n = 0;
    for (unsigned k = 0; k < 64; k += 16) {
        n += pack16_shuffle(out + n, in + k, static_cast<unsigned>(gone >> k & 0xFFFFu));
    }
    return n;
}

// Each 64 bytes without the character c.
struct RemoveStep {
    const unsigned char* in;
    unsigned char* out;
    char removed;

    [[gnu::target("avx2"), gnu::always_inline]] unsigned long operator()(
        unsigned long i, unsigned long put, const Bytes32& low, const Bytes32& high,
        unsigned long long) {
        return put_kept64(out + put, in + i, low, high, mask64(low == removed, high == removed));
    }
    unsigned long written_before(unsigned long start, unsigned long i, unsigned long put) const {
        for (unsigned long k = start; k < i; ++k) put -= in[k] != static_cast<unsigned char>(removed);
        return put;
    }
};

template <bool Unix>
[[gnu::target("avx2")]] LineRun remove_char_lines_wide(const unsigned char* in, unsigned long n,
                                                       unsigned char c, unsigned char* out) {
    RemoveStep step = {in, out, static_cast<char>(c)};
    return take_lines_wide<1, Unix>(in, n, out, step);
}

// Each 64 bytes with every occurrence of a search text of K bytes (K <= 8, not
// overlapping itself, holding no CR, LF or Ctrl-Z) overwritten by a replacement of
// the same length, as replace_into does in a line. An occurrence cannot pass a line
// end, so the lines taken are each replaced as the line loop would.
template <unsigned K>
struct ReplaceStep {
    const unsigned char* in;
    unsigned char* out;
    Bytes32 want[K];
    Bytes32 put[K];
    Bytes32 before;  // the starts of occurrences among the 32 bytes before

    [[gnu::target("avx2"), gnu::always_inline]] unsigned long operator()(
        unsigned long i, unsigned long, const Bytes32& low, const Bytes32& high,
        unsigned long long) {
        // Nothing moves: the result of in[i..] goes to out + i.
        half(i, low);
        half(i + 32, high);
        return 64;
    }
    [[gnu::target("avx2"), gnu::always_inline]] void half(unsigned long i, const Bytes32& bytes) {
        Bytes32 starts = ~Bytes32{};
        for (unsigned j = 0; j < K; ++j) {
            Bytes32 v;
            copy_bytes(reinterpret_cast<unsigned char*>(&v), in + i + j, 32);
            starts &= v == want[j];
        }
        Bytes32 result = bytes;
        put_lanes<0, K>(result, starts, before, put, Lanes32{});
        copy_bytes(out + i, reinterpret_cast<const unsigned char*>(&result), 32);
        before = starts;
    }
    unsigned long written_before(unsigned long start, unsigned long, unsigned long) const {
        return start;
    }
};

// Each 64 bytes with every line cut to its part behind the first occurrence of the
// character sep, or from it when included, or to nothing when it holds none; the line
// ends stay (a CR and its LF; a LF in Unix text).
template <bool Unix>
struct RetainStep {
    const unsigned char* in;
    unsigned char* out;
    char sep;
    bool included;
    bool seen = false;       // the line under way has passed its sep
    bool lf_first = false;   // the first of the next 64 bytes is the LF of a CR before them
    unsigned long line_out = 0;  // the bytes written before the line under way

    [[gnu::target("avx2,popcnt"), gnu::always_inline]] unsigned long operator()(
        unsigned long i, unsigned long put, const Bytes32& low, const Bytes32& high,
        unsigned long long line_ends) {
        const unsigned long long seps = mask64(low == sep, high == sep);
        auto from = [](unsigned at) { return at >= 64 ? 0 : ~0ull << at; };
        unsigned long long keep = 0;
        unsigned at = 0;  // where the line under way goes on among the 64
        if (lf_first) {
            keep = 1;
            at = 1;
            line_out = put + 1;
            lf_first = false;
        }
        unsigned long long ends = line_ends;
        for (;;) {
            const unsigned end = ends != 0 ? static_cast<unsigned>(__builtin_ctzll(ends)) : 64;
            const unsigned long long part = from(at) & ~from(end);
            if (seen) {
                keep |= part;
            } else if (const unsigned long long found = seps & part) {
                const unsigned first = static_cast<unsigned>(__builtin_ctzll(found));
                keep |= part & from(included ? first : first + 1);
                seen = true;
            }
            if (end == 64) break;
            // The line end stays; the next line starts behind it.
            keep |= 1ull << end;
            constexpr unsigned kLength = Unix ? 1 : 2;
            if constexpr (!Unix) {
                if (end == 63) {
                    lf_first = true;
                } else {
                    keep |= 1ull << (end + 1);
                }
            }
            line_out =
                put + static_cast<unsigned long>(__builtin_popcountll(keep & ~from(end + kLength)));
            seen = false;
            at = end + kLength;
            ends &= ends - 1;
        }
        return put_kept64(out + put, in + i, low, high, ~keep);
    }
    unsigned long written_before(unsigned long, unsigned long, unsigned long) const {
        return line_out;
    }
};

template <bool Unix>
[[gnu::target("avx2,popcnt")]] LineRun retain_after_lines_wide(const unsigned char* in,
                                                               unsigned long n, unsigned char sep,
                                                               bool included, unsigned char* out) {
    RetainStep<Unix> step = {in, out, static_cast<char>(sep), included};
    return take_lines_wide<1, Unix>(in, n, out, step);
}

template <unsigned K, bool Unix>
[[gnu::target("avx2")]] LineRun replace_lines_wide(const unsigned char* in, unsigned long n,
                                                   const Text255& sought, const Text255& replace,
                                                   unsigned char* out) {
    ReplaceStep<K> step;
    step.in = in;
    step.out = out;
    for (unsigned j = 0; j < K; ++j) {
        step.want[j] = Bytes32{} + static_cast<char>(sought.ch[j]);
        step.put[j] = Bytes32{} + static_cast<char>(replace.ch[j]);
    }
    step.before = Bytes32{};
    return take_lines_wide<(K < 2 ? 1 : K - 1), Unix>(in, n, out, step);
}

// replace_lines_wide for a search text of K to 8 bytes.
template <bool Unix, unsigned K = 1>
LineRun replace_lines_of(const unsigned char* in, unsigned long n, const Text255& sought,
                         const Text255& replace, unsigned char* out) {
    if (sought.len == K) return replace_lines_wide<K, Unix>(in, n, sought, replace, out);
    if constexpr (K < 8) {
        return replace_lines_of<Unix, K + 1>(in, n, sought, replace, out);
    } else {
        return {0, 0};
    }
}
#endif

}  // namespace

namespace {

// True where b may stand in a text to look for in lines taken at once: it is none of
// the bytes that end lines or the input.
bool is_plain_byte(unsigned char b) { return b != kCr && b != kLf && b != kCtrlZ; }

// True where lines are taken at once the plain way: the processor has no vectors at
// all, and the text is DOS text. Where it has 16-byte compares but not the speed path,
// lines go one by one, as do lines of Unix text without vectors.
bool takes_lines_plainly() { return !have_speed_path(kVectorPath) && line_format().dos; }

// The bytes that a plain taking of whole lines stops at: CR, Ctrl-Z and those the
// filter looks for.
struct ByteMarks {
    unsigned char marked[256];
};

ByteMarks marks_with(unsigned char b, unsigned char also) {
    ByteMarks m;
    fill_text_bytes(m.marked, 0, 256);
    m.marked[kCr] = m.marked[kCtrlZ] = m.marked[b] = m.marked[also] = 1;
    return m;
}

// Offset of the first CR or Ctrl-Z in p[i..n), or n: four bytes a step while they lie
// above Ctrl-Z, one compare each.
unsigned long next_stop(const unsigned char* p, unsigned long i, unsigned long n) {
    for (;;) {
        while (i + 4 <= n && p[i] > kCtrlZ && p[i + 1] > kCtrlZ && p[i + 2] > kCtrlZ && p[i + 3] > kCtrlZ) {
            i += 4;
        }
        const unsigned long end = i + 4 < n ? i + 4 : n;
        for (; i < end; ++i) {
            if (p[i] == kCr || p[i] == kCtrlZ) return i;
        }
        if (i == n) return n;
    }
}

// Offset of the first marked byte in p[i..n), or n: four bytes a step, one look-up each.
[[gnu::always_inline]] inline unsigned long next_mark(const unsigned char* p, unsigned long i,
                                                     unsigned long n, const ByteMarks& m) {
    for (; i + 4 <= n; i += 4) {
        if (m.marked[p[i]] != 0) return i;
        if (m.marked[p[i + 1]] != 0) return i + 1;
        if (m.marked[p[i + 2]] != 0) return i + 2;
        if (m.marked[p[i + 3]] != 0) return i + 3;
    }
    while (i < n && m.marked[p[i]] == 0) ++i;
    return i;
}

// Whole lines taken at once the plain way, in one pass over the bytes: each line at the
// start of in[0..n) that ends in CR LF there, has at most 255 characters and holds no
// Ctrl-Z, up to the first that does not. The pass stops only at the bytes marked; at
// one of the filter's, step.at(j) writes what it needs to step.to and returns where
// the pass goes on (within the line), and at a line's CR, step.end(j) writes the rest
// of the line's result and its CR LF. The steps write no more bytes than they pass.
template <class Step>
TX_PLAIN_PATH_ONLY LineRun take_lines_plain(const unsigned char* in, unsigned long n, unsigned char* out,
                         const ByteMarks& marks, Step& step) {
    LineRun run = {0, 0};
    step.in = in;
    step.to = out;
    unsigned long i = 0;
    for (;;) {
        const unsigned long j = next_mark(in, i, n, marks);
        if (j == n || in[j] == kCtrlZ) return run;
        if (in[j] != kCr) {
            i = step.at(j);
            continue;
        }
        if (j - run.used > kTextMax || j + 1 >= n || in[j + 1] != kLf) return run;
        step.end(j);
        i = run.used = j + 2;
        run.written = static_cast<unsigned long>(step.to - out);
    }
}

// What the steps of the plain taking share: the bytes, where the result goes on, and
// the first byte not yet written or dropped.
struct PlainStep {
    const unsigned char* in = nullptr;
    unsigned char* to = nullptr;
    unsigned long rest = 0;

    // Writes in[rest..j).
    [[gnu::always_inline]] void put_to(unsigned long j) {
        copy_bytes(to, in + rest, j - rest);
        to += j - rest;
    }
    // Writes the line's CR LF; the next line starts behind them.
    void put_line_end(unsigned long cr) {
        to[0] = kCr;
        to[1] = kLf;
        to += 2;
        rest = cr + 2;
    }
};

// Each line without the character marked.
struct PlainRemove : PlainStep {
    unsigned long at(unsigned long j) {
        put_to(j);
        rest = j + 1;
        return rest;
    }
    void end(unsigned long cr) {
        put_to(cr);
        put_line_end(cr);
    }
};

// Each line with every occurrence of sought (its first byte marked) replaced by
// replace, no longer than sought, left to right, resuming behind each; with
// ignore_case, sought is upper-cased and so is each byte of the line it is compared
// with (both cases of its first byte are marked).
struct PlainReplace : PlainStep {
    const Text255* sought;
    const Text255* replace;
    unsigned long n;  // the bytes that may be read
    bool ignore_case;

    bool found_at(unsigned long j) const {
        const unsigned k = sought->len;
        if (j + k > n) return false;
        // Both ends first; sought holds no CR, so a whole occurrence lies in the line.
        if (!ignore_case) {
            return in[j + k - 1] == sought->ch[k - 1] &&
                   (k <= 2 || compare_block(&sought->ch[1], in + j + 1, k - 2) == 0);
        }
        if (upper_char(in[j + k - 1]) != sought->ch[k - 1]) return false;
        for (unsigned i = 1; i + 1 < k; ++i) {
            if (upper_char(in[j + i]) != sought->ch[i]) return false;
        }
        return true;
    }
    unsigned long at(unsigned long j) {
        const unsigned k = sought->len;
        if (!found_at(j)) return j + 1;
        put_to(j);
        copy_bytes(to, replace->ch, replace->len);
        to += replace->len;
        rest = j + k;
        return rest;
    }
    void end(unsigned long cr) {
        put_to(cr);
        put_line_end(cr);
    }
};

// Each line cut to its part behind the first separator (marked), or from it when
// included, or to nothing where it holds none.
struct PlainRetain : PlainStep {
    bool included;
    unsigned long n;    // the bytes that may be read
    bool seen = false;  // the line under way has passed its separator

    // The first separator of a line: the rest of it is kept, up to its stop.
    unsigned long at(unsigned long j) {
        rest = included ? j : j + 1;
        seen = true;
        return next_stop(in, j + 1, n);
    }
    void end(unsigned long cr) {
        if (seen) put_to(cr);
        put_line_end(cr);
        seen = false;
    }
};

}  // namespace

LineRun remove_char_lines(const unsigned char* in, unsigned long n, unsigned char c,
                          unsigned char* out) {
    if (!is_plain_byte(c)) return {0, 0};
#if defined(__GNUC__) && defined(__SSE2__)
    if (have_speed_path(kShufflePath | kWideVectorPath)) {
        return line_format().dos ? remove_char_lines_wide<false>(in, n, c, out)
                                 : remove_char_lines_wide<true>(in, n, c, out);
    }
#endif
    if (!takes_lines_plainly()) return {0, 0};
    PlainRemove step;
    return take_lines_plain(in, n, out, marks_with(c, c), step);
}

LineRun replace_lines(const unsigned char* in, unsigned long n, const Text255& sought,
                      const Text255& replace, unsigned char* out, bool ignore_case) {
    // No longer than sought, so that the lines written take no more room than the lines
    // taken, and none of them longer than 255 characters.
    bool plain = sought.len > 0 && replace.len <= sought.len;
    for (unsigned j = 0; plain && j < sought.len; ++j) plain = is_plain_byte(sought.ch[j]);
    if (!plain) return {0, 0};
#if defined(__GNUC__) && defined(__SSE2__)
    if (have_speed_path(kShufflePath | kWideVectorPath)) {
        if (ignore_case || sought.len > 8 || replace.len != sought.len || overlaps_itself(sought)) {
            return {0, 0};
        }
        return line_format().dos ? replace_lines_of<false>(in, n, sought, replace, out)
                                 : replace_lines_of<true>(in, n, sought, replace, out);
    }
#endif
    if (!takes_lines_plainly()) return {0, 0};
    PlainReplace step;
    step.sought = &sought;
    step.replace = &replace;
    step.n = n;
    step.ignore_case = ignore_case;
    const unsigned char first = sought.ch[0];
    // The other case of the first byte: a letter's small form, when case is ignored.
    const unsigned char other = ignore_case && first >= 'A' && first <= 'Z' ? first + 32 : first;
    return take_lines_plain(in, n, out, marks_with(first, other), step);
}

LineRun retain_after_lines(const unsigned char* in, unsigned long n, unsigned char sep,
                           bool included, unsigned char* out) {
    if (!is_plain_byte(sep)) return {0, 0};
#if defined(__GNUC__) && defined(__SSE2__)
    if (have_speed_path(kShufflePath | kWideVectorPath)) {
        return line_format().dos ? retain_after_lines_wide<false>(in, n, sep, included, out)
                                 : retain_after_lines_wide<true>(in, n, sep, included, out);
    }
#endif
    if (!takes_lines_plainly()) return {0, 0};
    PlainRetain step;
    step.included = included;
    step.n = n;
    return take_lines_plain(in, n, out, marks_with(sep, sep), step);
}

void loop_open(const Companion* files, unsigned n, const Text255& banner,
               CompanionReader* readers) {
    for (unsigned i = 0; i < n; ++i) {
        if (!companion_open(readers[i], files[i].name)) exit_with_error(files[i].code, banner);
    }
}

const Text255* loop_next(const Companion* files, unsigned n, const Text255& banner, Text255& spare,
                         Text255* companion_lines, CompanionReader* readers) {
    ReadResult got;
    const Text255* line = next_view(stdin_reader(), spare, got);
    if (got == ReadResult::End) return nullptr;
    if (got == ReadResult::Failed) exit_with_error(kReadError, banner);
    for (unsigned i = 0; i < n; ++i) {
        // A companion file at its end stands for the empty text.
        if (reader_next(readers[i].reader, companion_lines[i]) == ReadResult::Failed) {
            exit_with_error(files[i].code, banner);
        }
    }
    return line;
}

void loop_write(const Text255& result, const Text255& banner) {
    out_line(result);
    if (out_failed()) exit_with_error(kWriteError, banner);
}

void loop_write_bytes(const unsigned char* p, unsigned long n, const Text255& banner) {
    out_bytes(p, n);
    out_line_end();
    if (out_failed()) exit_with_error(kWriteError, banner);
}

void loop_close(unsigned n, CompanionReader* readers) {
    for (unsigned i = 0; i < n; ++i) reader_close(readers[i].reader);
}
