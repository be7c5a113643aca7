// The test parent: a program named cmd.exe that runs TxAssign as a batch file's cmd
// would, with variables and a command line in any characters (a batch file holds
// only those of the OEM code page), and that can change its own environment block
// while TxAssign waits for a line, to see that TxAssign then writes nothing.
//
//   cmd.exe PROGRAM
//
// It carries out plan.txt of the current directory (UTF-8, one step a line) and
// writes what it sees into result.txt (UTF-8). TxAssign's standard input is a pipe
// that the steps fill; its output goes to out.txt, its error stream to err.txt.
//
//   set NAME=VALUE   sets a variable of this program
//   start TAIL       starts PROGRAM with the command tail TAIL
//   type BYTES       gives the bytes of the rest of the line and CR LF to its input
//   put BYTES        gives the bytes of the rest of the line alone, $0D standing for CR
//   await NAME=VALUE waits until the variable holds the value (TxAssign stored it)
//   move             moves the environment block: a copy elsewhere becomes the block,
//                    the old one stays in memory as it was
//   remove NAME      removes the variable's entry in place: the later entries move up
//   finish           ends the input, waits for TxAssign and notes its exit code
//   wait             waits for TxAssign and notes its exit code, the input left open
//   rest             notes rest=[BYTES], the bytes left in the input that nothing read
//   show NAME        notes NAME=[VALUE], or NAME unset
//   showold NAME     the same in the block that move left behind
#include <windows.h>

namespace {

constexpr SIZE_T kPebProcessParameters = 0x20;
constexpr SIZE_T kParametersEnvironment = 0x80;
constexpr unsigned kUnitsMax = 65536;

HANDLE g_result = nullptr;
HANDLE g_input = nullptr;  // the pipe to TxAssign's standard input
HANDLE g_input_end = nullptr;  // its other end, kept to read what TxAssign left
HANDLE g_child = nullptr;
wchar_t* g_old_block = nullptr;

char g_plan[65536];
wchar_t g_wide[4096];
wchar_t g_value[32768];
wchar_t g_line[8192];

void note(const char* s, int n = -1) {
    DWORD put;
    WriteFile(g_result, s, n < 0 ? lstrlenA(s) : n, &put, nullptr);
}

void note_wide(const wchar_t* w, int n) {
    static char bytes[3 * 32768];
    int len = WideCharToMultiByte(CP_UTF8, 0, w, n, bytes, sizeof bytes, nullptr, nullptr);
    note(bytes, len);
}

int widen(const char* s, int n, wchar_t* out, int cap) {
    int len = MultiByteToWideChar(CP_UTF8, 0, s, n, out, cap - 1);
    out[len] = 0;
    return len;
}

// The environment pointer in this program's process parameters.
wchar_t** environment_field() {
    struct BasicInformation {
        LONG_PTR exit_status;
        unsigned char* peb;
        ULONG_PTR affinity, priority, id, parent_id;
    } info{};
    using Query = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);
    Query query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    ULONG len = 0;
    query(GetCurrentProcess(), 0, &info, sizeof info, &len);
    unsigned char* params = *reinterpret_cast<unsigned char**>(info.peb + kPebProcessParameters);
    return reinterpret_cast<wchar_t**>(params + kParametersEnvironment);
}

// The units of the block's list, its empty entry included.
unsigned list_units(const wchar_t* block) {
    unsigned n = 0;
    while (block[n] != 0) {
        while (block[n] != 0) ++n;
        ++n;
    }
    return n + 1;
}

// The entry NAME=... in block; nullptr when there is none.
wchar_t* entry_of(wchar_t* block, const wchar_t* name) {
    for (wchar_t* e = block; *e != 0; e += lstrlenW(e) + 1) {
        int k = 0;
        while (name[k] != 0 && e[k] == name[k]) ++k;
        if (name[k] == 0 && e[k] == L'=') return e;
    }
    return nullptr;
}

void show(wchar_t* block, const wchar_t* name, int name_len) {
    wchar_t* e = entry_of(block, name);
    note_wide(name, name_len);
    if (e == nullptr) {
        note(" unset\r\n");
        return;
    }
    note("=[");
    note_wide(e + name_len + 1, lstrlenW(e + name_len + 1));
    note("]\r\n");
}

void start(const char* tail, int n) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr;
    CreatePipe(&read_end, &g_input, &inherit, 0);
    SetHandleInformation(g_input, HANDLE_FLAG_INHERIT, 0);
    HANDLE out = CreateFileW(L"out.txt", GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0,
                             nullptr);
    HANDLE err = CreateFileW(L"err.txt", GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0,
                             nullptr);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int k = 0;
    g_line[k++] = L'"';
    for (const wchar_t* p = argv[1]; *p != 0; ++p) g_line[k++] = *p;
    g_line[k++] = L'"';
    g_line[k++] = L' ';
    widen(tail, n, &g_line[k], 4096);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = read_end;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(argv[1], g_line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        note("cannot start\r\n");
        return;
    }
    CloseHandle(pi.hThread);
    if (g_input_end != nullptr) CloseHandle(g_input_end);
    g_input_end = read_end;
    CloseHandle(out);
    CloseHandle(err);
    g_child = pi.hProcess;
}

