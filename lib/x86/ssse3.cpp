// The kernels that need the byte shuffle (SSSE3).
#include "ssse3.h"

#include "lanes.h"

#if TX_VECTORS

namespace {

// The bytes of sought and of replace, each in every lane.
template <unsigned K>
struct Overwrite {
    Bytes16 want[K];
    Bytes16 put[K];
};

template <unsigned K>
[[gnu::target("ssse3")]] inline Overwrite<K> overwrite_lanes(const unsigned char* sought,
                                                             const unsigned char* replace) {
    Overwrite<K> o;
    for (unsigned j = 0; j < K; ++j) {
        o.want[j] = Bytes16{} + static_cast<char>(sought[j]);
        o.put[j] = Bytes16{} + static_cast<char>(replace[j]);
    }
    return o;
}

// Writes src to dst with every occurrence of sought (K bytes, found in scan) replaced,
// sixteen bytes a step and without a branch on the bytes. The lanes where sought
// stands whole mark the starts; a byte is the J-th of an occurrence where the start
// lies J lanes before it, in this block or the last.
template <unsigned K>
[[gnu::target("ssse3")]] inline void overwrite16(unsigned char* dst, const unsigned char* src,
                                                 const unsigned char* scan, unsigned len,
                                                 const Overwrite<K>& o) {
    const Bytes16 kIota = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const unsigned last_start = len - K;
    const unsigned last_block = kStorage - 15 - K;  // the last start whose blocks fit
    auto starts = [&](unsigned at) {
        Bytes16 all = ~Bytes16{};
        for (unsigned j = 0; j < K; ++j) all &= load16(scan + at + j) == o.want[j];
        return all;
    };
    Bytes16 before = {};  // the starts of the block before
    for (unsigned i = 0; i < len; i += 16) {
        Bytes16 cur = {};
        if (i <= last_start) {
            if (i <= last_block) {
                cur = starts(i);
            } else {
                // Past the last block that fits, the one that ends at the storage's end,
                // its lanes moved down by the distance.
                const Bytes16 from = kIota + static_cast<char>(i - last_block);
                cur = shuffle16(starts(last_block), from | ((from > 15) & static_cast<char>(-128)));
            }
            if (last_start - i < 15) cur &= kIota <= static_cast<char>(last_start - i);
        }
        Bytes16 out;
        if (i + 16 <= kStorage) {
            out = load16(src + i);
        } else {
            // The text's last block passes its storage: its bytes go through dst.
            for (unsigned k = i; k < len; ++k) dst[k] = src[k];
            out = load16(dst + i);
        }
        put_lanes<0, K>(out, cur, before, o.put, Lanes16{});
        store16(dst + i, out);
        before = cur;
    }
}

template <unsigned K = 1>
bool overwrite_text_of(unsigned char* dst, const unsigned char* src, const unsigned char* scan,
                       unsigned n, const unsigned char* sought, unsigned k,
                       const unsigned char* replace) {
    if (k == K) {
        overwrite16<K>(dst, src, scan, n, overwrite_lanes<K>(sought, replace));
        return true;
    }
    if constexpr (K < 8) {
        return overwrite_text_of<K + 1>(dst, src, scan, n, sought, k, replace);
    } else {
        return false;
    }
}

}  // namespace

[[gnu::target("ssse3")]] unsigned long remove_bytes_ssse3(unsigned char* dst,
                                                          const unsigned char* src, unsigned long n,
                                                          unsigned long readable, unsigned char c,
                                                          unsigned long& done) {
    unsigned long kept = 0;
    unsigned long i = 0;
    // 32 bytes without the character, the common case where it is rare, are copied
    // whole; one branch for two blocks keeps its misses few where it is frequent.
    for (; i + 32 <= n; i += 32) {
        const unsigned low = match_mask16(src + i, c, c), high = match_mask16(src + i + 16, c, c);
        if ((low | high) == 0) {
            __builtin_memcpy(dst + kept, src + i, 32);
            kept += 32;
            continue;
        }
        kept += pack16(dst + kept, src + i, low);
        kept += pack16(dst + kept, src + i + 16, high);
    }
    for (; i < n && i + 16 <= readable; i += 16) {
        unsigned m = match_mask16(src + i, c, c);
        if (n - i < 16) m |= 0xFFFFu << (n - i) & 0xFFFFu;
        kept += pack16(dst + kept, src + i, m);
    }
    if (i < n && n >= 16) {
        // The rest, when the blocks may not be read past n: the block that ends at n,
        // with the bytes already taken counted as removed.
        const unsigned long from = n - 16;
        const unsigned m = match_mask16(src + from, c, c) | ((1u << (i - from)) - 1);
        kept += pack16(dst + kept, src + from, m);
        i = n;
    }
    done = i;
    return kept;
}

bool overwrite_text_ssse3(unsigned char* dst, const unsigned char* src, const unsigned char* scan,
                          unsigned n, const unsigned char* sought, unsigned k,
                          const unsigned char* replace) {
    return overwrite_text_of(dst, src, scan, n, sought, k, replace);
}

#endif
