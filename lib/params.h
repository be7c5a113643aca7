// The command-line tokenizer, the keyword tables and the rules of text and
// one-character parameters.
//
// parse_command_tail splits command_tail at blanks and TABs; a parameter in double
// quotes is one parameter whatever it holds, and the command can ask afterwards
// whether it was quoted. Up to ten parameters are stored; all are counted.
//
//   tail:   AFTER "a b"x  c      ->  3 parameters: AFTER, a b (quoted), c
//   find_keyword({"/?", "ALL", "LEFT"}, "LEFTMOST")  ->  3
#pragma once

#include "strings.h"

constexpr unsigned kMaxParams = 10;

struct ParamEntry {
    unsigned char start;  // 1-based position in command_tail
    unsigned char len;
    bool quoted;
};

struct ParamTable {
    unsigned char count;  // every parameter found, also beyond the tenth
    ParamEntry entry[kMaxParams];
};

void parse_command_tail();
unsigned param_count();
Text255 param_str(unsigned i);
bool param_was_quoted(unsigned i);
// The 1-based position in command_tail where parameter i begins; 0 for none.
unsigned param_start(unsigned i);

// A command's keywords in upper case, entry 1 always "/?". A withdrawn entry is the
// empty text and never matches.
constexpr unsigned kMaxKeywords = 16;
struct KeywordTable {
    const char* entry[kMaxKeywords];
    unsigned count;
};

// The number of the keyword that text begins with, trying the last entry first;
// 0 when none matches.
unsigned find_keyword(const KeywordTable& table, const Text255& text);
void withdraw_keyword(KeywordTable& table, unsigned k);

// A text-or-file parameter: the decoded literal (escapes.h) when it was quoted,
// otherwise the companion file's name exactly as written.
struct TextParam {
    Text255 text;
    bool is_file;
};
TextParam text_or_file_param(unsigned i);

// A one-character parameter; false when parameter i is not quoted or is not
// exactly one character after decoding.
bool one_char_param(unsigned i, unsigned char* out);
