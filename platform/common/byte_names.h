// caller_variable_name for the layers whose caller keeps its variables' names as bytes
// (DOS, and the shells of POSIX and Linux): the name the core gives, as it stands.
// Included by the environment.cpp of each such layer, once.
#pragma once

#include "platform/platform.h"

namespace plat {

// Names are bytes here, compared as the core compares them.
unsigned long caller_variable_name(unsigned long, const unsigned char* name, unsigned long len,
                                   unsigned char* key, unsigned long cap) {
    const unsigned long n = len < cap ? len : cap;
    for (unsigned long k = 0; k < n; ++k) key[k] = name[k];
    return n;
}

}  // namespace plat
