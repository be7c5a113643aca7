// Text255 and the string helpers that every command works with.
//
// A Text255 is a byte string of 0 to 255 characters held by value. Every operation
// that would make a longer text keeps its first 255 characters: that cut is made
// here and nowhere else. Positions are 1-based and 0 means "none".
// Belongs here: pure functions of texts and byte ranges, ASCII case folding. Not
// here: streams, escapes (escapes.h), number conversion (numbers.h).
//
//   Text255 t = text_from("ab---cd");
//   strip_run_at(t, 3, '-')   // "abcd"
//   pad_left(t, 9, '*')       // "**ab---cd"
#pragma once

#include "x86/gate.h"
#include "x86/sse2.h"

constexpr unsigned kTextMax = 255;
// A result room: where a result text of at most 255 characters is written as bytes
// (by the *_into helpers and by every transform of the line loop). It holds the 255
// bytes and 16 behind them, which a result written in 16-byte blocks may overwrite.
constexpr unsigned kResultRoom = kTextMax + 16;

struct Text255 {
    unsigned char len;
    unsigned char ch[kTextMax];
};

// Copies n bytes with the compiler's own block copy.
inline void copy_bytes(unsigned char* dst, const unsigned char* src, unsigned long n) {
    __builtin_memcpy(dst, src, n);
}

