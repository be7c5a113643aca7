// The caller's environment on Windows: the environment block of the cmd.exe that
// runs the batch file, changed in place in that process's memory.
//
// The parent's id comes from NtQueryInformationProcess; the parent must be a cmd.exe
// of this program's bitness, started before this program (an id can be reused).
// Through its process environment block and process parameters the program reads
// the parent's environment: UTF-16 units, NAME=value entries each ended by a zero
// unit, an empty entry after the last one. cmd reads its variables from that very
// block, so a value written there is seen by everything that follows in the batch
// file: %NAME%, delayed expansion, SET, child processes.
//
// The core works on bytes. The area it gets holds one byte per unit of the list, up to
// and including the empty entry at its end: the unit in the OEM code page, "?" for a
// unit that has no single byte there. Names are presented in upper case (letters a to
// z), because cmd's names compare without regard to case while the core compares
// bytes and upper-cases the names it looks for; the entry keeps its stored spelling,
// since only values are written back. At each publish the units are rebuilt entry by
// entry: an entry whose bytes did not change keeps its own units, a changed one keeps
// the units of its name and gets its new value from the bytes; the units behind the
// list's end move up with it, as the core moved the bytes. Only the units that differ
// from the parent's block are written.
#include <windows.h>
#include <winternl.h>

#include "platform/platform.h"

namespace plat {
namespace {

static_assert(sizeof(void*) == 8, "the offsets below are those of x86-64 processes");
constexpr SIZE_T kPebProcessParameters = 0x20;
constexpr SIZE_T kParametersLength = 0x04;
constexpr SIZE_T kParametersEnvironment = 0x80;
constexpr SIZE_T kParametersEnvironmentSize = 0x3F0;

constexpr unsigned kAreaMax = 65535;  // sizes are 16-bit counts

HANDLE g_parent = nullptr;
unsigned char* g_remote = nullptr;  // the block's address in the parent
wchar_t g_units[kAreaMax];           // the parent's block as it stands now
wchar_t g_rebuilt[kAreaMax];
unsigned char g_area[kAreaMax];
unsigned char g_published[kAreaMax];  // the area as the parent's block holds it
unsigned g_size = 0;

struct BasicInformation {
    LONG_PTR exit_status;
    void* peb;
    ULONG_PTR affinity;
    LONG_PTR priority;
    ULONG_PTR id;
    ULONG_PTR parent_id;
};

using QueryProcess = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

bool basic_information(HANDLE process, BasicInformation* out) {
    QueryProcess query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    ULONG len = 0;
    return query != nullptr && query(process, 0, out, sizeof *out, &len) >= 0;
}

bool read_remote(const void* at, void* to, SIZE_T n) {
    SIZE_T got = 0;
    return ReadProcessMemory(g_parent, at, to, n, &got) && got == n;
}

// True when the file name of the process's image is cmd.exe, in any letter case.
bool is_command_interpreter(HANDLE process) {
    static wchar_t path[MAX_PATH * 4];
    DWORD n = sizeof path / sizeof path[0];
    if (!QueryFullProcessImageNameW(process, 0, path, &n)) return false;
    DWORD start = n;
    while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
    static const wchar_t kName[] = L"cmd.exe";
    DWORD k = 0;
    for (; start + k < n && kName[k] != 0; ++k) {
        wchar_t c = path[start + k];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
        if (c != kName[k]) return false;
    }
    return start + k == n && kName[k] == 0;
}

bool same_bitness(HANDLE process) {
    BOOL mine = FALSE, theirs = FALSE;
    return IsWow64Process(GetCurrentProcess(), &mine) && IsWow64Process(process, &theirs) &&
           mine == theirs;
}

// The parent started before this program; a process with a reused id did not.
bool started_before_me(HANDLE process) {
    FILETIME theirs, mine, unused[3];
    if (!GetProcessTimes(process, &theirs, &unused[0], &unused[1], &unused[2]) ||
        !GetProcessTimes(GetCurrentProcess(), &mine, &unused[0], &unused[1], &unused[2])) {
        return false;
    }
    return CompareFileTime(&theirs, &mine) <= 0;
}

// The number of units of the parent's block that can be read: its recorded size when
// it has one, else the rest of its memory region; at most kAreaMax.
SIZE_T readable_units(unsigned char* params, unsigned char* block) {
    SIZE_T limit = kAreaMax;
    ULONG length = 0;
    SIZE_T recorded = 0;
    if (read_remote(params + kParametersLength, &length, sizeof length) &&
        length >= kParametersEnvironmentSize + sizeof recorded &&
        read_remote(params + kParametersEnvironmentSize, &recorded, sizeof recorded) &&
        recorded > 0 && recorded / 2 < limit) {
        limit = recorded / 2;
    }
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQueryEx(g_parent, block, &region, sizeof region) == 0) return 0;
    SIZE_T rest = static_cast<SIZE_T>(static_cast<unsigned char*>(region.BaseAddress) +
                                      region.RegionSize - block) / 2;
    return rest < limit ? rest : limit;
}

unsigned char oem_byte(wchar_t u) {
    if (u < 0x80) return static_cast<unsigned char>(u);
    char b[4];
    BOOL lossy = FALSE;
    int r = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, &u, 1, b, sizeof b, nullptr, &lossy);
    return r == 1 && !lossy ? static_cast<unsigned char>(b[0]) : '?';
}

