// The rules of the line editor on a terminal, the same for the POSIX and the Linux
// layer; each layer sets the terminal's modes around it and says whether a byte
// follows within a moment (console_byte_follows), which tells an escape sequence
// from a lone ESC.
//
// Typed characters are echoed on standard output, Backspace and DEL delete the last
// one (a whole UTF-8 sequence), a character beyond the limit (and a control
// character) is refused with a bell, a cursor or function key is skipped with a
// bell, and Enter ends the line, echoed as a carriage return.
#pragma once

#include "platform/platform.h"

namespace plat {

// True when a byte of standard input follows within a moment (about 50 ms).
bool console_byte_follows();

namespace editor {

constexpr unsigned char kBell = 7;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;

inline void echo(const char* s, unsigned long n) {
    plat::write(kStdout, s, n);
}
inline void bell() {
    echo(reinterpret_cast<const char*>(&kBell), 1);
}

// One key from the terminal; false at its end or on a failure.
inline bool next_byte(unsigned char* c) {
    return plat::read(kStdin, c, 1) == 1;
}

// Skips the rest of the sequence that a cursor or function key sends after ESC.
inline void skip_escape_sequence() {
    unsigned char c;
    if (!console_byte_follows() || !next_byte(&c)) return;
    if (c == 'O') {
        if (console_byte_follows()) next_byte(&c);
        return;
    }
    if (c != '[') return;
    while (console_byte_follows() && next_byte(&c)) {
        if (c >= 0x40 && c <= 0x7E) return;  // the final byte of a control sequence
    }
}

// Bytes of the UTF-8 sequence that starts with c (1 for every other byte).
inline unsigned sequence_length(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF7) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

inline bool is_continuation(unsigned char c) {
    return c >= 0x80 && c <= 0xBF;
}

inline unsigned long edit_line(unsigned char* buf, unsigned long max) {
    unsigned long n = 0;
    unsigned refused_tail = 0;  // continuation bytes of a refused character still to come
    unsigned char c;
    while (next_byte(&c)) {
        if (refused_tail > 0 && is_continuation(c)) {
            --refused_tail;
            continue;
        }
        refused_tail = 0;
        if (c == '\r' || c == '\n') {
            echo("\r", 1);
            break;
        }
        if (c == kBackspace || c == kDelete) {
            if (n == 0) continue;
            // One character on the screen: a whole UTF-8 sequence.
            do {
                --n;
            } while (n > 0 && is_continuation(buf[n]));
            echo("\b \b", 3);
            continue;
        }
        if (c == kEscape) {
            skip_escape_sequence();
            bell();
            continue;
        }
        if (c < 32) {
            bell();
            continue;
        }
        unsigned need = is_continuation(c) ? 1 : sequence_length(c);
        if (n + need > max) {
            bell();
            refused_tail = need - 1;
            continue;
        }
        buf[n++] = c;
        echo(reinterpret_cast<const char*>(&c), 1);
    }
    return n;
}

}  // namespace editor
}  // namespace plat
