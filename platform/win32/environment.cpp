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
// The core works on bytes. The area it gets holds the list up to and including the
// empty entry at its end, entry by entry. A name is spelled as cmd compares names:
// each character upper-cased by the system's own rule for UTF-16, one byte for an
// ASCII result and four for any other (an escape byte and three bytes of 80h and
// above), so that no two names the system tells apart read alike and no two it takes
// for one differ. The command line's name is spelled the same way, from the
// characters typed (caller_variable_name). A value holds one byte per unit, as cmd
// counts its length: the unit in the OEM code page, "?" for one that has no byte of
// its own there. The entry keeps its stored spelling, since only values are written
// back. At each publish the units are rebuilt entry by entry: an entry whose bytes did
// not change and that was not stored into keeps its own units, a changed one keeps
// the units of its name and gets its new value from the bytes; the units behind the
// list's end move up with it, as the core moved the bytes. Only the units that differ
// from the parent's block are written, and only when the parent still has its block
// where it had it and the units about to be replaced still read as they did: a
// parent that moved or edited its block meanwhile gets nothing.
#include <windows.h>
#include <winternl.h>

#include "platform/common/entries.h"
#include "platform/platform.h"
#include "platform/win32/command_tail.h"

namespace plat {
namespace {

static_assert(sizeof(void*) == 8, "the offsets below are those of x86-64 processes");
constexpr SIZE_T kPebProcessParameters = 0x20;
constexpr SIZE_T kParametersLength = 0x04;
constexpr SIZE_T kParametersEnvironment = 0x80;
constexpr SIZE_T kParametersEnvironmentSize = 0x3F0;

constexpr unsigned kAreaMax = 65535;  // sizes are 16-bit counts
constexpr unsigned char kEscape = 1;  // before the three bytes of a name character beyond ASCII

HANDLE g_parent = nullptr;
unsigned char* g_peb = nullptr;     // the parent's process environment block
unsigned char* g_params = nullptr;  // its process parameters
unsigned char* g_remote = nullptr;  // the environment block's address in the parent
wchar_t g_units[kAreaMax];          // the parent's list as this program left it
wchar_t g_rebuilt[kAreaMax];
wchar_t g_check[kAreaMax];
unsigned g_unit_count = 0;  // units of the list, its empty entry included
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
using UpcaseUnit = WCHAR(WINAPI*)(WCHAR);

void* ntdll_function(const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name));
}

