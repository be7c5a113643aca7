// Escape sequences, ASCII case folding, and the parameter rules built on them.
//
// In a quoted text parameter $hh stands for the byte with hexadecimal code hh and
// $$ for one dollar sign. An unquoted text parameter names a companion file instead.
// A one-character parameter must be quoted and exactly one character once decoded.
//
//   decode_escapes("a$41b")   // "aAb"
//   decode_escapes("$4G")     // ""  (an invalid escape is dropped)
//   upper_text("Mixed-Case 1") // "MIXED-CASE 1"
#pragma once

#include "strings.h"

Text255 decode_escapes(const Text255& text);
unsigned char upper_char(unsigned char c);
Text255 upper_text(const Text255& text);

// A text-or-file parameter: the decoded literal when it was quoted, otherwise the
// companion file's name exactly as written.
struct TextParam {
    Text255 text;
    bool is_file;
};
TextParam text_or_file_param(unsigned i);

// A one-character parameter; false when parameter i is not quoted or is not
// exactly one character after decoding.
bool one_char_param(unsigned i, unsigned char* out);
