// Constants of the Linux build, read by platform/platform.h.
#pragma once

namespace plat {

// Size of the read buffer of each input stream and of the standard output buffer.
constexpr unsigned long kStreamBuffer = 64 * 1024;

// Room for a program's own path and the help program's path made from it.
constexpr unsigned long kPathMax = 4096;

// Unix text on request: TX_TEXT=unix in the environment (platform_linux.cpp).
constexpr bool kUnixTextOnRequest = true;

}  // namespace plat
