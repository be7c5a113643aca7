// The operating-system layer for Windows console programs (mingw-w64, x86-64).
//
// Divisions of this file, in order: the command tail and the own path, starting the
// help program, handles and their reads and writes, device information, the end.
// The console's line editor is in console.cpp, the caller's environment in
// environment.cpp.
//
// Texts: the command tail and file names typed on a command line are bytes in the
// OEM code page, the one in which cmd reads batch files, so that a byte typed in a
// batch file reaches the program as it stands there. The program's own path is
// handed to the core in UTF-8, which converts back without loss when the help
// program is started from the same directory.
#include <windows.h>
#include <winternl.h>

#include "platform/common/handles.h"
#include "platform/platform.h"
#include "platform/win32/command_tail.h"

namespace plat {

const char kHelpProgramName[] = "TxHelp.exe";

namespace {

constexpr unsigned kMaxFiles = 8;  // companion files open at once, beyond the three
HANDLE g_files[kMaxFiles];
bool g_file_open[kMaxFiles];

constexpr unsigned long kWideMax = 32768;  // the longest command line Windows passes
wchar_t g_wide[kWideMax];
unsigned char g_bytes[2 * kWideMax];

// The command tail as the system gave it, and for each byte handed to the core the
// index of the character it came from there.
constexpr unsigned long kTailBytes = 256;
const wchar_t* g_tail = nullptr;
unsigned g_tail_from[kTailBytes];
unsigned long g_tail_bytes = 0;

// The handle behind h; nullptr for a closed or missing standard handle.
HANDLE handle_of(Handle h) {
    if (h == kStdin) return GetStdHandle(STD_INPUT_HANDLE);
    if (h == kStdout) return GetStdHandle(STD_OUTPUT_HANDLE);
    if (h == kStderr) return GetStdHandle(STD_ERROR_HANDLE);
    unsigned k = static_cast<unsigned>(h - 3);
    if (h < 3 || k >= kMaxFiles || !g_file_open[k]) return nullptr;
    return g_files[k];
}

bool usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Converts n UTF-16 units into bytes of the code page; unmappable characters become
// "?". Returns the count of bytes written, at most cap.
unsigned long narrow(UINT code_page, const wchar_t* w, unsigned long n, unsigned char* out,
                     unsigned long cap) {
    if (n == 0 || cap == 0) return 0;
    DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    int r = WideCharToMultiByte(code_page, flags, w, static_cast<int>(n), reinterpret_cast<char*>(out),
                                static_cast<int>(cap), nullptr, nullptr);
    if (r > 0) return static_cast<unsigned long>(r);
    // Too long for cap: convert it whole into the large buffer and cut.
    r = WideCharToMultiByte(code_page, flags, w, static_cast<int>(n), reinterpret_cast<char*>(g_bytes),
                            static_cast<int>(sizeof g_bytes), nullptr, nullptr);
    if (r <= 0) return 0;
    unsigned long k = 0;
    for (; k < cap && k < static_cast<unsigned long>(r); ++k) out[k] = g_bytes[k];
    return k;
}

// Converts the zero-ended text s of the code page into UTF-16 at w (cap units with
// the zero); false when it does not fit.
bool widen(UINT code_page, const char* s, long len, wchar_t* w, unsigned long cap) {
    if (len == 0) {
        w[0] = 0;
        return cap > 0;
    }
    int r = MultiByteToWideChar(code_page, 0, s, static_cast<int>(len), w, static_cast<int>(cap - 1));
    if (r <= 0) return false;
    w[r] = 0;
    return true;
}

}  // namespace

// ---- The command tail and the own path ---------------------------------------------

void take_arguments(int, char**) {
    // A missing disk or a faulty file name is a failing call, never a dialog box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
}

// The tail is what follows the program name on the command line, with the blank
// before it: cmd passes `TxRetain AFTER "="` as the tail ` AFTER "="`. The name ends
// at the first blank or TAB outside double quotes, so a quoted name may hold blanks.
// Its bytes are those of the OEM code page, "?" for a character it has none for.
unsigned long raw_command_tail(unsigned char* buf, unsigned long cap) {
    const wchar_t* p = GetCommandLineW();
    if (p == nullptr) return 0;
    bool quoted = false;
    for (; *p != 0; ++p) {
        if (*p == L'"') {
            quoted = !quoted;
        } else if (!quoted && (*p == L' ' || *p == L'\t')) {
            break;
        }
    }
    // One character at a time, so that each byte is known to come from its character.
    g_tail = p;
    unsigned long n = 0;
    for (unsigned long k = 0; p[k] != 0 && n < cap;) {
        const unsigned long units =
            p[k] >= 0xD800 && p[k] <= 0xDBFF && p[k + 1] >= 0xDC00 && p[k + 1] <= 0xDFFF ? 2 : 1;
        unsigned char bytes[8];
        unsigned long got = narrow(CP_OEMCP, &p[k], units, bytes, sizeof bytes);
        if (got == 0) {
            bytes[0] = '?';
            got = 1;
        }
        for (unsigned long b = 0; b < got && n < cap; ++b) {
            buf[n] = bytes[b];
            if (n < kTailBytes) g_tail_from[n] = static_cast<unsigned>(k);
            ++n;
        }
        k += units;
    }
    g_tail_bytes = n < kTailBytes ? n : kTailBytes;
    return n;
}

unsigned long tail_units(unsigned long start, unsigned long len, wchar_t* out, unsigned long cap) {
    if (g_tail == nullptr || start == 0 || start - 1 + len > g_tail_bytes) return 0;
    unsigned long n = 0;
    unsigned last = 0;
    bool any = false;
    for (unsigned long b = start - 1; b < start - 1 + len; ++b) {
        const unsigned k = g_tail_from[b];
        if (any && k == last) continue;  // a further byte of the same character
        const unsigned long units = g_tail[k] >= 0xD800 && g_tail[k] <= 0xDBFF &&
                                            g_tail[k + 1] >= 0xDC00 && g_tail[k + 1] <= 0xDFFF
                                        ? 2
                                        : 1;
        if (n + units > cap) return 0;
        for (unsigned long u = 0; u < units; ++u) out[n++] = g_tail[k + u];
        last = k;
        any = true;
    }
    return n;
}

unsigned long own_path(char* buf, unsigned long cap) {
    DWORD n = GetModuleFileNameW(nullptr, g_wide, kWideMax);
    if (n == 0 || n >= kWideMax) return 0;
    unsigned long k = narrow(CP_UTF8, g_wide, n, reinterpret_cast<unsigned char*>(buf), cap);
    return k < cap ? k : 0;  // a path cut short would name another file
}

bool is_path_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

// ---- Starting the help program ------------------------------------------------------

// Starts path (UTF-8) with a command line of the quoted path and the arguments, each
// after one blank, shares the three standard handles and waits for its end.
bool run_program(const char* path, const char* const* args, int arg_count) {
    static char line[4096 + 1024];
    unsigned long n = 0;
    auto put = [&](char c) {
        if (n < sizeof line - 1) line[n++] = c;
    };
    put('"');
    for (const char* s = path; *s != 0; ++s) put(*s);
    put('"');
    for (int i = 0; i < arg_count; ++i) {
        put(' ');
        for (const char* s = args[i]; *s != 0; ++s) put(*s);
    }
    line[n] = 0;
    if (n == sizeof line - 1) return false;

    static wchar_t wide_path[4096], wide_line[4096 + 1024];
    unsigned long path_len = 0;
    while (path[path_len] != 0) ++path_len;
    if (!widen(CP_UTF8, path, static_cast<long>(path_len), wide_path, 4096) ||
        !widen(CP_UTF8, line, static_cast<long>(n), wide_line, 4096 + 1024)) {
        return false;
    }

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(wide_path, wide_line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        return false;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// ---- Handles ------------------------------------------------------------------------

Handle open_read(const unsigned char* name, unsigned long len) {
    static wchar_t wide[4096];
    if (!is_file_name(name, len, 4096)) return kNoHandle;
    unsigned k = 0;
    while (k < kMaxFiles && g_file_open[k]) ++k;
    if (k == kMaxFiles) return kNoHandle;
    if (!widen(CP_OEMCP, reinterpret_cast<const char*>(name), static_cast<long>(len), wide, 4096)) {
        return kNoHandle;
    }
    HANDLE h = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return kNoHandle;
    g_files[k] = h;
    g_file_open[k] = true;
    return static_cast<Handle>(k + 3);
}

long read(Handle h, void* buf, unsigned long n) {
    HANDLE w = handle_of(h);
    if (!usable(w)) return -1;
    DWORD got = 0;
    DWORD want = n > 0x40000000ul ? 0x40000000ul : static_cast<DWORD>(n);
    if (!ReadFile(w, buf, want, &got, nullptr)) {
        // The writing end of a pipe has closed: that is the end of the input.
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return static_cast<long>(got);
}

bool write(Handle h, const void* buf, unsigned long n) {
    HANDLE w = handle_of(h);
    if (!usable(w)) return false;
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        DWORD put = 0;
        DWORD want = n > 0x40000000ul ? 0x40000000ul : static_cast<DWORD>(n);
        if (!WriteFile(w, p, want, &put, nullptr) || put == 0) return false;
        p += put;
        n -= put;
    }
    return true;
}

void close(Handle h) {
    unsigned k = static_cast<unsigned>(h - 3);
    if (h < 3 || k >= kMaxFiles || !g_file_open[k]) return;
    CloseHandle(g_files[k]);
    g_file_open[k] = false;
}

// From a pipe the byte is looked at where it waits, once it has come; false once the
// pipe has ended (its writer gone), or for any other kind of handle.
bool peek_byte(Handle h, unsigned char* byte) {
    HANDLE w = handle_of(h);
    if (!usable(w) || GetFileType(w) != FILE_TYPE_PIPE) return false;
    for (;;) {
        DWORD seen = 0;
        if (!PeekNamedPipe(w, byte, 1, &seen, nullptr, nullptr)) return false;
        if (seen == 1) return true;
        Sleep(1);
    }
}

bool give_back(Handle h, unsigned long n) {
    HANDLE w = handle_of(h);
    if (!usable(w) || GetFileType(w) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER move;
    move.QuadPart = -static_cast<LONGLONG>(n);
    return SetFilePointerEx(w, move, nullptr, FILE_CURRENT) != 0;
}

// ---- Device information -------------------------------------------------------------

namespace {

// The kind of device behind a character handle that is not a console, as the I/O
// system names it; 0 when it does not say.
ULONG character_device_type(HANDLE h) {
    struct DeviceInfo {
        ULONG DeviceType;
        ULONG Characteristics;
    } info{};
    using Query = LONG(WINAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, ULONG);
    Query query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryVolumeInformationFile")));
    if (query == nullptr) return 0;
    IO_STATUS_BLOCK io{};
    constexpr ULONG kFileFsDeviceInformation = 4;
    if (query(h, &io, &info, sizeof info, kFileFsDeviceInformation) < 0) return 0;
    return info.DeviceType;
}

}  // namespace

// A disk file and a pipe are files (a pipe between two programs of a batch file is a
// file on DOS too); a character device is the console when it has a console mode,
// the null device when the I/O system says so, else another device.
int device_kind(Handle h) {
    HANDLE w = handle_of(h);
    if (!usable(w)) return 5;
    SetLastError(NO_ERROR);
    DWORD type = GetFileType(w);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return 5;
    if (type != FILE_TYPE_CHAR) return 3;
    DWORD mode;
    if (GetConsoleMode(w, &mode)) return 0;
    constexpr ULONG kNullDevice = 0x15;  // FILE_DEVICE_NULL
    return character_device_type(w) == kNullDevice ? 1 : 4;
}

// read_console_line: console.cpp.

void exit_process(int code) { ExitProcess(static_cast<UINT>(code)); }

bool unix_text_requested() { return false; }

}  // namespace plat
