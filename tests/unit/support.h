// Small helpers shared by the unit tables.
#pragma once

#include <string>

#include "lib/strings.h"

inline Text255 T(const std::string& s) {
    return text_from_bytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

inline std::string S(const Text255& t) { return std::string(reinterpret_cast<const char*>(t.ch), t.len); }
