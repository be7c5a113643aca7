// The environment-block functions against plain references. find_variable and
// store_value work on a block of exactly its size, so that any byte read or written
// outside it is seen, and the block's size never changes. find_caller_environment
// walks a memory image: its verdict is the reference's, and it reads no byte but the
// fields that the acceptance tests name, and none of a test after the first that fails.
//
// Input: a mode byte. Even: the name's length and bytes, the line's length and bytes,
// then the block. Odd: the running program's segment, then patches of the memory
// image (segment, offset, length, bytes), which is all zeros elsewhere.
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/assign/envblock.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/caller.h"

namespace {

// ---- find_variable and store_value ------------------------------------------------------

struct Found {
    bool found;
    unsigned offset, len;
};

Found reference_find(const std::string& block, const std::string& name) {
    const std::string pattern = name + "=";
    size_t i = 0;
    while (i < block.size() && block[i] != 0) {
        size_t end = block.find('\0', i);
        if (end == std::string::npos) end = block.size();
        const std::string entry = block.substr(i, end - i);
        if (entry.compare(0, pattern.size(), pattern) == 0) {
            const size_t value = i + pattern.size();
            return {true, static_cast<unsigned>(value), static_cast<unsigned>(end - value)};
        }
        if (end == block.size()) break;
        i = end + 1;
    }
    return {false, 0, 0};
}

std::string reference_store(const std::string& block, unsigned offset, unsigned old_len,
                            const std::string& line) {
    const size_t keep = old_len - line.size();  // the last bytes keep their contents
    return block.substr(0, offset) + line + block.substr(offset + old_len) +
           block.substr(block.size() - keep);
}

void block_functions(Bytes& in, const std::string& input) {
    const std::string name = in.take(in.byte());
    std::string line = in.take(in.byte());
    std::string bytes = in.rest();
    if (bytes.size() > 65535) bytes.resize(65535);

    const unsigned size = static_cast<unsigned>(bytes.size());
    std::unique_ptr<unsigned char[]> area(new unsigned char[size + (size == 0 ? 1 : 0)]);
    std::memcpy(area.get(), bytes.data(), size);
    EnvBlock block{area.get(), size};

    const Found want = reference_find(bytes, name);
    const ValuePos got = find_variable(block, T(name));
    expect_equal(got.found, want.found, "find_variable found", input);
    if (!want.found) return;
    expect_equal(got.offset, want.offset, "find_variable offset", input);
    expect_equal(got.len, want.len, "find_variable length", input);

    if (line.size() > got.len) line.resize(got.len);
    store_value(block, got.offset, got.len, T(line));
    expect_equal(block.size, size, "the block's size", input);
    const std::string after(reinterpret_cast<const char*>(area.get()), size);
    expect_equal(after, reference_store(bytes, got.offset, got.len, line), "store_value", input);
    // The changed block is searched as any other.
    const Found later = reference_find(after, name);
    const ValuePos again = find_variable(block, T(name));
    expect(again.found == later.found && again.offset == later.offset && again.len == later.len,
           "find_variable after the store", input, "", "");
}

// ---- find_caller_environment over a memory image -------------------------------------

constexpr unsigned long kImageSize = 0x10000UL * 16 + 0x10000UL;

struct Image {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(kImageSize, 0);
    std::vector<unsigned long> touched;  // patched bytes, zeroed again after the run
    std::set<unsigned long> allowed;     // bytes of the fields the walk may read
    unsigned long block_from = 0, block_to = 0;  // and the environment block's bytes
    std::vector<unsigned long> read;     // bytes the walk did read
};

unsigned long address(unsigned seg, unsigned off) {
    return static_cast<unsigned long>(seg & 0xFFFF) * 16 + (off & 0xFFFF);
}

unsigned char observed_byte(const void* ctx, unsigned short seg, unsigned short off) {
    Image& m = *static_cast<Image*>(const_cast<void*>(ctx));
    m.read.push_back(address(seg, off));
    return m.bytes[address(seg, off)];
}

// The reference reads through this and names each field it may read.
struct RefReader {
    Image& m;
    unsigned byte(unsigned seg, unsigned off) {
        m.allowed.insert(address(seg, off));
        return m.bytes[address(seg, off)];
    }
    unsigned word(unsigned seg, unsigned off) { return byte(seg, off) | byte(seg, off + 1) << 8; }
};

struct Walk {
    bool found;
    unsigned segment, size;
};

Walk reference_walk(Image& m, unsigned own) {
    RefReader r{m};
    const Walk none{false, 0, 0};
    const unsigned parent = r.word(own, 0x16);
    const unsigned ph = (parent - 1) & 0xFFFF;
    const unsigned sig = r.byte(ph, 0), owner = r.word(ph, 1), paragraphs = r.word(ph, 3);
    if ((sig != 'M' && sig != 'Z') || owner != parent) return none;
    if (static_cast<unsigned long>(paragraphs) * 16 < 256) return none;
    // Each signature is read whole before it is compared.
    const unsigned end0 = r.byte(parent, 0), end1 = r.byte(parent, 1);
    if (end0 != 0xCD || end1 != 0x20) return none;
    // A far call to the dispatcher, or the far jump that DOSBox's records hold.
    const unsigned entry = r.byte(parent, 5);
    if (entry != 0x9A && entry != 0xEA) return none;
    const unsigned call0 = r.byte(parent, 0x50), call1 = r.byte(parent, 0x51),
                   call2 = r.byte(parent, 0x52);
    if (call0 != 0xCD || call1 != 0x21 || call2 != 0xCB) return none;
    // Only a root interpreter (its own parent) may have its memory top below own.
    const unsigned grandparent = r.word(parent, 0x16);
    if (!(r.word(parent, 2) > own) && grandparent != parent) return none;
    if (grandparent == own) return none;
    const unsigned env = r.word(parent, 0x2C);
    const unsigned eh = (env - 1) & 0xFFFF;
    const unsigned esig = r.byte(eh, 0), eowner = r.word(eh, 1), eparagraphs = r.word(eh, 3);
    if ((esig != 'M' && esig != 'Z') || eowner != parent) return none;
    // The size agrees with the chain: the block ends within the segments and, unless
    // it is the last block, the next header stands right behind it.
    const unsigned long next = static_cast<unsigned long>(env) + eparagraphs;
    if (esig == 'Z' && next > 0x10000UL) return none;
    if (esig == 'M') {
        if (next > 0xFFFFUL) return none;
        const unsigned nsig = r.byte(static_cast<unsigned>(next), 0);
        if (nsig != 'M' && nsig != 'Z') return none;
    }
    const unsigned size = (eparagraphs * 16) & 0xFFFF;
    if (size == 0) return none;
    // Every byte of the block may be read; the search ends at the first pair.
    m.block_from = address(env, 0);
    m.block_to = m.block_from + size;
    for (unsigned k = 1; k < size; ++k) {
        if (m.bytes[address(env, k - 1)] == 0 && m.bytes[address(env, k)] == 0) {
            return {true, env, size};
        }
    }
    return none;
}

void caller_walk(Bytes& in, const std::string& input) {
    static Image m;
    const unsigned own = in.word();
    while (in.n > 0) {
        const unsigned seg = in.word(), off = in.word();
        const std::string patch = in.take(in.byte());
        for (size_t k = 0; k < patch.size(); ++k) {
            const unsigned long a = address(seg, off + static_cast<unsigned>(k));
            m.bytes[a] = static_cast<unsigned char>(patch[k]);
            m.touched.push_back(a);
        }
    }
    m.allowed.clear();
    m.block_from = m.block_to = 0;
    m.read.clear();
    const Walk want = reference_walk(m, own);

    const MemoryAccess mem{observed_byte, &m};
    CallerEnvironment got{};
    const bool found = find_caller_environment(mem, static_cast<unsigned short>(own), &got);
    expect_equal(found, want.found, "find_caller_environment found", input);
    if (want.found) {
        expect_equal(got.segment, want.segment, "find_caller_environment segment", input);
        expect_equal(got.size, want.size, "find_caller_environment size", input);
    }
    for (unsigned long a : m.read) {
        const bool in_block = a >= m.block_from && a < m.block_to;
        expect(in_block || m.allowed.count(a) != 0, "a byte outside the tested fields is read", input,
               std::to_string(a), "");
    }
    for (unsigned long a : m.touched) m.bytes[a] = 0;
    m.touched.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const std::string input(reinterpret_cast<const char*>(data), size);
    if ((in.byte() & 1) == 0) {
        block_functions(in, input);
    } else {
        caller_walk(in, input);
    }
    return 0;
}
