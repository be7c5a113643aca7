// The entries of an environment area, as the layers that publish one walk them: NAME=value
// texts, each ended by a zero byte, up to an empty entry or the area's end.
//
//   area now     "A=1\0B=x\0\0"   published before "A=1\0B=xyz\0\0"
//   walk_entries(now, before, size, each)  -> each(0, 0, 3, 3, false), each(4, 4, 3, 5, true)
#pragma once

namespace plat {

// The length of the entry at offset i (without its zero), within size; the entries
// are bytes, or the 16-bit units of a system that keeps its environment in those.
template <typename Unit>
unsigned entry_length(const Unit* a, unsigned i, unsigned size) {
    unsigned k = i;
    while (k < size && a[k] != 0) ++k;
    return k - i;
}

// Where a walk ended: the offset of the list's end in the area now and in the copy
// published before.
struct EntryWalk {
    unsigned now_end;
    unsigned before_end;
};

// Walks the area as it is now and as it was published before side by side. Values only
// shrink in place, so entry k of both carries the same name. each(i, j, now_len,
// before_len, changed) is called for entry k at offset i now and j before.
template <class Each>
EntryWalk walk_entries(const unsigned char* now, const unsigned char* before, unsigned size,
                       Each each) {
    unsigned i = 0, j = 0;
    while (i < size && j < size && now[i] != 0 && before[j] != 0) {
        const unsigned now_len = entry_length(now, i, size);
        const unsigned before_len = entry_length(before, j, size);
        bool changed = now_len != before_len;
        for (unsigned k = 0; !changed && k < now_len; ++k) changed = now[i + k] != before[j + k];
        each(i, j, now_len, before_len, changed);
        i += now_len + 1;
        j += before_len + 1;
    }
    return EntryWalk{i, j};
}

}  // namespace plat
