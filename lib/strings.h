// Text255 and the string helpers that every command works with.
//
// A Text255 is a byte string of 0 to 255 characters held by value. Every operation
// that would make a longer text keeps its first 255 characters: that cut is made
// here and nowhere else. Positions are 1-based and 0 means "none".
// Belongs here: pure functions of texts and byte ranges. Not here: streams, case
// folding (escapes.h), number conversion (numbers.h).
//
//   Text255 t = text_from("ab---cd");
//   strip_run_at(t, 3, '-')   // "abcd"
//   pad_center(t, 9, '*')     // "*ab---cd*"
#pragma once

constexpr unsigned kTextMax = 255;

struct Text255 {
    unsigned char len;
    unsigned char ch[kTextMax];
};

// Copies n bytes; the compiler's own block copy where it has one.
inline void copy_bytes(unsigned char* dst, const unsigned char* src, unsigned long n) {
#if defined(__GNUC__)
    __builtin_memcpy(dst, src, n);
#else
    for (unsigned long i = 0; i < n; ++i) dst[i] = src[i];
#endif
}

// The empty text. Only the length is set: bytes beyond it are never read.
inline Text255 empty_text() {
    Text255 t;
    t.len = 0;
    return t;
}

// A text from a zero-ended literal, cut at 255 characters.
constexpr Text255 text_from(const char* s) {
    Text255 t{};
    while (s[t.len] != 0 && t.len < kTextMax) {
        t.ch[t.len] = static_cast<unsigned char>(s[t.len]);
        ++t.len;
    }
    return t;
}

// A text filled with blanks to width characters, optionally followed by CR LF;
// the form of syntax lines and help texts.
constexpr Text255 text_filled(const char* s, unsigned width, bool line_end = false) {
    Text255 t = text_from(s);
    while (t.len < width && t.len < kTextMax) t.ch[t.len++] = ' ';
    if (line_end && t.len + 2u <= kTextMax) {
        t.ch[t.len++] = 13;
        t.ch[t.len++] = 10;
    }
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

// Start of the first occurrence of sub in text that begins at or after position
// from, or 0; an empty sub is found nowhere.
unsigned find_first(const Text255& sub, const Text255& text, unsigned from = 1);
// Start of the last occurrence of sub in text, or 0; an empty sub gives 0.
unsigned char find_last(const Text255& sub, const Text255& text);

Text255 strip_leading(const Text255& text, unsigned char c);
Text255 strip_trailing(const Text255& text, unsigned char c);
Text255 strip_run_at(const Text255& text, unsigned pos, unsigned char c);
Text255 remove_char(const Text255& text, unsigned char c);

// Fit text into a field of exactly width characters.
Text255 pad_left(const Text255& text, unsigned width, unsigned char fill);
Text255 pad_right(const Text255& text, unsigned width, unsigned char fill);
Text255 pad_center(const Text255& text, unsigned width, unsigned char fill);

Text255 repeat_char(unsigned n, unsigned char c);
bool is_single_char(const Text255& text);
