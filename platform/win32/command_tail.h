// The command tail as the system gave it, for the Windows layer alone: the core gets
// it as bytes of the OEM code page, and the caller's environment looks a name up in
// the characters that were typed.
#pragma once

namespace plat {

// Copies into out (at most cap units) the characters of the command tail from which
// its bytes start to start + len - 1 (1-based, as raw_command_tail gave them) came;
// returns the count of units, 0 when the tail does not hold those bytes or cap is
// too small.
unsigned long tail_units(unsigned long start, unsigned long len, wchar_t* out, unsigned long cap);

}  // namespace plat
