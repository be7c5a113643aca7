// Small helpers shared by the unit tables.
#pragma once

#include <string>

#include "lib/strings.h"

inline Text255 T(const std::string& s) {
    return text_from_bytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

inline std::string S(const Text255& t) { return std::string(reinterpret_cast<const char*>(t.ch), t.len); }

// Each set of the speed paths: none (the plain code), the 16-byte compares with the
// shuffle, and all.
constexpr unsigned kEverySpeedPath[] = {0, kVectorPath | kShufflePath, kAllSpeedPaths};

// Limits the speed paths for as long as it lives.
struct SpeedPaths {
    explicit SpeedPaths(unsigned paths) { allow_speed_paths(paths); }
    ~SpeedPaths() { allow_speed_paths(kAllSpeedPaths); }
};
