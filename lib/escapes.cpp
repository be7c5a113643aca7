/*
 * Decodes dollar escapes in one pass over the input, so a decoded byte is never read again:
 * "$2441" gives "$41".
 */
#include "escapes.h"

#include "numbers.h"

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
        // A dollar sign that ends the text stands for itself.
        if (i > n) {
            text_append(result, '$');
        } else if (text.ch[i - 1] == '$') {
            text_append(result, '$');
        } else {
            // Two digits when two remain, whatever the second one is; one only at the end.
            unsigned take = i + 1 <= n ? 2 : 1;
            long value = hex_to_number(text_from_bytes(&text.ch[i - 1], take));
            // Skipped before the status test, so an invalid pair vanishes whole: "$4Gb" gives "b".
            i += take - 1;
            if (conversion_status() == 0) text_append(result, static_cast<unsigned char>(value));
        }
    }
    return result;
}
