// The string helpers against short plain references, on two texts, a character, a
// position and a width from the input. The byte-range helpers run on copies of
// exactly their length, so that a read beyond a range is seen.
//
// Input: the length of text a, a position, a width, a count, the character, then
// the bytes of a and of b.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lib/x86/kernels.h"

namespace {

unsigned ref_find_first(const std::string& sub, const std::string& text, unsigned from) {
    if (sub.empty() || from == 0 || sub.size() > text.size()) return 0;
    for (size_t k = from; k + sub.size() - 1 <= text.size(); ++k) {
        if (text.compare(k - 1, sub.size(), sub) == 0) return static_cast<unsigned>(k);
    }
    return 0;
}

unsigned ref_find_last(const std::string& sub, const std::string& text) {
    if (sub.empty() || sub.size() > text.size()) return 0;
    for (size_t k = text.size() - sub.size() + 1; k > 0; --k) {
        if (text.compare(k - 1, sub.size(), sub) == 0) return static_cast<unsigned>(k);
    }
    return 0;
}

unsigned ref_compare(const std::string& a, const std::string& b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x > y ? 1 : 255;
    }
    return 0;
}

std::string ref_strip_run_at(const std::string& t, unsigned pos, char c) {
    if (pos == 0 || pos > t.size()) return t;
    size_t k = pos - 1;
    while (k < t.size() && t[k] == c) ++k;
    return t.substr(0, pos - 1) + t.substr(k);
}

std::string ref_strip_trailing(std::string t, char c) {
    while (!t.empty() && t.back() == c) t.pop_back();
    return t;
}

std::string ref_remove(const std::string& t, char c) {
    std::string r;
    for (char x : t) {
        if (x != c) r += x;
    }
    return r;
}

std::string ref_replace(const std::string& line, const std::string& sought,
                        const std::string& replace) {
    if (sought.empty()) return line.substr(0, kTextMax);
    std::string out;
    size_t rest = 0;
    for (size_t p; (p = line.find(sought, rest)) != std::string::npos; rest = p + sought.size()) {
        out += line.substr(rest, p - rest) + replace;
    }
    return (out + line.substr(rest)).substr(0, kTextMax);
}

std::string ref_pad_left(const std::string& t, size_t w, char f) {
    return w > t.size() ? std::string(w - t.size(), f) + t : t.substr(t.size() - w);
}

std::string ref_pad_right(const std::string& t, size_t w, char f) {
    return w > t.size() ? t + std::string(w - t.size(), f) : t.substr(0, w);
}

std::string ref_pad_center(const std::string& t, size_t w, char f) {
    if (w > t.size()) {
        size_t extra = w - t.size();
        return std::string(extra / 2, f) + t + std::string(extra - extra / 2, f);
    }
    return t.substr((t.size() - w) / 2, w);
}

// The n bytes of s in memory of exactly that size.
std::unique_ptr<unsigned char[]> exact(const std::string& s) {
    std::unique_ptr<unsigned char[]> p(new unsigned char[s.size() + (s.empty() ? 1 : 0)]);
    std::memcpy(p.get(), s.data(), s.size());
    return p;
}

// Whole lines of a run, each ended by CR LF, made of bytes: a CR in them ends a line,
// and each line is cut to 255 characters.
std::string run_of_lines(const std::string& bytes, std::string* model_lines) {
    std::string run;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t stop = bytes.find('\r', start);
        if (stop == std::string::npos) stop = bytes.size();
        const std::string line = bytes.substr(start, stop - start).substr(0, kTextMax);
        run += line + "\r\n";
        *model_lines += line + '\r';
        start = stop + 1;
    }
    return run;
}

