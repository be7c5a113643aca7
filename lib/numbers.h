// Text-to-number conversions and the helpers that test and bound numbers.
//
// A conversion never fails loudly: it leaves its verdict in the program-wide
// ConvStatus (0 success, 2 bad hexadecimal text, 7 not a number, 8 not whole,
// 9 outside the signed 32-bit range) and the caller decides what to do.
//
//   long v = text_to_integer(text_from("4.2E1"));   // 42, status 0
//   if (conversion_status() != 0) ...               // e.g. "1.5" gives 8
#pragma once

#include "strings.h"

// Reads text as a decimal number: leading blanks, optional sign, digits with an
// optional fraction, an optional exponent (E or e, sign, decimal digits or $ and
// hexadecimal digits). Sets ConvStatus to 0, 7, 8 or 9.
long text_to_integer(const Text255& text);

// Reads up to the first 8 characters of text as hexadecimal digits. Sets ConvStatus
// to 0 or 2; after 2 the result is the position of the first wrong character.
long hex_to_number(const Text255& text);

unsigned conversion_status();

bool is_positive(long value);
bool is_nonnegative(long value);
long min_long(long a, long b);
unsigned min_word(unsigned a, unsigned b);

// A position parameter: a number above 0, larger values acting as 255. False when
// the text is not such a number.
bool read_position(const Text255& text, unsigned* out);
// A count or size parameter: a number of 0 or more, larger values acting as 255.
bool read_count(const Text255& text, unsigned* out);

// The decimal text of value, with a minus sign when negative.
Text255 int_to_text(long value);
