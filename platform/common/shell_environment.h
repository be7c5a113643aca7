// The caller's environment for the layers on which a shell function stands in for the
// parent shell (POSIX, Linux). A program cannot write its parent shell's variables, so
// the shell function of txassign.sh does it for TxAssign: it creates a private empty
// file, names it in TXASSIGN_RESULT_FILE for the program alone, and sources the file
// once the program has ended. The area the program works on is its own inherited
// environment, the caller's exported variables, without that one entry. Every publish
// appends, for each variable whose value changed, an assignment in shell syntax
// (shell_script.h). A signal that ends the program (Ctrl-C at a prompt) removes the
// file first: the shell that runs the script usually ends at the same signal and could
// not remove it any more.
//
// Included by the environment.cpp of each such layer, once; the layer gives the three
// functions declared first.
#pragma once

#include "platform/common/byte_names.h"
#include "platform/common/entries.h"
#include "platform/common/shell_script.h"
#include "platform/platform.h"

namespace plat {
namespace shell_environment {

// The environment the program inherited: "NAME=value" entries, ended by nullptr.
char** inherited_entries();
// Opens the file the shell function made: it must exist already and be a regular
// file that is not reached through a symbolic link, and it never gets a standard
// handle's number, so that the assignments cannot mix with a prompt or an error
// report. -1 when it cannot be opened so.
int open_result_file(const char* path);
// Has a signal that ends the program remove the file at path first.
void remove_result_file_on_signals(const char* path);

constexpr char kResultFileVariable[] = "TXASSIGN_RESULT_FILE";

// The length of the name of entry e (the bytes before its "="), or -1 without "=".
inline long name_length(const char* e) {
    for (long k = 0; e[k] != 0; ++k) {
        if (e[k] == '=') return k;
    }
    return -1;
}

inline bool is_result_file_entry(const char* e) {
    unsigned long k = 0;
    for (; kResultFileVariable[k] != 0; ++k) {
        if (e[k] != kResultFileVariable[k]) return false;
    }
    return e[k] == '=';
}

inline const char* result_file_name() {
    for (char** e = inherited_entries(); e != nullptr && *e != nullptr; ++e) {
        if (is_result_file_entry(*e)) return *e + sizeof kResultFileVariable;
    }
    return nullptr;
}

}  // namespace shell_environment

namespace {

constexpr unsigned kAreaMax = 65535;  // sizes are 16-bit counts

unsigned char g_area[kAreaMax];
unsigned char g_published[kAreaMax];  // the area as the caller knows it
unsigned g_size = 0;
int g_result_fd = -1;

}  // namespace

bool open_caller_environment(unsigned char** area, unsigned* size) {
    const char* path = shell_environment::result_file_name();
    if (path == nullptr || *path == 0) return false;
    unsigned n = 0;
    for (char** e = shell_environment::inherited_entries(); e != nullptr && *e != nullptr; ++e) {
        long name_len = shell_environment::name_length(*e);
        if (name_len < 0 || shell_environment::is_result_file_entry(*e)) continue;
        // An entry whose name is no shell name (bash passes such on) is no variable
        // the shell function could set: it is left out, as if it did not exist.
        const unsigned char* name = reinterpret_cast<const unsigned char*>(*e);
        if (!is_shell_name(name, static_cast<unsigned>(name_len))) continue;
        for (const char* p = *e;; ++p) {
            if (n + 1 >= kAreaMax) return false;  // room for this byte and the list's end
            g_area[n++] = static_cast<unsigned char>(*p);
            if (*p == 0) break;
        }
    }
    g_area[n++] = 0;
    g_result_fd = shell_environment::open_result_file(path);
    if (g_result_fd < 0) return false;
    shell_environment::remove_result_file_on_signals(path);
    for (unsigned k = 0; k < n; ++k) g_published[k] = g_area[k];
    g_size = n;
    *area = g_area;
    *size = n;
    return true;
}

// A value whose bytes read as before is the same value: stored is not needed.
bool publish_caller_environment(const unsigned char* area, unsigned size, unsigned) {
    if (g_result_fd < 0 || size != g_size) return false;
    ShellScript script(g_result_fd);
    walk_entries(
        area, g_published, size, [&](unsigned i, unsigned, unsigned now, unsigned, bool changed) {
            unsigned name_len = 0;
            while (name_len < now && area[i + name_len] != '=') ++name_len;
            if (changed && name_len < now && is_shell_name(&area[i], name_len)) {
                script.assignment(&area[i], name_len, &area[i + name_len + 1], now - name_len - 1);
            }
        });
    script.flush();
    for (unsigned k = 0; k < size; ++k) g_published[k] = area[k];
    return !script.failed;
}

}  // namespace plat