bool basic_information(HANDLE process, BasicInformation* out) {
    QueryProcess query =
        reinterpret_cast<QueryProcess>(ntdll_function("NtQueryInformationProcess"));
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

// The address of the parent's environment block as its process parameters give it
// now; nullptr when it cannot be read.
unsigned char* environment_address(unsigned char** params) {
    unsigned char* block = nullptr;
    if (!read_remote(g_peb + kPebProcessParameters, params, sizeof *params) ||
        !read_remote(*params + kParametersEnvironment, &block, sizeof block)) {
        return nullptr;
    }
    return block;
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

// The system's upper case of a unit, the one by which names are compared.
wchar_t upper_unit(wchar_t u) {
    static UpcaseUnit upcase = nullptr;
    static bool looked = false;
    if (!looked) {
        upcase = reinterpret_cast<UpcaseUnit>(ntdll_function("RtlUpcaseUnicodeChar"));
        looked = true;
    }
    if (upcase != nullptr) return upcase(u);
    return u >= L'a' && u <= L'z' ? static_cast<wchar_t>(u - 32) : u;
}

// Puts the spelling of a name's unit into out; returns its count of bytes.
unsigned spell_name_unit(wchar_t u, unsigned char* out) {
    const unsigned upper = upper_unit(u);
    if (upper < 0x80 && upper != kEscape) {
        out[0] = static_cast<unsigned char>(upper);
        return 1;
    }
    out[0] = kEscape;
    out[1] = static_cast<unsigned char>(0x80 | upper >> 14);
    out[2] = static_cast<unsigned char>(0x80 | (upper >> 7 & 0x7F));
    out[3] = static_cast<unsigned char>(0x80 | (upper & 0x7F));
    return 4;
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

// The length of the name of the entry at i: the units before its first "=", where a
// leading "=" is part of the name (cmd keeps "=C:=C:\dir" entries of its own).
template <typename Unit>
unsigned name_length(const Unit* a, unsigned i, unsigned len) {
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
    if (!is_command_interpreter(g_parent) || !same_bitness(g_parent) ||
        !started_before_me(g_parent) || !basic_information(g_parent, &theirs)) {
        return false;
    }
    g_peb = static_cast<unsigned char*>(theirs.peb);
    g_remote = environment_address(&g_params);
    if (g_remote == nullptr) return false;
    SIZE_T units = readable_units(g_params, g_remote);
    if (units == 0 || !read_remote(g_remote, g_units, units * 2)) return false;

    // The list ends at its empty entry, which must lie within what was read.
    unsigned n = 0;
    while (n < units && g_units[n] != 0) {
        while (n < units && g_units[n] != 0) ++n;
        ++n;
    }
    if (n >= units) return false;
    g_unit_count = n + 1;

    unsigned a = 0;
    for (unsigned i = 0; g_units[i] != 0;) {
        const unsigned len = entry_length(g_units, i, g_unit_count);
        const unsigned name = name_length(g_units, i, len);
        for (unsigned k = i; k < i + len; ++k) {
            unsigned char spelled[4];
            unsigned m = 1;
            if (k < i + name) {
                m = spell_name_unit(g_units[k], spelled);
            } else {
                spelled[0] = oem_byte(g_units[k]);
            }
            if (a + m + 2 > kAreaMax) return false;  // room for this entry's and the list's end
            for (unsigned b = 0; b < m; ++b) g_area[a++] = spelled[b];
        }
        g_area[a++] = 0;
        i += len + 1;
    }
    g_area[a++] = 0;
    g_size = a;
    for (unsigned k = 0; k < g_size; ++k) g_published[k] = g_area[k];
    *area = g_area;
    *size = g_size;
    return true;
}

unsigned long caller_variable_name(unsigned long start, const unsigned char*, unsigned long len,
                                   unsigned char* key, unsigned long cap) {
    static wchar_t typed[2 * 256];
    const unsigned long n = tail_units(start, len, typed, sizeof typed / sizeof typed[0]);
    unsigned long k = 0;
    for (unsigned long u = 0; u < n; ++u) {
        unsigned char spelled[4];
        const unsigned m = spell_name_unit(typed[u], spelled);
        if (k + m > cap) return 0;  // a name cut short could be another one's
        for (unsigned b = 0; b < m; ++b) key[k++] = spelled[b];
    }
    return k;
}

bool publish_caller_environment(const unsigned char* area, unsigned size, unsigned stored) {
    if (g_parent == nullptr || size != g_size) return false;
    // Values only shrink in place, so entry k of the area, entry k of the published
    // copy and entry k of the units carry the same name. i, j and u are where they
    // begin; r is where the rebuilt entry begins.
    unsigned i = 0, j = 0, u = 0, r = 0;
    unsigned check_from = g_unit_count, check_to = 0;  // the units of the entry stored into
    while (i < size && j < size && u < g_unit_count && area[i] != 0 && g_published[j] != 0 &&
           g_units[u] != 0) {
        const unsigned now = entry_length(area, i, size);
        const unsigned before = entry_length(g_published, j, size);
        const unsigned units = entry_length(g_units, u, g_unit_count);
        const unsigned name_bytes = name_length(area, i, now);
        const bool target = name_bytes < now && stored == i + name_bytes + 1;
        bool changed = target || now != before;
        for (unsigned k = 0; !changed && k < now; ++k) changed = area[i + k] != g_published[j + k];
        if (!changed) {
            for (unsigned k = 0; k < units; ++k) g_rebuilt[r + k] = g_units[u + k];
            r += units;
        } else {
            const unsigned name_units = name_length(g_units, u, units);
            const unsigned keep = name_units < units ? name_units + 1 : units;  // the name and "="
            for (unsigned k = 0; k < keep; ++k) g_rebuilt[r++] = g_units[u + k];
            for (unsigned k = name_bytes + 1; k < now; ++k) g_rebuilt[r++] = unit_of(area[i + k]);
        }
        if (target) {
            check_from = u;
            check_to = u + units;
        }
        g_rebuilt[r++] = 0;
        i += now + 1;
        j += before + 1;
        u += units + 1;
    }
    // The list's end moved up by u - r units; the last units keep their contents.
    for (unsigned k = 0; u + k < g_unit_count; ++k) g_rebuilt[r + k] = g_units[u + k];
    for (unsigned k = r + (g_unit_count - u); k < g_unit_count; ++k) g_rebuilt[k] = g_units[k];

    unsigned first = 0, last = g_unit_count;
    while (first < g_unit_count && g_rebuilt[first] == g_units[first]) ++first;
    while (last > first && g_rebuilt[last - 1] == g_units[last - 1]) --last;

    // The parent's block must still be where it was, and the units about to be
    // replaced (and those of the entry stored into) as they were found.
    if (first < check_from) check_from = first;
    if (last > check_to) check_to = last;
    unsigned char* params = nullptr;
    if (environment_address(&params) != g_remote || params != g_params) return false;
    if (check_from < check_to) {
        const SIZE_T bytes = static_cast<SIZE_T>(check_to - check_from) * 2;
        if (!read_remote(g_remote + check_from * 2, &g_check[check_from], bytes)) return false;
        for (unsigned k = check_from; k < check_to; ++k) {
            if (g_check[k] != g_units[k]) return false;
        }
    }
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
