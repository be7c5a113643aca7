// Constants of the Windows build, read by platform/platform.h.
#pragma once

namespace plat {

// Size of the read buffer of each input stream and of the standard output buffer.
constexpr unsigned long kStreamBuffer = 64 * 1024;

// Room for a program's own path (UTF-8) and the help program's path made from it; a
// longer path gives no help program.
constexpr unsigned long kPathMax = 4096;

// The text of cmd batch files is DOS text; there is no other.
constexpr bool kUnixTextOnRequest = false;

}  // namespace plat
