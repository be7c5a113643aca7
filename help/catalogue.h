// The help program's texts: the 19 lines of the general screen, whose lines 4 to 16
// are the commands' usage lines, and the description block of each command.
//
// Every text is stored once, without its fill: the fill to the block's width and the
// line ends are added as each line is written, so no blank is counted by hand and
// none takes room in the program. Blocks and usage lines are indexed by the keyword
// number of the command in help_keywords (2 to 14); entry 1, "/?", has no block.
//
//   description_block(6)        ->  TxOmit: 2 lines, width 68
//   description_line(block, 1)  ->  its second line filled to 68, + CR LF (the last)
//   screen_line(6 + 2)          ->  "  TxOmit   <StartPos> <Count>" filled to 74
#pragma once

#include "lib/frame.h"
#include "lib/params.h"
#include "lib/strings.h"

// The command names in upper case, in the order of the general screen. TXFOLD, TXSIZE
// and TXSPOT are commands of the same family whose programs are not part of this
// suite: the help program describes them, but no program answers to them.
inline constexpr KeywordTable help_keywords = {
    {"/?", "TXASSIGN", "TXFIELD", "TXFOLD", "TXJUDGE", "TXOMIT", "TXPUT", "TXRETAIN", "TXSIZE",
     "TXSPOT", "TXSWAP", "TXTILE", "TXWINDOW", "TXWIPE"},
    14,
};

// The usage line of the command with keyword number k is screen line k + 2.
constexpr unsigned kUsageLineOffset = 2;
constexpr unsigned kScreenLineCount = 19;

// A screen line as stored: its text, whether CR LF follows its fill, and the text of
// a second output line that goes on after it, indented, or nullptr.
struct ScreenText {
    const char* text;
    bool line_end;
    const char* continued;
};

// Indent of the second output line of a screen line.
constexpr unsigned kContinuedIndent = 13;

inline constexpr ScreenText screen_texts[kScreenLineCount] = {
    // An empty line follows the first line.
    {"Syntax:  TXHELP [/?|Cmd /?]", true, nullptr},
    {"Shows this help screen when  [/?]  is specified or the help screen for the", false, nullptr},
    {"command Cmd when [Cmd /?] is specified. [Cmd] can be (alphabetic order):", false, nullptr},
    {"  TxAssign <PromptStr> <EnvVariableName> [Lines] [UPPERCASE|/U]", false, nullptr},
    {"  TxField  <CharFiller> <FieldSize> <LEFT|RIGHT|MIDDLE>", false, nullptr},
    {"  TxFold   <UPPER[CASE]|LOWER[CASE]|TOGGLE[CASE]|TITLE[CASE]>", false, nullptr},
    {"  TxJudge  <CmpStr> <SearchStr|FileName> [IGNORECASE|/I] [SKIPBLANKS|/W]", false, nullptr},
    {"  TxOmit   <StartPos> <Count>", false, nullptr},
    {"  TxPut    <StartPos> <InsertStr|FileName>", false, nullptr},
    // Two output lines in one text; no fill after the second.
    {"  TxRetain <AFTER|BEFORE> <SearchStr|FileName> [INCLUDED] [FROM StartPos]", true,
     "[IGNORECASE|/I]"},
    {"  TxSize", false, nullptr},
    {"  TxSpot   <SearchStr|FileName> [FROM StartPos]", false, nullptr},
    {"  TxSwap   <SearchStr|FileName1> <ReplaceStr|FileName2> [IGNORECASE|/I]", false, nullptr},
    {"  TxTile   <Char> <Count>", false, nullptr},
    {"  TxWindow <StartPos> <Count>", false, nullptr},
    {"  TxWipe   <Char> <ALL|LEFT|RIGHT|MIDDLE StartPos>", false, nullptr},
    {"Commands are filters working on text strings (max 255 chars); <String> and", false, nullptr},
    {"<Char> params must be included in \"\";  the escape sequence $hh (hh = 2 hex", false,
     nullptr},
    {"digits) can be used to include quotes or special chars (for \"$\" use \"$$\").", false,
     nullptr},
};

