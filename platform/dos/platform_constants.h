// Constants of the DOS build, read by platform/platform.h.
#pragma once

namespace plat {

// Size of the read buffer of each input stream and of the standard output buffer:
// code, data, the buffers and the stack share one 64 KiB segment.
constexpr unsigned long kStreamBuffer = 8 * 1024;

// Room for a program's own path and the help program's path made from it: a DOS
// path has at most 80 characters, and the stack is small.
constexpr unsigned long kPathMax = 128;

// The text of the system is DOS text; there is no other.
constexpr bool kUnixTextOnRequest = false;

}  // namespace plat

// The stream buffers go to sections that the start-up code does not clear (dos.ld):
// clearing them would cost one step for every four of their bytes at every start.
#define PLAT_UNCLEARED(part) __attribute__((section(".bss.uncleared." #part)))
