// The caller's environment on DOS: the parent's environment block, found through the
// process records and memory-block headers (find_caller_environment), copied into
// the program's own segment to be worked on, and written back byte by byte where it
// changed, so that the parent sees its new values when it continues.
//
// The copy holds at most kCopyMax bytes. A larger block (DOS allows 32 KiB) is worked
// on in its first kCopyMax bytes when the list's end lies within them; the stale
// bytes behind that window stay where they are. Otherwise the block is refused.
#include "platform/common/byte_names.h"
#include "platform/dos/caller.h"
#include "platform/dos/far.h"
#include "platform/platform.h"

namespace plat {
namespace {

constexpr unsigned kCopyMax = 20 * 1024;

unsigned char g_copy[kCopyMax];
unsigned short g_segment = 0;
unsigned g_size = 0;

unsigned char memory_byte(const void*, unsigned short segment, unsigned short offset) {
    return far_byte(segment, offset);
}

// The copy, read as the segment it stands for.
unsigned char copy_byte(const void*, unsigned short, unsigned short offset) {
    return g_copy[offset];
}

}  // namespace

bool open_caller_environment(unsigned char** area, unsigned* size) {
    CallerEnvironment env{};
    // The running program's process record is its code segment.
    if (!find_caller_environment(MemoryAccess{memory_byte, nullptr}, code_segment(), &env)) {
        return false;
    }
    const unsigned n = env.size < kCopyMax ? env.size : kCopyMax;
    for (unsigned k = 0; k < n; ++k)
        g_copy[k] = far_byte(env.segment, static_cast<unsigned short>(k));
    if (n < env.size && !holds_list_end(MemoryAccess{copy_byte, nullptr}, 0, n)) return false;
    g_segment = env.segment;
    g_size = n;
    *area = g_copy;
    *size = n;
    return true;
}

// A value whose bytes read as before is the same value: stored is not needed.
bool publish_caller_environment(const unsigned char* area, unsigned size, unsigned) {
    if (g_segment == 0 || size != g_size) return false;
    for (unsigned k = 0; k < size; ++k) {
        const unsigned short off = static_cast<unsigned short>(k);
        if (far_byte(g_segment, off) != area[k]) far_store(g_segment, off, area[k]);
    }
    return true;
}

}  // namespace plat
