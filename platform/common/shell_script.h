// The file of shell assignments that TxAssign leaves for txassign.sh, as the POSIX and
// Linux layers write it. Each changed variable gets one line that the shell function
// sources; the assignment is tried in a subshell first, since a shell ends at an
// assignment to a read-only variable, and a variable that takes numbers only (an
// integer variable of bash, zsh or ksh) would evaluate the value as arithmetic, which
// can run a command:
//
//   if (ANSWER=1+1; [ "$ANSWER" = 1+1 ]) 2>/dev/null; then ANSWER='it'\''s $5; `no`';
//   else printf '%s\n' 'TxAssign: ANSWER is read-only or takes numbers only; its value
//   was not changed.' >&2; set -- "$1" "$2" refused; fi
//
// (one line in the file). The value is single-quoted, so that no byte of it can do
// more than be stored, and a name that is not a valid shell name is never written. A
// refused assignment adds a word to the positional parameters of the function that
// sources the file, which then returns a failure.
#pragma once

#include "platform/platform.h"

namespace plat {

inline bool is_shell_name(const unsigned char* p, unsigned n) {
    if (n == 0) return false;
    for (unsigned k = 0; k < n; ++k) {
        unsigned char c = p[k];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(k > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Collects the assignments of one publish and writes them to handle fd in pieces.
struct ShellScript {
    Handle fd;
    unsigned char buf[4096];
    unsigned long fill = 0;
    bool failed = false;

    explicit ShellScript(Handle h) : fd(h) {}

    void flush() {
        if (fill > 0 && !failed && !plat::write(fd, buf, fill)) failed = true;
        fill = 0;
    }
    void put(unsigned char c) {
        if (fill == sizeof buf) flush();
        buf[fill++] = c;
    }
    void put(const char* s) {
        while (*s != 0) put(static_cast<unsigned char>(*s++));
    }
    void put(const unsigned char* s, unsigned n) {
        for (unsigned k = 0; k < n; ++k) put(s[k]);
    }
    // NAME='value' when the shell lets NAME be set and keeps what it is given, a quote
    // inside the value written as '\''; otherwise a line on the error stream and the
    // word "refused".
    void assignment(const unsigned char* name, unsigned name_len, const unsigned char* value,
                    unsigned value_len) {
        put("if (");
        put(name, name_len);
        put("=1+1; [ \"$");
        put(name, name_len);
        put("\" = 1+1 ]) 2>/dev/null; then ");
        put(name, name_len);
        put("='");
        for (unsigned k = 0; k < value_len; ++k) {
            if (value[k] == '\'') {
                put("'\\''");
            } else {
                put(value[k]);
            }
        }
        put("'; else printf '%s\\n' 'TxAssign: ");
        put(name, name_len);
        put(" is read-only or takes numbers only; its value was not changed.' >&2; "
            "set -- \"$1\" \"$2\" refused; fi\n");
    }
};

}  // namespace plat
