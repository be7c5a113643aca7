// What the system layers share about handles and file names.
//
//   mark_closed_standard(kStdout);      // the layer found handle 1 closed at start
//   is_closed_standard(kStdout)         -> true: reads and writes of it fail
//   copy_file_name(path, 256, name, 3)  -> false for "a\0b": no file has that name
#pragma once

#include "platform/platform.h"

namespace plat {

// The standard handles that were closed when the program started. The layer holds
// each with the null device, so that no file the program opens takes its number,
// and it still acts as closed: reading and writing it fail, and its kind is refused.
inline bool g_closed_standard[3] = {false, false, false};

inline void mark_closed_standard(Handle h) {
    if (h >= kStdin && h <= kStderr) g_closed_standard[h] = true;
}

inline bool is_closed_standard(Handle h) {
    return h >= kStdin && h <= kStderr && g_closed_standard[h];
}

// Whether the len bytes at name can name a file in a buffer of cap bytes with its
// zero byte: not empty, shorter than cap, and without a zero byte.
inline bool is_file_name(const unsigned char* name, unsigned long len, unsigned long cap) {
    if (len == 0 || len >= cap) return false;
    for (unsigned long i = 0; i < len; ++i) {
        if (name[i] == 0) return false;  // a zero byte cannot be part of a file name
    }
    return true;
}

// Copies such a name into path (cap bytes) and ends it with a zero byte; false when
// it is not one.
inline bool copy_file_name(char* path, unsigned long cap, const unsigned char* name,
                           unsigned long len) {
    if (!is_file_name(name, len, cap)) return false;
    for (unsigned long i = 0; i < len; ++i) path[i] = static_cast<char>(name[i]);
    path[len] = 0;
    return true;
}

}  // namespace plat