wchar_t unit_of(unsigned char c) {
    if (c < 0x80) return c;
    wchar_t u = L'?';
    const char b = static_cast<char>(c);
    return MultiByteToWideChar(CP_OEMCP, 0, &b, 1, &u, 1) == 1 ? u : L'?';
}

// The length of the entry at i (without its zero), within size.
unsigned entry_length(const unsigned char* a, unsigned i, unsigned size) {
    unsigned k = i;
    while (k < size && a[k] != 0) ++k;
    return k - i;
}

// The length of the name of the entry at i: the bytes before its first "=", where a
// leading "=" is part of the name (cmd keeps "=C:=C:\dir" entries of its own).
unsigned name_length(const unsigned char* a, unsigned i, unsigned len) {
    unsigned k = 1;
    while (k < len && a[i + k] != '=') ++k;
    return len == 0 ? 0 : k;
}

}  // namespace

bool open_caller_environment(unsigned char** area, unsigned* size) {
    BasicInformation mine{};
    if (!basic_information(GetCurrentProcess(), &mine)) return false;
    g_parent = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                               PROCESS_VM_OPERATION,
                           FALSE, static_cast<DWORD>(mine.parent_id));
    if (g_parent == nullptr) return false;
    BasicInformation theirs{};
    unsigned char* params = nullptr;
    if (!is_command_interpreter(g_parent) || !same_bitness(g_parent) ||
        !started_before_me(g_parent) || !basic_information(g_parent, &theirs) ||
        !read_remote(static_cast<unsigned char*>(theirs.peb) + kPebProcessParameters, &params,
                     sizeof params) ||
        !read_remote(params + kParametersEnvironment, &g_remote, sizeof g_remote) ||
        g_remote == nullptr) {
        return false;
    }
    SIZE_T units = readable_units(params, g_remote);
    if (units == 0 || !read_remote(g_remote, g_units, units * 2)) return false;

    // The list ends at its empty entry, which must lie within what was read.
    unsigned n = 0;
    while (n < units && g_units[n] != 0) {
        while (n < units && g_units[n] != 0) ++n;
        ++n;
    }
    if (n >= units) return false;
    g_size = n + 1;

    for (unsigned k = 0; k < g_size; ++k) g_area[k] = oem_byte(g_units[k]);
    for (unsigned i = 0; i < g_size && g_area[i] != 0;) {
        unsigned len = entry_length(g_area, i, g_size);
        unsigned name = name_length(g_area, i, len);
        for (unsigned k = i; k < i + name; ++k) {
            if (g_area[k] >= 'a' && g_area[k] <= 'z') g_area[k] = static_cast<unsigned char>(g_area[k] - 32);
        }
        i += len + 1;
    }
    for (unsigned k = 0; k < g_size; ++k) g_published[k] = g_area[k];
    *area = g_area;
    *size = g_size;
    return true;
}

bool publish_caller_environment(const unsigned char* area, unsigned size) {
    if (g_parent == nullptr || size != g_size) return false;
    // Values only shrink in place, so entry k of the area and entry k of the
    // published copy carry the same name.
    unsigned i = 0, j = 0;
    while (i < size && j < size && area[i] != 0 && g_published[j] != 0) {
        unsigned now = entry_length(area, i, size);
        unsigned before = entry_length(g_published, j, size);
        bool changed = now != before;
        for (unsigned k = 0; !changed && k < now; ++k) changed = area[i + k] != g_published[j + k];
        unsigned keep = changed ? name_length(area, i, now) + 1 : now;  // the name and "="
        if (keep > now) keep = now;
        for (unsigned k = 0; k < keep; ++k) g_rebuilt[i + k] = g_units[j + k];
        for (unsigned k = keep; k < now; ++k) g_rebuilt[i + k] = unit_of(area[i + k]);
        g_rebuilt[i + now] = 0;
        i += now + 1;
        j += before + 1;
    }
    // The list's end and what stands behind it moved up by j - i; the last units keep
    // their contents.
    for (unsigned k = 0; j + k < size; ++k) g_rebuilt[i + k] = g_units[j + k];
    for (unsigned k = i + (size - j); k < size; ++k) g_rebuilt[k] = g_units[k];

    unsigned first = 0, last = size;
    while (first < size && g_rebuilt[first] == g_units[first]) ++first;
    while (last > first && g_rebuilt[last - 1] == g_units[last - 1]) --last;
    if (first < last) {
        SIZE_T put = 0;
        SIZE_T bytes = static_cast<SIZE_T>(last - first) * 2;
        if (!WriteProcessMemory(g_parent, g_remote + first * 2, &g_rebuilt[first], bytes, &put) ||
            put != bytes) {
            return false;
        }
        for (unsigned k = first; k < last; ++k) g_units[k] = g_rebuilt[k];
    }
    for (unsigned k = 0; k < size; ++k) g_published[k] = area[k];
    return true;
}

}  // namespace plat