// A description: its lines as stored and the width to which each is filled. The
// last line carries CR LF after its fill, so that an empty line follows.
struct DescriptionBlock {
    const char* const* text;  // nullptr when count is 0
    unsigned short count;
    unsigned char width;
};

template <unsigned N>
constexpr DescriptionBlock description(unsigned char width, const char* const (&text)[N]) {
    return {text, static_cast<unsigned short>(N), width};
}

inline constexpr const char* kAssignLines[] = {
    "Writes to stdout the <PromptStr>, then get a line from stdin, stores it",
    "into a Dos variable in the environment of the caller program and writes",
    "it to stdout; max number of  chars used from input line is equal to the",
    "length of  current value assigned to the variable;  max number of lines",
    "read is [Lines] or, if not specified, 1.  When [Lines] is not used, the",
    "variable name searched for is <EnvVariableName>; when used, the name is",
    "composed appending a progressive line number (zero padded).",
    "With [UPPERCASE] or [/U], characters are stored as uppercase.",
    "For backward compatibility, <PromptStr> and <EnvVariableName> can be or",
    "can be not included in quotes.",
};
inline constexpr DescriptionBlock kAssignBlock = description(71, kAssignLines);

inline constexpr const char* kFieldLines[] = {
    "Writes to stdout a copy of  the line get from stdin,  aligned at the",
    "<LEFT|RIGHT|MIDDLE> of a field with width <FieldSize>; if the string",
    "is longer then it is truncated, else it is padded  with <CharFiller>",
    "character.",
};
inline constexpr DescriptionBlock kFieldBlock = description(68, kFieldLines);

inline constexpr const char* kFoldLines[] = {
    "Writes to stdout a copy of the line get from stdin, converting it to",
    "<UPPER|LOWER|TOGGLE|TITLE> case; [CASE] word is optional.",
};
inline constexpr DescriptionBlock kFoldBlock = description(68, kFoldLines);

inline constexpr const char* kJudgeLines[] = {
    "Writes to stdout the result of the comparison of the line get from stdin",
    "with the string <SearchStr> or with the string on the corresponding line",
    "in the file <FileName>;  the type of comparison is specified in <CmpStr>",
    "that can be: \"=\", \"<>\", \"<\", \">\", \"<=\", \">=\"; quotes are needed to avoid",
    "file redirection. On stdout the result is \"0\" string on True comparison,",
    "\"1\" on  False.  If the result is the same for all  input lines, the exit",
    "code returned is 0 (T) or 1 (F); for different results, exit code is 2.",
    "When [IGNORECASE] or [/I] is used, comparison of <SearchStr|FileName> is",
    "case insensitive; when [SKIPBLANKS] or [/W] is used, blanks and tabs are",
    "compressed into one single space before comparison.",
};
inline constexpr DescriptionBlock kJudgeBlock = description(72, kJudgeLines);

inline constexpr const char* kOmitLines[] = {
    "Writes to stdout a copy of the line get from stdin, deleting <Count>",
    "characters starting at position <StartPos>.",
};
inline constexpr DescriptionBlock kOmitBlock = description(68, kOmitLines);

inline constexpr const char* kPutLines[] = {
    "Writes to stdout a copy of the line get from stdin, inserting at position",
    "<StartPos> the string <InsertStr> or the string on the corresponding line",
    "in the file <FileName>; if <FileName> is shorter than stdin, last strings",
    "are untouched. Output strings longer than 255 characters are truncated.",
};
inline constexpr DescriptionBlock kPutBlock = description(73, kPutLines);

inline constexpr const char* kRetainLines[] = {
    "Writes to stdout a copy of the line get from stdin, keeping only the part",
    "<AFTER|BEFORE> the string <SearchStr> or  the string on the corresponding",
    "line in the file <FileName>; if the search string is not found  the whole",
    "string is erased, if it is null the string is untouched; if <FileName> is",
    "shorter than stdin, last search strings are considered null.",
    "The search starts from the first char unless [FROM] is used: in this case",
    "[StartPos] is the start pos. from left if positive, right if negative.",
    "When specified, [INCLUDED] keeps the string  searched as the first or the",
    "last part of the output string; when [IGNORECASE] or [/I] is used, search",
    "of <SearchStr|FileName> is case insensitive.",
};
inline constexpr DescriptionBlock kRetainBlock = description(73, kRetainLines);