// Copies the n bytes of a text's worth (up to 255) without a call: blocks of 16, 8, 4
// or single bytes, the last block overlapping the one before. Reads and writes only
// the n bytes. Where there are no vectors (TX_VECTORS, x86/gate.h), the compiler's own
// block copy instead (string instructions).
inline void copy_text_bytes(unsigned char* dst, const unsigned char* src, unsigned long n) {
#if !TX_VECTORS
    copy_bytes(dst, src, n);
    return;
#endif
    if (n >= 16) {
        for (unsigned long i = 0; i + 16 < n; i += 16) copy_bytes(dst + i, src + i, 16);
        copy_bytes(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        copy_bytes(dst, src, 8);
        copy_bytes(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        copy_bytes(dst, src, 4);
        copy_bytes(dst + n - 4, src + n - 4, 4);
    } else if (n > 0) {
        dst[0] = src[0];
        dst[n / 2] = src[n / 2];
        dst[n - 1] = src[n - 1];
    }
}

// Sets the n bytes at dst (up to a text's worth) to c, sixteen at a time; where there
// are no vectors, with the compiler's own block fill.
inline void fill_text_bytes(unsigned char* dst, unsigned char c, unsigned long n) {
#if !TX_VECTORS
    __builtin_memset(dst, c, n);
    return;
#endif
    unsigned char block[16];
    for (unsigned i = 0; i < 16; ++i) block[i] = c;
    unsigned long i = 0;
    for (; i + 16 <= n; i += 16) copy_bytes(dst + i, block, 16);
    for (; i < n; ++i) dst[i] = c;
}

// Copies the n bytes at src to dst 16 at a time where there are vectors, the last block
// passing their end (up to 15 bytes behind each are read and written); exactly
// without them.
inline void copy_blocks(unsigned char* dst, const unsigned char* src, unsigned long n) {
#if TX_VECTORS
    for (unsigned long i = 0; i < n; i += 16) copy_bytes(dst + i, src + i, 16);
#else
    copy_bytes(dst, src, n);
#endif
}

// Copies the characters of t to dst, sixteen bytes at a time: dst has room for 256
// bytes, and the bytes behind the characters there are left undefined. Where there
// are no vectors, just the characters, in one block copy.
inline void copy_text_loose(unsigned char* dst, const Text255& t) {
#if !TX_VECTORS
    copy_bytes(dst, t.ch, t.len);
    return;
#endif
    if (t.len > kTextMax - 15) {
        copy_bytes(dst, t.ch, sizeof t.ch);
        return;
    }
    copy_blocks(dst, t.ch, t.len);
}

// How a rule written once for a line's bytes copies its pieces: exactly, from a text
// that may end where its storage ends (a parameter's text), or in loose blocks, up to
// 15 bytes read and written behind each piece, from bytes behind which they may be
// read: the lines of a run (run_lines, lineloop.h), and the lines the loop hands to a
// transform (kLineReadBehind there), whose result room holds the bytes written behind
// the last piece.
struct ExactCopy {
    void operator()(unsigned char* dst, const unsigned char* src, unsigned long n) const {
        copy_text_bytes(dst, src, n);
    }
};
struct BlockCopy {
    void operator()(unsigned char* dst, const unsigned char* src, unsigned long n) const {
        copy_blocks(dst, src, n);
    }
};

// Appends the n bytes at src to the result dst[0..len) in a result room, keeping its
// first 255; room is how many bytes from src on
// may be read. Copied 16 at a time where room holds whole blocks, so the bytes behind
// the new end of dst, up to its slack, are left undefined.
inline void put_run(unsigned char* dst, unsigned& len, const unsigned char* src, unsigned n,
                    unsigned room) {
    if (n > kTextMax - len) n = kTextMax - len;
    unsigned char* to = dst + len;
    len += n;
#if !TX_VECTORS
    (void)room;
    copy_bytes(to, src, n);
    return;
#endif
    if (((n + 15) & ~15u) <= room) {
        copy_blocks(to, src, n);
    } else {
        copy_text_bytes(to, src, n);
    }
}

// Appends the characters of t from offset on (all of them when offset is 0) to the
// result dst[0..len), as put_run does.
inline void put_text_from(unsigned char* dst, unsigned& len, const Text255& t,
                          unsigned offset = 0) {
    if (offset < t.len) put_run(dst, len, &t.ch[offset], t.len - offset, kTextMax - offset);
}

// Offset of the first byte c in p[0..n), or n: the plain search, four bytes a step;
// without vectors, the run-time's own search (a string instruction on DOS).
[[gnu::always_inline]] inline unsigned long offset_of_byte(const unsigned char* p, unsigned long n,
                                                           unsigned char c) {
#if !TX_VECTORS
    const void* found = __builtin_memchr(p, c, n);
    return found != nullptr
               ? static_cast<unsigned long>(static_cast<const unsigned char*>(found) - p)
               : n;
#endif
    unsigned long i = 0;
    for (; i + 4 <= n; i += 4) {
        if (p[i] == c) return i;
        if (p[i + 1] == c) return i + 1;
        if (p[i + 2] == c) return i + 2;
        if (p[i + 3] == c) return i + 3;
    }
    while (i < n && p[i] != c) ++i;
    return i;
}

// The empty text. Only the length is set: bytes beyond it are never read.
inline Text255 empty_text() {
    Text255 t;
    t.len = 0;
    return t;
}

// A text from a zero-ended literal, cut at 255 characters. At run time only the
// characters are written (a constant needs every byte set).
constexpr Text255 text_from(const char* s) {
    Text255 t;
    if (__builtin_is_constant_evaluated()) t = Text255{};
    unsigned n = 0;
    while (n < kTextMax && s[n] != 0) {
        t.ch[n] = static_cast<unsigned char>(s[n]);
        ++n;
    }
    t.len = static_cast<unsigned char>(n);
    return t;
}

// A text filled with blanks to width characters, optionally followed by CR LF;
// the form of syntax lines and help texts.
constexpr Text255 text_filled(const char* s, unsigned width, bool line_end = false) {
    Text255 t = text_from(s);
    unsigned n = t.len;
    while (n < width && n < kTextMax) t.ch[n++] = ' ';
    if (line_end && n + 2u <= kTextMax) {
        t.ch[n++] = 13;
        t.ch[n++] = 10;
    }
    t.len = static_cast<unsigned char>(n);
    return t;
}

// A text from n bytes.
Text255 text_from_bytes(const unsigned char* p, unsigned long n);

// Appends n bytes (or one character, or a text), keeping the first 255 characters.
void text_append(Text255& t, const unsigned char* p, unsigned long n);
void text_append(Text255& t, unsigned char c);
void text_append(Text255& t, const Text255& tail);

// The n characters of t from position pos on (fewer at the end; empty when pos is
// 0 or beyond the text).
Text255 text_slice(const Text255& t, unsigned pos, unsigned n);

bool text_equal(const Text255& a, const Text255& b);
bool text_equal(const Text255& a, const char* s);

// Position of the first byte c in the n bytes at p, or 0.
unsigned find_char(unsigned char c, const unsigned char* p, unsigned n);
// Position (counted from p) of the last byte c in the n bytes at p, or 0.
unsigned find_char_back(unsigned char c, const unsigned char* p, unsigned n);
// 0 when the n bytes are equal, 1 when a is greater, 255 when a is smaller.
unsigned char compare_block(const unsigned char* a, const unsigned char* b, unsigned n);
// compare_block, with the letters a to z of both ranges made upper case where folded,
// 16 bytes a step where there are vectors: for ranges that may be long.
unsigned char compare_bytes(const unsigned char* a, const unsigned char* b, unsigned n,
                            bool folded);
// How many of the first n bytes of a and b agree (with the letters a to z made upper
// case where folded) and make the same bytes when TABs are made blanks and runs of
// blanks one: those before the first byte that differs, is a TAB, or is a blank behind
// a blank (behind_blank: the byte before a and b is one).
unsigned equal_squeezed_prefix(const unsigned char* a, const unsigned char* b, unsigned n,
                               bool folded, bool behind_blank);

// Start of the first occurrence of sub in text that begins at or after position
// from, or 0; an empty sub is found nowhere.
unsigned find_first(const Text255& sub, const Text255& text, unsigned from = 1);
// Start of the last occurrence of sub in text, or 0; an empty sub gives 0.
unsigned char find_last(const Text255& sub, const Text255& text);
// The same among the occurrences that lie wholly within the first n characters.
unsigned char find_last_within(const Text255& sub, const Text255& text, unsigned n);

Text255 strip_leading(const Text255& text, unsigned char c);
Text255 strip_trailing(const Text255& text, unsigned char c);
Text255 strip_run_at(const Text255& text, unsigned pos, unsigned char c);
// strip_run_at and strip_trailing written to dst (a result room); return the length.
unsigned strip_run_into(unsigned char* dst, const Text255& text, unsigned pos, unsigned char c);
unsigned strip_trailing_into(unsigned char* dst, const Text255& text, unsigned char c);
// The same for the len characters at p (at most 255), the pieces written with copy
// (ExactCopy or BlockCopy).
template <class Copy>
inline unsigned strip_run_bytes(unsigned char* dst, const unsigned char* p, unsigned len, unsigned pos,
                                unsigned char c, Copy copy) {
    // A position outside the text keeps it all.
    const unsigned keep = pos == 0 || pos > len ? len : pos - 1;
    const unsigned skip = keep + run_from_start(p + keep, len - keep, c);
    copy(dst, p, keep);
    copy(dst + keep, p + skip, len - skip);
    return keep + (len - skip);
}
template <class Copy>
inline unsigned strip_trailing_bytes(unsigned char* dst, const unsigned char* p, unsigned len,
                                     unsigned char c, Copy copy) {
    len -= run_from_end(p, len, c);
    copy(dst, p, len);
    return len;
}
Text255 remove_char(const Text255& text, unsigned char c);
// text without the characters c, written to dst (a result room); returns how many.
unsigned remove_char_into(unsigned char* dst, const Text255& text, unsigned char c);
// The n bytes at src (of any number) without the bytes c, written to dst, which has
// room for n bytes and 16 behind them; readable is how many bytes from src on may be
// read (at least n; more lets whole blocks be read). Returns how many are kept.
unsigned long remove_char_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                                unsigned long readable, unsigned char c);

// True when two occurrences of t can overlap: a proper beginning of t is also its end.
bool overlaps_itself(const Text255& t);

// line with every occurrence of sought in scan (line itself, or a copy of the same
// length with its letter case folded) replaced by replace, left to right, written to
// dst (a result room); returns the result's length, at most 255. The scan resumes
// behind each match, so matches never overlap; an empty sought is found nowhere.
unsigned replace_into(unsigned char* dst, const Text255& line, const Text255& scan,
                      const Text255& sought, const Text255& replace);
// replace_into(dst, line, upper_text(line), sought, replace) for an upper-cased sought:
// the occurrences found without regard to the case of their letters. Without vectors
// the line is not folded first; each start is compared folded where it is.
unsigned replace_folded_into(unsigned char* dst, const Text255& line, const Text255& sought,
                             const Text255& replace);
// replace_shorter_bytes with sought upper-cased and its occurrences found without
// regard to the case of their letters, as replace_folded_into finds them in a line; the
// plain search only, and it reads no byte past n.
unsigned long replace_folded_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                                   const Text255& sought, const Text255& replace);
// The n bytes at src (of any number) with every occurrence of sought (1 byte or more)
// replaced by replace, which is no longer, left to right and resuming behind each, as
// replace_into does in a line, written to dst; returns how many. dst has room for n
// bytes. The plain search: where vectors search, replace_lines_bytes does this.
unsigned long replace_shorter_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                                    const Text255& sought, const Text255& replace);
// The n bytes at src, whole lines each ended by line_stop and the rest of a line end
// of end_length bytes in all (CR LF: 2, LF: 1), with every occurrence of sought (1
// byte or more, none of a line end) in each line replaced by replace, of any length,
// as replace_into does line by line (folded: as replace_folded_into does, for an
// upper-cased sought); each line's result is cut at 255 characters. overlaps is
// overlaps_itself(sought), which the caller works out once. Written to dst, which has
// room for n * run_growth(sought, replace) bytes and 64 behind them; 64 bytes past n
// may be read. Returns how many bytes it wrote.
unsigned long replace_lines_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                                  const Text255& sought, const Text255& replace, bool folded,
                                  bool overlaps, unsigned char line_stop, unsigned char end_length);
