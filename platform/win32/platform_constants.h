// Constants of the Windows build, read by platform/platform.h.
#pragma once

namespace plat {

// Size of the read buffer of each input stream and of the standard output buffer.
constexpr unsigned long kStreamBuffer = 64 * 1024;

}  // namespace plat