inline constexpr const char* kSizeLines[] = {
    "Writes to stdout the length of the line get from stdin.",
};
inline constexpr DescriptionBlock kSizeBlock = description(55, kSizeLines);

inline constexpr const char* kSpotLines[] = {
    "Writes to stdout the position,  within the line get from stdin, of the",
    "first character of  the  string  <SearchStr>  or  of the string on the",
    "corresponding line in the file <FileName>; if the search string is not",
    "found or is null, the program writes the string  \"0\"; if <FileName> is",
    "shorter than stdin, last search strings are considered null.",
    "The search starts from the  first char unless  [FROM] is used: in this",
    "case [StartPos] is the start position from  left if positive, right if",
    "negative; however positions are always returned from left.",
};
inline constexpr DescriptionBlock kSpotBlock = description(70, kSpotLines);

inline constexpr const char* kSwapLines[] = {
    "Writes to stdout a copy of the line get from stdin, with all occurrences",
    "of the  string <SearchStr> or of the string on the corresponding line in",
    "the file <FileName1>, replaced with the  string <ReplaceStr> or with the",
    "string on the corresponding line in <FileName2>; if the search string is",
    "null, output string  is untouched; if <FileNameX> is shorter than stdin,",
    "last search (or replace) strings are  considered null. When [IGNORECASE]",
    "or [/I] is used, search of <SearchStr|FileName1> is case insensitive.",
};
inline constexpr DescriptionBlock kSwapBlock = description(72, kSwapLines);

inline constexpr const char* kTileLines[] = {
    "Writes to stdout a string composed by <Count> repetitions of the character",
    "<Char>. For every line get from stdin, a string is written to stdout.",
};
inline constexpr DescriptionBlock kTileBlock = description(74, kTileLines);

inline constexpr const char* kWindowLines[] = {
    "Writes to stdout a string containing <Count> characters, starting at",
    "position <StartPos>, of the line get from stdin.",
};
inline constexpr DescriptionBlock kWindowBlock = description(68, kWindowLines);

inline constexpr const char* kWipeLines[] = {
    "Writes to stdout a copy of the line get from stdin, removing characters",
    "equal to <Char> that are in any position of the input string (<ALL>) or",
    "that are on the <LEFT> or on the  <RIGHT> of the string, or starting in",
    "the <MIDDLE> position <StartPos> to right.",
};
inline constexpr DescriptionBlock kWipeBlock = description(71, kWipeLines);
// One entry per keyword number, 1 to 14.
inline constexpr DescriptionBlock description_blocks[] = {
    {nullptr, 0, 0},  // "/?"
    kAssignBlock,    kFieldBlock, kFoldBlock, kJudgeBlock, kOmitBlock,   kPutBlock,  kRetainBlock,
    kSizeBlock,      kSpotBlock,  kSwapBlock, kTileBlock,  kWindowBlock, kWipeBlock,
};
static_assert(sizeof description_blocks / sizeof description_blocks[0] == help_keywords.count);

// Screen line n, 1 to 19, filled to the width of the screen.
inline Text255 screen_line(unsigned n) {
    const ScreenText& line = screen_texts[n - 1];
    Text255 t = text_filled(line.text, kSyntaxWidth, line.line_end);
    if (line.continued != nullptr) {
        for (unsigned i = 0; i < kContinuedIndent && t.len < kTextMax; ++i) t.ch[t.len++] = ' ';
        text_append(t, text_from(line.continued));
    }
    return t;
}

// The description block of keyword number k, 1 to 14.
constexpr const DescriptionBlock& description_block(unsigned k) {
    return description_blocks[k - 1];
}

// Line i (0-based) of a description, filled to its width; the last one + CR LF.
inline Text255 description_line(const DescriptionBlock& block, unsigned i) {
    return text_filled(block.text[i], block.width, i + 1u == block.count);
}