// The most bytes of result that replace_lines_bytes writes for each byte of input:
// a line of m bytes and its line end grow to at most m * r / k and the line end.
inline unsigned run_growth(const Text255& sought, const Text255& replace) {
    return replace.len <= sought.len ? 1 : (replace.len + sought.len - 1) / sought.len;
}
// The n bytes at src (of any number) with every occurrence of sought overwritten by
// replace, which has its length, written to dst; for a sought of 1 to 16 bytes that
// cannot overlap itself. dst has room for n bytes and 64 behind them, and 64 bytes past
// n may be read.
void overwrite_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                     const Text255& sought, const Text255& replace);

// Fit text into a field of exactly width characters (at most 255): the fill, or the
// cut where text is wider, goes wholly after it (FieldSide::None, a left-aligned
// field), half before and the larger half after (Half), or wholly before (All). The
// field is written to dst (a result room); returns its width.
enum class FieldSide : unsigned char { None, Half, All };
unsigned field_into(unsigned char* dst, const Text255& text, unsigned width, unsigned char fill,
                    FieldSide before);
Text255 pad_left(const Text255& text, unsigned width, unsigned char fill);

Text255 repeat_char(unsigned n, unsigned char c);
bool is_single_char(const Text255& text);

// ASCII case folding: a to z become A to Z, every other byte stays.
//   upper_text("Mixed-Case 1") // "MIXED-CASE 1"
constexpr unsigned char upper_char(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}
Text255 upper_text(const Text255& text);

// Start of the first occurrence of sub (upper-case) in text without regard to the case
// of its letters, at or after position from, or 0: find_first(sub, upper_text(text),
// from), without folding more of text than the search reads.
unsigned find_first_folded(const Text255& sub, const Text255& text, unsigned from = 1);
