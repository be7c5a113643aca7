#include "escapes.h"

#include "numbers.h"
#include "params.h"

Text255 decode_escapes(const Text255& text) {
    Text255 result{};
    const unsigned n = text.len;
    for (unsigned i = 1; i <= n; ++i) {
        unsigned char c = text.ch[i - 1];
        if (c != '$') {
            text_append(result, c);
            continue;
        }
        ++i;
        if (i > n) {
            text_append(result, '$');
        } else if (text.ch[i - 1] == '$') {
            text_append(result, '$');
        } else {
            // Two digits when two remain, whatever the second one is; one only at the end.
            unsigned take = i + 1 <= n ? 2 : 1;
            long value = hex_to_number(text_from_bytes(&text.ch[i - 1], take));
            i += take - 1;
            if (conversion_status() == 0) text_append(result, static_cast<unsigned char>(value));
        }
    }
    return result;
}

unsigned char upper_char(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

Text255 upper_text(const Text255& text) {
    Text255 r = text;
    for (unsigned i = 0; i < r.len; ++i) r.ch[i] = upper_char(r.ch[i]);
    return r;
}

TextParam text_or_file_param(unsigned i) {
    TextParam p{param_str(i), !param_was_quoted(i)};
    if (!p.is_file) p.text = decode_escapes(p.text);
    return p;
}

bool one_char_param(unsigned i, unsigned char* out) {
    if (!param_was_quoted(i)) return false;
    Text255 t = decode_escapes(param_str(i));
    if (!is_single_char(t)) return false;
    *out = t.ch[0];
    return true;
}
