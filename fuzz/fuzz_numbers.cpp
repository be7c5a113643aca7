// The number reader against a plain reference written from the rules: the number's
// form, the bounds of its exponent and power, its magnitude, and then the signed
// 32-bit range and wholeness, judged exactly on the digit string. Every text of up to
// 255 bytes; the same bytes are also read as hexadecimal digits.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lib/numbers.h"

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

int hex_value(unsigned char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Digit strings without leading zeros compare by length, then by bytes.
int compare_digits(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string strip_zeros(const std::string& d) {
    size_t k = d.find_first_not_of('0');
    return k == std::string::npos ? "" : d.substr(k);
}

struct Verdict {
    unsigned status;
    long value;
};

Verdict reference_integer(const std::string& t) {
    size_t i = 0, n = t.size();
    while (i < n && t[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string digits;  // every mantissa digit, without the point
    long fraction_digits = 0;
    bool any = false;
    while (i < n && is_digit(t[i])) digits += t[i++], any = true;
    if (i < n && t[i] == '.') {
        ++i;
        any = true;
        while (i < n && is_digit(t[i])) digits += t[i++], ++fraction_digits;
    }
    if (!any) return {7, 0};
    long exponent = 0;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool exp_negative = false;
        if (i < n && (t[i] == '+' || t[i] == '-')) exp_negative = t[i++] == '-';
        std::string e;
        int base = 10;
        if (i < n && t[i] == '$') {
            ++i;
            base = 16;
            while (i < n && hex_value(t[i]) >= 0) e += t[i++];
        } else {
            while (i < n && is_digit(t[i])) e += t[i++];
        }
        if (e.empty()) return {7, 0};
        // Leading zeros do not count; more than three digits are out of range anyway.
        size_t k = e.find_first_not_of('0');
        e = k == std::string::npos ? "0" : e.substr(k);
        if (e.size() > 3) return {7, 0};
        for (char c : e) exponent = exponent * base + hex_value(c);
        if (exp_negative) exponent = -exponent;
    }
    if (i != n) return {7, 0};
    if (exponent < -63 || exponent > 63) return {7, 0};
    const long power = exponent - fraction_digits;
    if (power < -74 || power > 38) return {7, 0};

    // R = N x 10^power; N and R must stay below 1.7E38.
    const std::string N = strip_zeros(digits);
    const std::string bound = "17" + std::string(37, '0');
    if (compare_digits(N, bound) >= 0) return {7, 0};
    if (!N.empty() && static_cast<long>(N.size()) + power > 0) {
        std::string scaled = N;
        if (power > 0) scaled += std::string(static_cast<size_t>(power), '0');
        else scaled = scaled.substr(0, scaled.size() - static_cast<size_t>(-power));
        if (compare_digits(strip_zeros(scaled), bound) >= 0) return {7, 0};
    }

    // The whole part and whether a fraction is left.
    std::string whole;
    bool fraction = false;
    if (power >= 0) {
        whole = N.empty() ? "" : N + std::string(static_cast<size_t>(power), '0');
    } else {
        size_t cut = static_cast<size_t>(-power);
        if (N.size() > cut) {
            whole = N.substr(0, N.size() - cut);
            fraction = strip_zeros(N.substr(N.size() - cut)) != "";
        } else {
            fraction = !N.empty();
        }
    }
    whole = strip_zeros(whole);
    const std::string limit = negative ? "2147483648" : "2147483647";
    const int c = compare_digits(whole, limit);
    if (c > 0 || (c == 0 && fraction)) return {9, 0};
    if (fraction) return {8, 0};
    long long v = 0;
    for (char d : whole) v = v * 10 + (d - '0');
    return {0, static_cast<long>(negative ? -v : v)};
}

Verdict reference_hex(const std::string& t) {
    const size_t n = t.size() < 8 ? t.size() : 8;
    if (n == 0) return {2, 0};
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = hex_value(static_cast<unsigned char>(t[i]));
        if (d < 0) return {2, static_cast<long>(i + 1)};
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return {0, static_cast<long>(static_cast<int32_t>(v))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size < kTextMax ? size : kTextMax);

    const Verdict want = reference_integer(text);
    const long got = text_to_integer(T(text));
    expect_equal(conversion_status(), want.status, "text_to_integer status", text);
    if (want.status == 0) expect_equal(got, want.value, "text_to_integer value", text);

    const Verdict hex = reference_hex(text);
    const long got_hex = hex_to_number(T(text));
    expect_equal(conversion_status(), hex.status, "hex_to_number status", text);
    expect_equal(got_hex, hex.value, "hex_to_number value", text);

    // The decimal text of a number reads back as the number.
    if (want.status == 0) {
        const Text255 back = int_to_text(want.value);
        expect_equal(text_to_integer(back), want.value, "int_to_text read back", text);
        expect_equal(conversion_status(), 0, "int_to_text read back status", text);
    }
    return 0;
}
