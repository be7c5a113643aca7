// Where the caller's environment lies in DOS memory: the process records and the
// memory-block headers walked from the running program's record to its parent's
// environment block. The walk reads memory only through an accessor of (segment,
// offset), so that it is plain C++ and the host's tests and fuzz harness run it
// over memory images; platform/dos/environment.cpp runs it over the real memory.
//
// DOSBox's records as measured (see README.md here) pass the same checks as DOS's.
#pragma once

// Reads one byte of memory at segment:offset (address segment * 16 + offset).
struct MemoryAccess {
    unsigned char (*byte_at)(const void* ctx, unsigned short segment, unsigned short offset);
    const void* ctx;
};

// The parent's environment block: its segment (offset 0) and its size in bytes.
struct CallerEnvironment {
    unsigned short segment;
    unsigned size;
};

// Follows the parent field of the running program's process record (at segment own)
// and accepts the parent's record and its environment block only when every
// header and signature test holds; false otherwise. Two tests take what DOSBox's
// shell holds as well: a far jump (EA) instead of a far call (9A) at 05h, and, for a
// root interpreter (a record that is its own parent), a memory top not above own.
// The environment's size must agree with the chain of blocks: unless it is the last
// block, the next header (signature M or Z) stands right behind it.
bool find_caller_environment(const MemoryAccess& mem, unsigned short own, CallerEnvironment* out);

// True when two zero bytes stand side by side within the first size bytes at seg:
// an environment's list ends there.
bool holds_list_end(const MemoryAccess& mem, unsigned short seg, unsigned size);
