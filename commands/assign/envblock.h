// The caller's environment block and how TxAssign finds and changes a variable in it.
//
// A block is a byte area of NAME=value entries, each ended by a zero byte, with an
// empty entry (a second zero byte) after the last one; the bytes behind that end
// belong to the block as well. A value is looked up by its exact name and replaced
// in place by a text no longer than itself: later entries move up, no entry is
// added or removed, and the block's size never changes.
//
//   block  "A=1\0MYPATH=x\0PATH=/bin\0\0"
//   find_variable(block, "PATH")            -> found, offset 18, length 4
//   store_value(block, 18, 4, "/u")         -> "A=1\0MYPATH=x\0PATH=/u\0\0" + 2 stale bytes
//
// The system layer gives the area (plat::open_caller_environment).
#pragma once

#include "lib/strings.h"

// A writable environment area of size bytes (below 65536).
struct EnvBlock {
    unsigned char* area;
    unsigned size;
};

// Where a variable's value stands: the offset of its first byte (just after the
// "=") and its length, the bytes before the entry's zero byte.
struct ValuePos {
    bool found;
    unsigned offset;
    unsigned len;
};

// The first entry whose name is exactly name (byte for byte); never a value that
// holds NAME= and never a longer name that ends with it. Reads nothing beyond size.
ValuePos find_variable(const EnvBlock& block, const Text255& name);

// Replaces the old_len bytes of the value at offset by line (line.len <= old_len)
// and moves everything behind the value up to the end of the block; the last
// old_len - line.len bytes of the block keep their old contents.
void store_value(EnvBlock& block, unsigned offset, unsigned old_len, const Text255& line);
