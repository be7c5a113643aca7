#include "commands/assign/envblock.h"

ValuePos find_variable(const EnvBlock& block, const Text255& name) {
    const unsigned char* a = block.area;
    unsigned i = 0;
    // i is the start of an entry; the list ends at an empty entry or at the block's end.
    while (i < block.size && a[i] != 0) {
        // The entry's text runs up to its zero byte, or to the block's end without one.
        unsigned end = find_char(0, &a[i], block.size - i);
        unsigned entry = end == 0 ? block.size - i : end - 1;
        // The name and its "=" are looked for within this entry only: a name that holds
        // a zero byte matches none.
        if (name.len < entry && compare_block(&a[i], name.ch, name.len) == 0 &&
            a[i + name.len] == '=') {
            unsigned value = i + name.len + 1;
            return ValuePos{true, value, entry - name.len - 1};
        }
        if (end == 0) break;  // an entry without its zero byte ends the list
        i += end;
    }
    return ValuePos{false, 0, 0};
}

void store_value(EnvBlock& block, unsigned offset, unsigned old_len, const Text255& line) {
    unsigned char* a = block.area;
    unsigned len = line.len < old_len ? line.len : old_len;
    for (unsigned k = 0; k < len; ++k) a[offset + k] = line.ch[k];
    if (len == old_len) return;
    // Ascending copy: the destination lies before the source.
    for (unsigned from = offset + old_len, to = offset + len; from < block.size; ++from, ++to) {
        a[to] = a[from];
    }
}
