#include "platform/dos/caller.h"

namespace {

constexpr unsigned char kMoreBlocks = 'M';
constexpr unsigned char kLastBlock = 'Z';

struct Reader {
    const MemoryAccess& mem;
    unsigned char byte(unsigned short seg, unsigned short off) const {
        return mem.byte_at(mem.ctx, seg, off);
    }
    unsigned short word(unsigned short seg, unsigned short off) const {
        const unsigned low = byte(seg, off);
        const unsigned high = byte(seg, static_cast<unsigned short>(off + 1));
        return static_cast<unsigned short>(low | high << 8);
    }
    // True when the n bytes at seg:off equal want.
    bool holds(unsigned short seg, unsigned short off, const unsigned char* want,
               unsigned n) const {
        unsigned char got[4];
        for (unsigned k = 0; k < n; ++k) got[k] = byte(seg, static_cast<unsigned short>(off + k));
        bool same = true;  // every byte is read before any is compared
        for (unsigned k = 0; k < n; ++k) same = same && got[k] == want[k];
        return same;
    }
};

// The memory-block header of the block at segment seg stands one paragraph before it.
struct BlockHeader {
    unsigned char signature;
    unsigned short owner;
    unsigned short paragraphs;
};

BlockHeader header_of(const Reader& r, unsigned short seg) {
    unsigned short h = static_cast<unsigned short>(seg - 1);
    return BlockHeader{r.byte(h, 0), r.word(h, 1), r.word(h, 3)};
}

bool is_block_signature(unsigned char c) {
    return c == kMoreBlocks || c == kLastBlock;
}

// A process record begins with the end-program instruction, holds the entry to the
// dispatcher at 05h and the system call with far return at 50h. The entry is a far
// call (9A) in DOS's records and a far jump (EA) in those of DOSBox's shell.
bool looks_like_process_record(const Reader& r, unsigned short seg) {
    static constexpr unsigned char kEnd[] = {0xCD, 0x20};
    static constexpr unsigned char kFarCall = 0x9A;
    static constexpr unsigned char kFarJump = 0xEA;
    static constexpr unsigned char kCall[] = {0xCD, 0x21, 0xCB};
    if (!r.holds(seg, 0x00, kEnd, 2)) return false;
    const unsigned char entry = r.byte(seg, 0x05);  // read only once the record began right
    return (entry == kFarCall || entry == kFarJump) && r.holds(seg, 0x50, kCall, 3);
}

// A store moves bytes up to the block's end, so the size in the header must be the
// block's own: the block ends below the top of the segment space, and unless it is
// the last block, the next header stands right behind it.
bool size_agrees_with_chain(const Reader& r, unsigned short seg, const BlockHeader& h) {
    const unsigned long next = static_cast<unsigned long>(seg) + h.paragraphs;
    if (h.signature == kLastBlock) return next <= 0x10000ul;
    if (next > 0xFFFFul) return false;
    return is_block_signature(r.byte(static_cast<unsigned short>(next), 0));
}

}  // namespace

bool find_caller_environment(const MemoryAccess& mem, unsigned short own, CallerEnvironment* out) {
    const Reader r{mem};
    const unsigned short parent = r.word(own, 0x16);

    const BlockHeader ph = header_of(r, parent);
    if (!is_block_signature(ph.signature) || ph.owner != parent) return false;
    if (static_cast<unsigned long>(ph.paragraphs) * 16 < 256) return false;
    if (!looks_like_process_record(r, parent)) return false;
    // The parent's memory lies above the running program's record; only a root
    // interpreter, its own parent, may say otherwise (DOSBox's shell gives its own
    // segment as its memory top).
    const unsigned short grandparent = r.word(parent, 0x16);
    if (!(r.word(parent, 0x02) > own) && grandparent != parent) return false;
    if (grandparent == own) return false;

    const unsigned short env = r.word(parent, 0x2C);
    const BlockHeader eh = header_of(r, env);
    if (!is_block_signature(eh.signature) || eh.owner != parent) return false;
    if (!size_agrees_with_chain(r, env, eh)) return false;
    const unsigned size = (static_cast<unsigned>(eh.paragraphs) * 16) & 0xFFFFu;
    if (!holds_list_end(mem, env, size)) return false;

    *out = CallerEnvironment{env, size};
    return true;
}

bool holds_list_end(const MemoryAccess& mem, unsigned short seg, unsigned size) {
    if (size == 0) return false;
    const Reader r{mem};
    unsigned char prev = r.byte(seg, 0);
    for (unsigned k = 1; k < size; ++k) {
        unsigned char c = r.byte(seg, static_cast<unsigned short>(k));
        if (prev == 0 && c == 0) return true;
        prev = c;
    }
    return false;
}