void await(const wchar_t* name, const wchar_t* value) {
    for (int waited = 0; waited < 30000; waited += 10) {
        DWORD n = GetEnvironmentVariableW(name, g_value, 32768);
        if (n > 0 && lstrcmpW(g_value, value) == 0) return;
        Sleep(10);
    }
    note("await timed out\r\n");
}

void move() {
    wchar_t** field = environment_field();
    g_old_block = *field;
    unsigned n = list_units(g_old_block);
    wchar_t* copy = static_cast<wchar_t*>(VirtualAlloc(nullptr, (n + 4096) * sizeof(wchar_t),
                                                       MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    for (unsigned k = 0; k < n; ++k) copy[k] = g_old_block[k];
    *field = copy;
}

void remove(const wchar_t* name) {
    wchar_t* block = *environment_field();
    wchar_t* e = entry_of(block, name);
    if (e == nullptr) return;
    unsigned n = list_units(block);
    unsigned at = static_cast<unsigned>(e - block), len = lstrlenW(e) + 1;
    for (unsigned k = at; k + len < n; ++k) block[k] = block[k + len];
    for (unsigned k = n - len; k < n; ++k) block[k] = 0;
}

void note_exit() {
    DWORD code = 255;
    WaitForSingleObject(g_child, 60000);
    GetExitCodeProcess(g_child, &code);
    char text[32] = "exit ";
    int k = 5;
    char digits[12];
    int d = 0;
    do digits[d++] = static_cast<char>('0' + code % 10);
    while ((code /= 10) != 0 && d < 11);
    while (d > 0) text[k++] = digits[--d];
    text[k++] = '\r';
    text[k++] = '\n';
    note(text, k);
}

void finish() {
    CloseHandle(g_input);
    g_input = nullptr;
    note_exit();
}

void note_rest() {
    char bytes[256];
    DWORD waiting = 0, got = 0;
    note("rest=[");
    if (PeekNamedPipe(g_input_end, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
        ReadFile(g_input_end, bytes, waiting < sizeof bytes ? waiting : sizeof bytes, &got, nullptr)) {
        note(bytes, static_cast<int>(got));
    }
    note("]\r\n");
}

void put(const char* bytes, int n) {
    char out[4096];
    int k = 0;
    for (int i = 0; i < n && k < static_cast<int>(sizeof out); ++i) {
        if (bytes[i] == '$' && i + 2 < n && bytes[i + 1] == '0' && bytes[i + 2] == 'D') {
            out[k++] = '\r';
            i += 2;
        } else {
            out[k++] = bytes[i];
        }
    }
    DWORD put_bytes;
    WriteFile(g_input, out, k, &put_bytes, nullptr);
}

bool begins(const char* line, int n, const char* word) {
    int k = 0;
    while (word[k] != 0 && k < n && line[k] == word[k]) ++k;
    return word[k] == 0;
}

void step(const char* line, int n) {
    if (begins(line, n, "set ")) {
        widen(line + 4, n - 4, g_wide, 4096);
        wchar_t* eq = g_wide + 1;
        while (*eq != 0 && *eq != L'=') ++eq;
        *eq = 0;
        SetEnvironmentVariableW(g_wide, eq + 1);
    } else if (begins(line, n, "start ")) {
        start(line + 6, n - 6);
    } else if (begins(line, n, "type ")) {
        DWORD put;
        WriteFile(g_input, line + 5, n - 5, &put, nullptr);
        WriteFile(g_input, "\r\n", 2, &put, nullptr);
    } else if (begins(line, n, "await ")) {
        widen(line + 6, n - 6, g_wide, 4096);
        wchar_t* eq = g_wide + 1;
        while (*eq != 0 && *eq != L'=') ++eq;
        *eq = 0;
        await(g_wide, eq + 1);
    } else if (begins(line, n, "move")) {
        move();
    } else if (begins(line, n, "remove ")) {
        widen(line + 7, n - 7, g_wide, 4096);
        remove(g_wide);
    } else if (begins(line, n, "put ")) {
        put(line + 4, n - 4);
    } else if (begins(line, n, "finish")) {
        finish();
    } else if (begins(line, n, "wait")) {
        note_exit();
    } else if (begins(line, n, "rest")) {
        note_rest();
    } else if (begins(line, n, "showold ")) {
        int len = widen(line + 8, n - 8, g_wide, 4096);
        if (g_old_block != nullptr) show(g_old_block, g_wide, len);
    } else if (begins(line, n, "show ")) {
        int len = widen(line + 5, n - 5, g_wide, 4096);
        show(*environment_field(), g_wide, len);
    } else {
        note("unknown step\r\n");
    }
}

}  // namespace

int main() {
    g_result = CreateFileW(L"result.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    HANDLE plan =
        CreateFileW(L"plan.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    if (plan == INVALID_HANDLE_VALUE || !ReadFile(plan, g_plan, sizeof g_plan - 1, &got, nullptr)) {
        note("no plan\r\n");
        return 1;
    }
    CloseHandle(plan);
    for (DWORD from = 0; from < got;) {
        DWORD to = from;
        while (to < got && g_plan[to] != '\n') ++to;
        DWORD end = to > from && g_plan[to - 1] == '\r' ? to - 1 : to;
        if (end > from) step(&g_plan[from], static_cast<int>(end - from));
        from = to + 1;
    }
    CloseHandle(g_result);
    return 0;
}
