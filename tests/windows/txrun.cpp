// TxRun: starts one program of the suite for the test tables with the standard
// handles a row asks for, in the current directory, and ends with its exit code.
//
//   TxRun.exe INPUT OUTPUT PROGRAM [ERROR]
//
// INPUT:  file (in.txt), unreadable (the directory itself), nul, closed (no handle)
// OUTPUT: file (out.txt), pipe (a pipe that TxRun drains into out.txt), fail (a
//         handle that refuses writes), closedpipe (a pipe without a reader), closed
// ERROR:  file (err.txt, the default), closed
// The command line is the quoted program followed
// by a blank and the bytes of the file tail (OEM code page), when it has any: what
// cmd gives a program called with that tail. A program started from here has TxRun,
// not cmd, as its parent.
#include <windows.h>

namespace {

// The exit code when TxRun itself fails or cannot learn the program's: no program of
// the suite ends with it, so the tables take it for wine failing and run again.
constexpr DWORD kRunnerFailed = 125;

SECURITY_ATTRIBUTES g_inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

bool same(const wchar_t* a, const wchar_t* b) {
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

HANDLE open_file(const wchar_t* name, DWORD access, DWORD disposition, DWORD flags) {
    return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &g_inherit, disposition,
                       flags, nullptr);
}

[[noreturn]] void fail(const char* what) {
    DWORD n;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), what, lstrlenA(what), &n, nullptr);
    ExitProcess(kRunnerFailed);
}

wchar_t g_line[40000];
char g_tail[33000];

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 4 || argc > 5) fail("usage: TxRun INPUT OUTPUT PROGRAM [ERROR]\r\n");
    const wchar_t* input = argv[1];
    const wchar_t* output = argv[2];

    HANDLE in = nullptr;
    if (same(input, L"file")) {
        in = open_file(L"in.txt", GENERIC_READ, OPEN_EXISTING, 0);
    } else if (same(input, L"unreadable")) {
        in = open_file(L".", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    } else if (same(input, L"nul")) {
        in = open_file(L"NUL", GENERIC_READ, OPEN_EXISTING, 0);
    } else if (!same(input, L"closed")) {
        fail("TxRun: unknown input\r\n");
    }
    if (in == INVALID_HANDLE_VALUE) fail("TxRun: cannot open the input\r\n");

    HANDLE out = nullptr, drain = nullptr;
    if (same(output, L"file")) {
        out = open_file(L"out.txt", GENERIC_WRITE, CREATE_ALWAYS, 0);
    } else if (same(output, L"fail")) {
        out = open_file(L"out.txt", GENERIC_READ, CREATE_ALWAYS, 0);
    } else if (same(output, L"pipe") || same(output, L"closedpipe")) {
        if (!CreatePipe(&drain, &out, &g_inherit, 0)) fail("TxRun: no pipe\r\n");
        SetHandleInformation(drain, HANDLE_FLAG_INHERIT, 0);
        if (same(output, L"closedpipe")) {
            CloseHandle(drain);
            drain = nullptr;
        }
    } else if (!same(output, L"closed")) {
        fail("TxRun: unknown output\r\n");
    }
    if (out == INVALID_HANDLE_VALUE) fail("TxRun: cannot open the output\r\n");
    HANDLE err = nullptr;
    if (argc == 4 || same(argv[4], L"file")) {
        err = open_file(L"err.txt", GENERIC_WRITE, CREATE_ALWAYS, 0);
        if (err == INVALID_HANDLE_VALUE) fail("TxRun: cannot open err.txt\r\n");
    } else if (!same(argv[4], L"closed")) {
        fail("TxRun: unknown error stream\r\n");
    }

    // "PROGRAM" and, when the file tail holds bytes, a blank and those bytes.
    unsigned n = 0;
    g_line[n++] = L'"';
    for (const wchar_t* p = argv[3]; *p != 0; ++p) g_line[n++] = *p;
    g_line[n++] = L'"';
    HANDLE tail = open_file(L"tail", GENERIC_READ, OPEN_EXISTING, 0);
    DWORD got = 0;
    if (tail != INVALID_HANDLE_VALUE) {
        ReadFile(tail, g_tail, sizeof g_tail, &got, nullptr);
        CloseHandle(tail);
    }
    if (got > 0) {
        g_line[n++] = L' ';
        int w = MultiByteToWideChar(CP_OEMCP, 0, g_tail, static_cast<int>(got), &g_line[n], 33000);
        if (w <= 0) fail("TxRun: tail not convertible\r\n");
        n += static_cast<unsigned>(w);
    }
    g_line[n] = 0;

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(argv[3], g_line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        fail("TxRun: cannot start the program\r\n");
    }
    CloseHandle(pi.hThread);
    if (out != nullptr) CloseHandle(out);
    if (drain != nullptr) {
        HANDLE file = open_file(L"out.txt", GENERIC_WRITE, CREATE_ALWAYS, 0);
        static char buf[65536];
        DWORD r, w;
        while (ReadFile(drain, buf, sizeof buf, &r, nullptr) && r > 0) WriteFile(file, buf, r, &w, nullptr);
        CloseHandle(file);
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = kRunnerFailed;
    GetExitCodeProcess(pi.hProcess, &code);
    return static_cast<int>(code);
}