// The replacement and the part kept in runs of whole lines, on the speed paths the
// input picks, against the line-by-line references; the run has exactly the 64
// readable bytes behind it that the helpers may read, and the result exactly its room.
void check_runs(const std::string& a, const std::string& b, unsigned pos, unsigned width,
                unsigned count, const std::string& input) {
    std::string lines;
    const std::string run = run_of_lines(a, &lines);
    const bool folded = count & 4, after = count & 8, included = count & 16, last = count & 32;
    std::string sought = a.substr(a.empty() ? 0 : pos % a.size(), 1 + width % 7);
    std::string clean;
    for (char x : sought) {
        if (x != '\r' && x != '\n') clean += x;
    }
    if (clean.empty()) return;
    if (folded) clean = reference_upper(clean);
    std::string replaced, kept;
    const unsigned start_pos = 1 + width % 20;
    for (size_t at = 0; at < lines.size();) {
        const size_t stop = lines.find('\r', at);
        const std::string line = lines.substr(at, stop - at);
        at = stop + 1;
        const std::string scan = folded ? reference_upper(line) : line;
        std::string out;
        size_t rest = 0;
        for (size_t p = scan.find(clean); p != std::string::npos; p = scan.find(clean, rest)) {
            out += line.substr(rest, p - rest) + b;
            rest = p + clean.size();
        }
        replaced += (out + line.substr(rest)).substr(0, kTextMax) + "\r\n";
        // From the left: the first at or after start_pos; from the right: the last that
        // ends at or before the start_pos-th character from the end.
        const size_t o = start_pos > line.size() ? std::string::npos
                         : last ? scan.substr(0, line.size() - start_pos + 1).rfind(clean)
                                : scan.find(clean, start_pos - 1);
        std::string part;
        if (o != std::string::npos) {
            part = after ? line.substr(included ? o : o + clean.size())
                         : line.substr(0, included ? o + clean.size() : o);
        }
        kept += part + "\r\n";
    }
    std::unique_ptr<unsigned char[]> src(new unsigned char[run.size() + 64]);
    memcpy(src.get(), run.data(), run.size());
    memset(src.get() + run.size(), '\r', 64);
    const Text255 s = T(clean), r = T(b);
    const size_t room = run.size() * run_growth(s, r) + 64;
    std::unique_ptr<unsigned char[]> out(new unsigned char[room]);
    allow_instruction_set_choice(count);
    const unsigned long n = replace_lines_bytes(out.get(), src.get(), run.size(), s, r, folded, overlaps_itself(s), '\r', 2);
    expect_equal(std::string(reinterpret_cast<char*>(out.get()), n), replaced, "replace_lines_bytes", input);
    if (keeps_lines_fast()) {
        const unsigned long m = keep_lines_fast(
            out.get(), src.get(), run.size(),
            RunKeep{s.ch, s.len, folded, after, included, last, start_pos, '\r', 2});
        expect_equal(std::string(reinterpret_cast<char*>(out.get()), m), kept, "keep_lines_fast", input);
    }
    allow_instruction_sets(kEveryInstructionSet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const size_t a_len = in.byte();
    const unsigned pos = in.byte();
    const unsigned width = in.byte();
    const unsigned count = in.word() % 300;
    const char c = static_cast<char>(in.byte());
    const std::string a = in.take(a_len);
    std::string b = in.rest();
    if (b.size() > kTextMax) b.resize(kTextMax);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const Text255 ta = T(a), tb = T(b);
    const unsigned char uc = static_cast<unsigned char>(c);

    expect_equal(find_first(tb, ta, pos), ref_find_first(b, a, pos), "find_first", input);
    expect_equal(find_first(tb, ta), ref_find_first(b, a, 1), "find_first from 1", input);
    expect_equal(find_last(tb, ta), ref_find_last(b, a), "find_last", input);

    {
        auto pa = exact(a);
        auto pb = exact(b);
        const unsigned n = static_cast<unsigned>(a.size());
        const size_t f = a.find(c), l = a.rfind(c);
        expect_equal(find_char(uc, pa.get(), n), f == std::string::npos ? 0 : f + 1, "find_char",
                     input);
        expect_equal(find_char_back(uc, pa.get(), n), l == std::string::npos ? 0 : l + 1,
                     "find_char_back", input);
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        expect_equal(compare_block(pa.get(), pb.get(), static_cast<unsigned>(common)),
                     ref_compare(a, b, common), "compare_block", input);
        const auto upper = [](std::string t) {
            for (char& ch : t) ch = static_cast<char>(upper_char(static_cast<unsigned char>(ch)));
            return t;
        };
        expect_equal(compare_bytes(pa.get(), pb.get(), static_cast<unsigned>(common), false),
                     ref_compare(a, b, common), "compare_bytes", input);
        expect_equal(compare_bytes(pa.get(), pb.get(), static_cast<unsigned>(common), true),
                     ref_compare(upper(a), upper(b), common), "compare_bytes folded", input);
        // Alike and squeezing alike: no TAB, no blank behind a blank, before the end.
        for (const bool folded : {false, true}) {
            const std::string fa = folded ? upper(a) : a, fb = folded ? upper(b) : b;
            size_t want = 0;
            for (bool blank = pos % 2 != 0; want < common; ++want) {
                if (a[want] == '\t' || (a[want] == ' ' && blank) || fa[want] != fb[want]) break;
                blank = a[want] == ' ';
            }
            expect_equal(equal_squeezed_prefix(pa.get(), pb.get(), static_cast<unsigned>(common), folded,
                                               pos % 2 != 0),
                         want, "equal_squeezed_prefix", input);
        }
    }

    expect_equal(S(strip_leading(ta, uc)), ref_strip_run_at(a, a.empty() ? 0 : 1, c),
                 "strip_leading", input);
    expect_equal(S(strip_trailing(ta, uc)), ref_strip_trailing(a, c), "strip_trailing", input);
    expect_equal(S(strip_run_at(ta, pos, uc)), ref_strip_run_at(a, pos, c), "strip_run_at", input);
    expect_equal(S(remove_char(ta, uc)), ref_remove(a, c), "remove_char", input);
    {
        // Into memory of exactly the room each promises, so that a write past it is seen.
        std::unique_ptr<unsigned char[]> out(new unsigned char[kResultRoom]);
        const unsigned n = remove_char_into(out.get(), ta, uc);
        expect_equal(std::string(reinterpret_cast<char*>(out.get()), n), ref_remove(a, c).substr(0, kTextMax),
                     "remove_char_into", input);
        // A search text taken from the line, so that it is found.
        const std::string line = a.substr(0, kTextMax);
        const size_t from = line.empty() ? 0 : pos % line.size();
        const std::string sought = line.substr(from, width % 7);
        std::unique_ptr<unsigned char[]> room(new unsigned char[kResultRoom]);
        const unsigned m = replace_into(room.get(), ta, ta, T(sought), tb);
        expect_equal(std::string(reinterpret_cast<char*>(room.get()), m), ref_replace(line, sought, b),
                     "replace_into", input);
        // A replacement of the same length, on the speed paths the input picks.
        const std::string same = (b + sought).substr(0, sought.size());
        allow_instruction_set_choice(count);
        const unsigned e = replace_into(room.get(), ta, ta, T(sought), T(same));
        allow_instruction_sets(kEveryInstructionSet);
        expect_equal(std::string(reinterpret_cast<char*>(room.get()), e), ref_replace(line, sought, same),
                     "replace_into, same length", input);
    }
    check_runs(a, b, pos, width, count, input);
    expect_equal(S(pad_left(ta, width, uc)), ref_pad_left(a, width, c), "pad_left", input);
    {
        // The fill or the cut after the text, and half of it before.
        std::unique_ptr<unsigned char[]> room(new unsigned char[kResultRoom]);
        const unsigned after = field_into(room.get(), ta, width, uc, FieldSide::None);
        expect_equal(std::string(reinterpret_cast<char*>(room.get()), after),
                     ref_pad_right(a, width, c), "field_into, none before", input);
        const unsigned half = field_into(room.get(), ta, width, uc, FieldSide::Half);
        expect_equal(std::string(reinterpret_cast<char*>(room.get()), half),
                     ref_pad_center(a, width, c), "field_into, half before", input);
    }
    expect_equal(S(repeat_char(count, uc)), std::string(count < kTextMax ? count : kTextMax, c),
                 "repeat_char", input);

    const std::string slice = pos == 0 || pos > a.size() ? "" : a.substr(pos - 1, width);
    expect_equal(S(text_slice(ta, pos, width)), slice, "text_slice", input);
    Text255 joined = ta;
    text_append(joined, tb);
    expect_equal(S(joined), (a + b).substr(0, kTextMax), "text_append", input);
    Text255 one = ta;
    text_append(one, uc);
    expect_equal(S(one), (a + c).substr(0, kTextMax), "text_append of a character", input);
    expect_equal(text_equal(ta, tb), a == b, "text_equal", input);
    expect_equal(is_single_char(ta), a.size() == 1, "is_single_char", input);
    return 0;
}
