// The console's line input on a terminal: a small line editor.
//
// While it reads, the terminal's own echo and line editing are off and every key
// arrives as it is typed. Typed characters are echoed on standard output, Backspace
// and DEL delete the last one, a character beyond the limit (and a control
// character) is refused with a bell, and Enter ends the line, echoed as a carriage
// return. The terminal's settings are restored on every way out: the normal end, and
// Ctrl-C, Ctrl-\, a hang-up or a termination request, after which the signal takes
// its usual course.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"

namespace plat {
namespace {

constexpr unsigned char kBell = 7;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;

constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

struct termios g_saved;
volatile sig_atomic_t g_changed = 0;
struct sigaction g_old_actions[kSignalCount];

void restore_terminal() {
    if (g_changed) tcsetattr(kStdin, TCSANOW, &g_saved);
    g_changed = 0;
}

void on_signal(int sig) {
    restore_terminal();
    for (int k = 0; k < kSignalCount; ++k) {
        if (kSignals[k] == sig) sigaction(sig, &g_old_actions[k], nullptr);
    }
    raise(sig);  // delivered with its old action once this handler returns
}

void catch_signals() {
    for (int k = 0; k < kSignalCount; ++k) {
        sigaction(kSignals[k], nullptr, &g_old_actions[k]);
        if (g_old_actions[k].sa_handler == SIG_IGN) continue;  // an ignored signal stays ignored
        struct sigaction sa {};
        sa.sa_handler = on_signal;
        sigemptyset(&sa.sa_mask);
        for (int s : kSignals) sigaddset(&sa.sa_mask, s);
        sigaction(kSignals[k], &sa, nullptr);
    }
}

void release_signals() {
    for (int k = 0; k < kSignalCount; ++k) sigaction(kSignals[k], &g_old_actions[k], nullptr);
}

void echo(const char* s, unsigned long n) {
    plat::write(kStdout, s, n);
}
void bell() {
    echo(reinterpret_cast<const char*>(&kBell), 1);
}

// One key from the terminal; false at its end or on a failure.
bool next_byte(unsigned char* c) {
    return plat::read(kStdin, c, 1) == 1;
}

// True when a byte follows within a moment, as the rest of an escape sequence does.
bool byte_follows() {
    struct pollfd p = {kStdin, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, 50);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

// Skips the rest of the sequence that a cursor or function key sends after ESC.
void skip_escape_sequence() {
    unsigned char c;
    if (!byte_follows() || !next_byte(&c)) return;
    if (c == 'O') {
        if (byte_follows()) next_byte(&c);
        return;
    }
    if (c != '[') return;
    while (byte_follows() && next_byte(&c)) {
        if (c >= 0x40 && c <= 0x7E) return;  // the final byte of a control sequence
    }
}

// Bytes of the UTF-8 sequence that starts with c (1 for every other byte).
unsigned sequence_length(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF7) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

bool is_continuation(unsigned char c) {
    return c >= 0x80 && c <= 0xBF;
}

unsigned long edit_line(unsigned char* buf, unsigned long max) {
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

}  // namespace

unsigned long read_console_line(unsigned char* buf, unsigned long max) {
    if (tcgetattr(kStdin, &g_saved) != 0) return edit_line(buf, max);
    struct termios raw = g_saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
#ifdef VSUSP
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl-Z is a refused key, not a stop
#endif
    catch_signals();
    g_changed = 1;
    if (tcsetattr(kStdin, TCSANOW, &raw) != 0) g_changed = 0;
    unsigned long n = edit_line(buf, max);
    restore_terminal();
    release_signals();
    return n;
}

}  // namespace plat
