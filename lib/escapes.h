// Escape sequences: in a quoted text parameter $hh stands for the byte with
// hexadecimal code hh and $$ for one dollar sign.
//
//   decode_escapes("a$41b")   // "aAb"
//   decode_escapes("$4G")     // ""  (an invalid escape is dropped)
#pragma once

#include "strings.h"

Text255 decode_escapes(const Text255& text);
