// The command tail: the trailing TABs and blanks that start-up removes, the plain
// words, the tokenizer's parameters with their quoted flags, and the keyword lookup
// with withdrawn entries, each against a plain reference. Input: two bytes choosing
// keywords from the suite's own, one byte choosing entries to withdraw, then the tail.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_platform.h"
#include "fuzz/fuzz_support.h"
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/params.h"

namespace {

// Bit k of the two choice bytes picks entry k, so reordering the words changes what a saved input
// tests. The selection loop's bound of 15 equals the number of entries here.
const char* const kWords[] = {"AFTER", "BEFORE", "INCLUDED", "FROM",   "IGNORECASE",
                              "/I",    "SKIPBLANKS", "/W",   "LEFT",   "RIGHT",
                              "MIDDLE", "ALL",   "UPPER",  "/U",       "TXOMIT"};

bool is_separator(char c) { return c == ' ' || c == '\t'; }

// TABs go first, then blanks, one pass each, so the order shows in the result: "a", blank, TAB
// becomes "a", but "a", TAB, blank keeps its TAB.
std::string reference_tail(const std::string& raw) {
    size_t n = raw.size();
    while (n > 0 && raw[n - 1] == '\t') --n;
    while (n > 0 && raw[n - 1] == ' ') --n;
    return raw.substr(0, n);
}

std::vector<std::string> reference_words(const std::string& raw) {
    std::vector<std::string> words;
    std::string w;
    for (unsigned char c : raw) {
        // Every byte up to 32, a zero byte included, ends a word; the unsigned type keeps bytes
        // from 128 up inside words.
        if (c > 32) {
            w += static_cast<char>(c);
        } else if (!w.empty()) {
            words.push_back(w);
            w.clear();
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

struct Param {
    std::string text;
    bool quoted;
};

// A parameter ends at a separator or a quote, and whatever is stuck to its end is dropped up to
// the next separator. So "a b"x y gives a b (quoted) and y, while ab"c d gives ab and d.
std::vector<Param> reference_params(const std::string& tail) {
    std::vector<Param> params;
    size_t i = 0;
    const size_t n = tail.size();
    for (;;) {
        while (i < n && is_separator(tail[i])) ++i;
        if (i >= n) return params;
        Param p;
        if (tail[i] == '"') {
            ++i;
            // A lone quote at the very end adds no parameter, whereas two quotes add an empty
            // quoted one.
            if (i >= n) return params;
            size_t q = tail.find('"', i);
            // An unclosed quote takes the rest of the tail, separators included.
            if (q == std::string::npos) q = n;
            p = {tail.substr(i, q - i), true};
            i = q < n ? q + 1 : n;
        } else {
            size_t j = i;
            while (j < n && !is_separator(tail[j]) && tail[j] != '"') ++j;
            p = {tail.substr(i, j - i), false};
            i = j;
        }
        while (i < n && !is_separator(tail[i])) ++i;
        params.push_back(p);
    }
}

// An entry matches when the text begins with it, so AFTERX finds AFTER. The search runs from the
// last entry to the first, so the highest matching number wins; 0 means none. Empty entries are
// the withdrawn ones and must be skipped, since an empty prefix would match every text.
unsigned reference_keyword(const std::vector<std::string>& table, const std::string& text) {
    for (size_t k = table.size(); k > 0; --k) {
        const std::string& e = table[k - 1];
        if (!e.empty() && text.compare(0, e.size(), e) == 0) return static_cast<unsigned>(k);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const unsigned choice = in.word();
    const unsigned withdrawn = in.byte();
    std::string raw = in.rest();
    if (raw.size() > kTextMax) raw.resize(kTextMax);
    const std::string& input = raw;

    fuzzplat::set_command_tail(raw);
    static const Text255 kBanner = text_from("Fuzz.exe 1.0; fuzzing.");
    library_startup(0, nullptr, kBanner);
    expect_equal(S(raw_command_tail()), raw, "raw command tail", input);
    const std::string tail = reference_tail(raw);
    expect_equal(S(command_tail()), tail, "command_tail", input);

    const std::vector<std::string> words = reference_words(raw);
    expect_equal(word_count(), static_cast<long>(words.size()), "word_count", input);
    // Runs from 0 to one past the last word, so that both numbers out of range are checked to give
    // an empty text.
    for (unsigned i = 0; i <= words.size() + 1; ++i) {
        const std::string want = i >= 1 && i <= words.size() ? words[i - 1] : "";
        expect_equal(S(word_str(i)), want, "word_str", input);
    }

    parse_command_tail();
    const std::vector<Param> params = reference_params(tail);
    expect_equal(param_count(), static_cast<long>(params.size()), "param_count", input);
    for (unsigned i = 0; i <= 12; ++i) {
        // The count is compared in full, but texts and flags are expected only for the first
        // kMaxParams parameters. This test also guards the index into params below.
        const bool stored = i >= 1 && i <= params.size() && i <= kMaxParams;
        expect_equal(S(param_str(i)), stored ? params[i - 1].text : "", "param_str", input);
        expect_equal(param_was_quoted(i), stored && params[i - 1].quoted, "param_was_quoted",
                     input);
    }

    // A table of "/?" and the chosen keywords; the first parameter stands in it too,
    // and the chosen entries are withdrawn.
    KeywordTable table{{"/?"}, 1};
    std::vector<std::string> model = {"/?"};
    const std::string first = params.empty() ? "" : reference_upper(params[0].text);
    // Stops one short of kMaxKeywords to leave room for the first parameter, which is added after
    // the loop.
    for (unsigned k = 0; k < 15 && table.count < kMaxKeywords - 1; ++k) {
        if ((choice >> k & 1) == 0) continue;
        table.entry[table.count++] = kWords[k];
        model.push_back(kWords[k]);
    }
    // As the last entry it wins over an equal keyword. With no words chosen and the tail /?, the
    // lookup gives 2; withdrawing entry 2 makes it give 1.
    table.entry[table.count++] = first.c_str();
    model.push_back(first.c_str());  // as a keyword it ends at a zero byte
    for (unsigned k = 0; k < 8; ++k) {
        if ((withdrawn >> k & 1) == 0) continue;
        // The number can lie above the table's count; the model then stays as it is, so the lookup
        // is expected not to change.
        withdraw_keyword(table, k + 1);
        if (k < model.size()) model[k] = "";
    }
    for (unsigned i = 1; i <= params.size() && i <= kMaxParams; ++i) {
        const Text255 text = upper_text(param_str(i));
        expect_equal(find_keyword(table, text), reference_keyword(model, S(text)), "find_keyword",
                     input);
    }
    return 0;
}
