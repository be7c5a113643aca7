// The console's line input on a terminal: a small line editor.
//
// While it reads, the terminal's own echo and line editing are off and every key
// arrives as it is typed. Typed characters are echoed on standard output, Backspace
// and DEL delete the last one, a character beyond the limit (and a control
// character) is refused with a bell, and Enter ends the line, echoed as a carriage
// return. The terminal's settings are restored on every way out: the normal end, and
// Ctrl-C, Ctrl-\, a hang-up or a termination request, after which the signal takes
// its usual course.
#include "platform/common/line_editor.h"
#include "platform/linux/syscalls.h"
#include "platform/platform.h"

namespace plat {
namespace {

constexpr int kSignals[] = {sys::kSIGINT, sys::kSIGQUIT, sys::kSIGHUP, sys::kSIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

sys::Termios g_saved;
volatile int g_changed = 0;
sys::SigAction g_old_actions[kSignalCount];
bool g_caught[kSignalCount];

bool set_modes(const sys::Termios& modes) {
    return sys::call3(sys::kIoctl, kStdin, sys::kTCSETS, sys::arg(&modes)) == 0;
}

void restore_terminal() {
    if (g_changed) set_modes(g_saved);
    g_changed = 0;
}

void on_signal(int sig) {
    restore_terminal();
    for (int k = 0; k < kSignalCount; ++k) {
        if (kSignals[k] == sig) sys::restore_action(sig, g_old_actions[k]);
    }
    sys::raise(sig);  // delivered with its old action once this handler returns
}

void catch_signals() {
    unsigned long mask = 0;
    for (int s : kSignals) mask |= sys::signal_bit(s);
    for (int k = 0; k < kSignalCount; ++k) {
        g_caught[k] = false;
        // Asking for the old action alone: the handler is given the old one back.
        if (sys::call4(sys::kRtSigaction, kSignals[k], 0, sys::arg(&g_old_actions[k]),
                       sizeof mask) != 0) {
            continue;
        }
        if (g_old_actions[k].handler == sys::kSIG_IGN) continue;  // an ignored signal stays ignored
        g_caught[k] = sys::set_action(kSignals[k], reinterpret_cast<unsigned long>(&on_signal),
                                      mask, nullptr);
    }
}

void release_signals() {
    for (int k = 0; k < kSignalCount; ++k) {
        if (g_caught[k]) sys::restore_action(kSignals[k], g_old_actions[k]);
    }
}

}  // namespace

// True when a byte follows within a moment, as the rest of an escape sequence does.
bool console_byte_follows() {
    sys::PollFd p = {kStdin, sys::kPOLLIN, 0};
    long r;
    do {
        r = sys::call3(sys::kPoll, sys::arg(&p), 1, 50);
    } while (r == -sys::kEINTR);
    return r > 0;
}

unsigned long read_console_line(unsigned char* buf, unsigned long max) {
    if (sys::call3(sys::kIoctl, kStdin, sys::kTCGETS, sys::arg(&g_saved)) != 0) {
        return editor::edit_line(buf, max);
    }
    sys::Termios raw = g_saved;
    raw.lflag &= ~(sys::kICANON | sys::kECHO | sys::kIEXTEN);
    raw.cc[sys::kVMIN] = 1;
    raw.cc[sys::kVTIME] = 0;
    raw.cc[sys::kVSUSP] = 0;  // Ctrl-Z is a refused key, not a stop
    catch_signals();
    g_changed = 1;
    if (!set_modes(raw)) g_changed = 0;
    unsigned long n = editor::edit_line(buf, max);
    restore_terminal();
    release_signals();
    return n;
}

}  // namespace plat
