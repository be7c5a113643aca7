// The console's line input: a small line editor.
//
// While it reads, the console's own line input and echo are off and every key
// arrives as it is typed. Typed characters are echoed on standard output in the OEM
// code page, Backspace deletes the last one, a character beyond the limit (and a
// control character) is refused with a bell, and Enter ends the line, echoed as a
// carriage return. Keys that give no character (cursor and function keys) give
// nothing here. The console's mode is restored at the end and when Ctrl-C or Ctrl-Break
// ends the program.
#include <windows.h>

#include "platform/platform.h"

namespace plat {
namespace {

constexpr wchar_t kBell = 7;
constexpr wchar_t kBackspace = 8;
constexpr wchar_t kDelete = 127;

HANDLE g_input = nullptr;
DWORD g_saved_mode = 0;
volatile LONG g_changed = 0;

void restore_console() {
    if (InterlockedExchange(&g_changed, 0) != 0) SetConsoleMode(g_input, g_saved_mode);
}

// Runs on a thread of its own at Ctrl-C; the program then ends as it would without it.
BOOL WINAPI on_break(DWORD) {
    restore_console();
    return FALSE;
}

void echo(const void* s, unsigned long n) { plat::write(kStdout, s, n); }
void bell() {
    const char c = static_cast<char>(kBell);
    echo(&c, 1);
}

// One character from the console, a surrogate pair as two units; false at a failure.
bool next_char(wchar_t* w, unsigned* units) {
    DWORD got = 0;
    if (!ReadConsoleW(g_input, &w[0], 1, &got, nullptr) || got != 1) return false;
    *units = 1;
    if (w[0] >= 0xD800 && w[0] <= 0xDBFF) {
        if (!ReadConsoleW(g_input, &w[1], 1, &got, nullptr) || got != 1) return false;
        *units = 2;
    }
    return true;
}

// The bytes of the character in the OEM code page ("?" where it has none).
unsigned oem_bytes(const wchar_t* w, unsigned units, unsigned char* out) {
    int r = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, w, static_cast<int>(units),
                                reinterpret_cast<char*>(out), 4, nullptr, nullptr);
    if (r <= 0) {
        out[0] = '?';
        return 1;
    }
    return static_cast<unsigned>(r);
}

unsigned long edit_line(unsigned char* buf, unsigned long max) {
    unsigned long n = 0;
    unsigned char lengths[256];  // bytes of each character typed, for Backspace
    unsigned long chars = 0;
    wchar_t w[2];
    unsigned units;
    while (next_char(w, &units)) {
        if (w[0] == L'\r' || w[0] == L'\n') {
            echo("\r", 1);
            break;
        }
        if (w[0] == kBackspace || w[0] == kDelete) {
            if (chars == 0) continue;
            n -= lengths[--chars];
            echo("\b \b", 3);
            continue;
        }
        if (w[0] < 32) {
            bell();
            continue;
        }
        unsigned char bytes[4];
        unsigned need = oem_bytes(w, units, bytes);
        if (n + need > max || chars == sizeof lengths) {
            bell();
            continue;
        }
        for (unsigned k = 0; k < need; ++k) buf[n++] = bytes[k];
        lengths[chars++] = static_cast<unsigned char>(need);
        echo(bytes, need);
    }
    return n;
}

}  // namespace

unsigned long read_console_line(unsigned char* buf, unsigned long max) {
    g_input = GetStdHandle(STD_INPUT_HANDLE);
    if (!GetConsoleMode(g_input, &g_saved_mode)) return 0;
    SetConsoleCtrlHandler(on_break, TRUE);
    DWORD raw = g_saved_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    if (SetConsoleMode(g_input, raw)) InterlockedExchange(&g_changed, 1);
    unsigned long n = edit_line(buf, max);
    restore_console();
    SetConsoleCtrlHandler(on_break, FALSE);
    return n;
}

}  // namespace plat
