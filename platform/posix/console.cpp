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

#include "platform/common/line_editor.h"
#include "platform/platform.h"

namespace plat {
namespace {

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

}  // namespace

// True when a byte follows within a moment, as the rest of an escape sequence does.
bool console_byte_follows() {
    struct pollfd p = {kStdin, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, 50);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

unsigned long read_console_line(unsigned char* buf, unsigned long max) {
    if (tcgetattr(kStdin, &g_saved) != 0) return editor::edit_line(buf, max);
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
    unsigned long n = editor::edit_line(buf, max);
    restore_terminal();
    release_signals();
    return n;
}

}  // namespace plat
