/*
 * Splits the command tail into parameters and answers questions about them by 1-based number. One
 * pass records only where each parameter starts, its length and whether it was quoted; its text is
 * cut from the tail again on each request. parse_command_tail must therefore run before the other
 * parameter queries. The quote mark decides how a parameter is read later: as literal text with
 * escapes, or as a file name.
 */
#include "params.h"

#include "escapes.h"
#include "frame.h"

namespace {

ParamTable g_params;  // filled once by parse_command_tail

bool is_separator(unsigned char c) { return c == ' ' || c == '\t'; }

// Fills g_params from command_tail.
void split_command_tail() {
    const Text255& tail = command_tail();
    const unsigned n = tail.len;
    unsigned i = 1;  // 1-based position in the tail
    auto at = [&](unsigned k) { return tail.ch[k - 1]; };
    g_params.count = 0;
    for (;;) {
        while (i <= n && is_separator(at(i))) ++i;
        if (i > n) return;
        unsigned start, len;
        bool quoted = at(i) == '"';
        if (quoted) {
            ++i;
            if (i > n) return;  // a lone double quote at the very end
            // An empty pair of quotes still counts as a parameter, of length 0; without a closing
            // quote the parameter runs to the end of the tail, blanks included.
            start = i;
            while (i <= n && at(i) != '"') ++i;
            len = i - start;
            if (i <= n) ++i;  // past the closing quote
        } else {
            // A quote also ends an unquoted parameter: ab"c" d gives ab and d, as "c" is dropped
            // below.
            start = i;
            while (i <= n && !is_separator(at(i)) && at(i) != '"') ++i;
            len = i - start;
        }
        // Whatever stands directly behind the parameter up to the next separator is dropped.
        while (i <= n && !is_separator(at(i))) ++i;
        if (g_params.count < 255) ++g_params.count;
        // Parameters past kMaxParams are counted but have no entry, so the accessors test both
        // bounds.
        if (g_params.count <= kMaxParams) {
            ParamEntry& e = g_params.entry[g_params.count - 1];
            e.start = static_cast<unsigned char>(start);
            e.len = static_cast<unsigned char>(len);
            e.quoted = quoted;
        }
    }
}

}  // namespace

void parse_command_tail() {
    split_command_tail();
    // The frame's exit code after a syntax display follows this reading of the tail.
    set_help_request(g_params.count == 0 ||
                     (g_params.count == 1 && begins_with_help_keyword(param_str(1))));
}

unsigned param_count() { return g_params.count; }

Text255 param_str(unsigned i) {
    if (i == 0 || i > g_params.count || i > kMaxParams) return Text255{};
    const ParamEntry& e = g_params.entry[i - 1];
    return text_slice(command_tail(), e.start, e.len);
}

bool param_was_quoted(unsigned i) {
    if (i == 0 || i > g_params.count || i > kMaxParams) return false;
    return g_params.entry[i - 1].quoted;
}

unsigned param_start(unsigned i) {
    if (i == 0 || i > g_params.count || i > kMaxParams) return 0;
    return g_params.entry[i - 1].start;
}

// Matches a keyword as a case-sensitive prefix of text, the last entry first: with a, ab in the
// table, abc gives 2.
unsigned find_keyword(const KeywordTable& table, const Text255& text) {
    for (unsigned k = table.count; k > 0; --k) {
        const char* word = table.entry[k - 1];
        if (word == nullptr || word[0] == 0) continue;
        unsigned j = 0;
        while (word[j] != 0 && j < text.len && text.ch[j] == static_cast<unsigned char>(word[j])) ++j;
        if (word[j] == 0) return k;
    }
    return 0;
}

void withdraw_keyword(KeywordTable& table, unsigned k) {
    if (k >= 1 && k <= table.count) table.entry[k - 1] = "";
}

// A missing parameter comes back as a file with an empty name, since it was not quoted.
TextParam text_or_file_param(unsigned i) {
    TextParam p{param_str(i), !param_was_quoted(i)};
    if (!p.is_file) p.text = decode_escapes(p.text);
    return p;
}

// Leaves out untouched when it returns false.
bool one_char_param(unsigned i, unsigned char* out) {
    if (!param_was_quoted(i)) return false;
    Text255 t = decode_escapes(param_str(i));
    if (!is_single_char(t)) return false;
    *out = t.ch[0];
    return true;
}
