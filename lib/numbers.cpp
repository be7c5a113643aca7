#include "numbers.h"

namespace {

unsigned g_status = 0;  // ConvStatus of the last conversion

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

int hex_digit(unsigned char c) {
    c = upper_char(c);
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The number is read exactly as its digit string: R = digits x 10^power. Only the
// significant digits (from the first non-zero one) and the power matter, so a text
// of any length is judged without overflow and every fraction is seen.
long text_to_integer(const Text255& text) {
    const unsigned char* c = text.ch;
    const unsigned n = text.len;
    unsigned i = 0;
    g_status = 7;

    while (i < n && c[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (c[i] == '+' || c[i] == '-')) negative = c[i++] == '-';

    // Mantissa: digits [. digits] or . digits. The digits are remembered by where
    // they stand; the point is skipped.
    unsigned mantissa_start = i;
    unsigned digit_count = 0, fraction_digits = 0;
    while (i < n && is_digit(c[i])) ++i, ++digit_count;
    bool point = i < n && c[i] == '.';
    if (point) {
        ++i;
        while (i < n && is_digit(c[i])) ++i, ++digit_count, ++fraction_digits;
    }
    if (digit_count == 0 && !point) return 0;
    unsigned mantissa_end = i;

    long exponent = 0;
    if (i < n && (c[i] == 'E' || c[i] == 'e')) {
        ++i;
        bool exp_negative = false;
        if (i < n && (c[i] == '+' || c[i] == '-')) exp_negative = c[i++] == '-';
        unsigned first = i;
        if (i < n && c[i] == '$') {
            first = ++i;
            while (i < n && hex_digit(c[i]) >= 0) {
                if (exponent < 1000) exponent = exponent * 16 + hex_digit(c[i]);
                ++i;
            }
        } else {
            while (i < n && is_digit(c[i])) {
                if (exponent < 1000) exponent = exponent * 10 + (c[i] - '0');
                ++i;
            }
        }
        if (i == first) return 0;
        if (exp_negative) exponent = -exponent;
    }
    if (i != n) return 0;
    if (exponent < -63 || exponent > 63) return 0;
    long power = exponent - static_cast<long>(fraction_digits);
    if (power < -74 || power > 38) return 0;

    // The significant digits, first to last, without the point.
    unsigned char digits[kTextMax];
    unsigned sig = 0;
    for (unsigned k = mantissa_start; k < mantissa_end; ++k) {
        if (!is_digit(c[k]) || (sig == 0 && c[k] == '0')) continue;
        digits[sig++] = c[k];
    }
    // The accumulated digits and the scaled value must stay below about 1.7E38.
    auto too_large = [&](long places) {
        return places > 39 || (places == 39 && (digits[0] > '1' || (digits[0] == '1' && sig > 1 &&
                                                                      digits[1] >= '7')));
    };
    if (sig == 0) {  // zero, whatever its power
        g_status = 0;
        return 0;
    }
    if (too_large(sig) || too_large(static_cast<long>(sig) + power)) return 0;

    // Whole part and fraction of R.
    long whole_places = static_cast<long>(sig) + power;  // digits before the point
    if (whole_places > 10) {
        g_status = 9;
        return 0;
    }
    unsigned long long whole = 0;
    bool fraction = false;
    for (unsigned k = 0; k < sig; ++k) {
        if (static_cast<long>(k) < whole_places) {
            whole = whole * 10 + (digits[k] - '0');
        } else if (digits[k] != '0') {
            fraction = true;
        }
    }
    for (long k = sig; k < whole_places; ++k) whole *= 10;

    const unsigned long long limit = negative ? 2147483648ULL : 2147483647ULL;
    if (whole > limit || (whole == limit && fraction)) {
        g_status = 9;
        return 0;
    }
    // Where long is 32 bits, 2147483648 has no long of its own: a negative value is
    // formed from whole - 1.
    const long value = negative && whole > 0 ? -static_cast<long>(whole - 1) - 1
                                             : static_cast<long>(whole);
    g_status = fraction ? 8 : 0;
    return value;
}

long hex_to_number(const Text255& text) {
    unsigned n = text.len < 8 ? text.len : 8;
    if (n == 0) {
        g_status = 2;
        return 0;
    }
    unsigned long value = 0;
    for (unsigned i = 0; i < n; ++i) {
        int d = hex_digit(text.ch[i]);
        if (d < 0) {
            g_status = 2;
            return static_cast<long>(i + 1);
        }
        value = ((value << 4) | static_cast<unsigned long>(d)) & 0xFFFFFFFFUL;
    }
    g_status = 0;
    // From 80000000 on the value is negative: two's complement in 32 bits, whatever the
    // width of int and long.
    if (value <= 0x7FFFFFFFUL) return static_cast<long>(value);
    return -static_cast<long>(0xFFFFFFFFUL - value) - 1;
}

unsigned conversion_status() { return g_status; }

bool is_positive(long value) { return value > 0; }
bool is_nonnegative(long value) { return value >= 0; }
long min_long(long a, long b) { return a < b ? a : b; }
unsigned min_word(unsigned a, unsigned b) { return a < b ? a : b; }

bool read_position(const Text255& text, unsigned* out) {
    long v = text_to_integer(text);
    if (conversion_status() != 0 || !is_positive(v)) return false;
    *out = static_cast<unsigned>(min_long(v, 255));
    return true;
}

bool read_count(const Text255& text, unsigned* out) {
    long v = text_to_integer(text);
    if (conversion_status() != 0 || !is_nonnegative(v)) return false;
    *out = static_cast<unsigned>(min_long(v, 255));
    return true;
}

Text255 int_to_text(long value) {
    unsigned char digits[12];
    unsigned n = 0;
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                        : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<unsigned char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    Text255 t{};
    if (value < 0) text_append(t, '-');
    while (n > 0) text_append(t, digits[--n]);
    return t;
}
