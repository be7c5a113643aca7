// The help program's texts: the 19 lines of the general screen, whose lines 4 to 16
// are the commands' usage lines, and the description block of each command.
//
// Every text is written here once, without its fill. The fill to the block's width
// and the line ends stored inside the texts are added at compile time, so no blank
// is counted by hand. Blocks and usage lines are indexed by the keyword number of
// the command in help_keywords (2 to 14); entry 1, "/?", has no block.
//
//   description_block(6)  ->  TxOmit: 2 lines filled to 68, the last one + CR LF
//   screen_line(6 + 2)    ->  "  TxOmit   <StartPos> <Count>" filled to 74
#pragma once

#include "lib/frame.h"
#include "lib/params.h"
#include "lib/strings.h"

// The command names in upper case, in the order of the general screen.
inline constexpr KeywordTable help_keywords = {
    {"/?", "TXASSIGN", "TXFIELD", "TXFOLD", "TXJUDGE", "TXOMIT", "TXPUT", "TXRETAIN", "TXSIZE",
     "TXSPOT", "TXSWAP", "TXTILE", "TXWINDOW", "TXWIPE"},
    14,
};

// The usage line of the command with keyword number k is screen line k + 2.
constexpr unsigned kUsageLineOffset = 2;
constexpr unsigned kScreenLineCount = 19;

// A screen line: the text filled to the width of the screen.
constexpr Text255 screen_text(const char* s) {
    return text_filled(s, kSyntaxWidth);
}

// A text that goes on as a second output line: indent blanks and s after what t holds.
constexpr Text255 continued(Text255 t, unsigned indent, const char* s) {
    for (unsigned i = 0; i < indent && t.len < kTextMax; ++i) t.ch[t.len++] = ' ';
    for (; *s != 0 && t.len < kTextMax; ++s) t.ch[t.len++] = static_cast<unsigned char>(*s);
    return t;
}

inline constexpr Text255 screen_lines[kScreenLineCount] = {
    // An empty line follows the first line.
    text_filled("Syntax:  TXHELP [/?|Cmd /?]", kSyntaxWidth, true),
    screen_text("Shows this help screen when  [/?]  is specified or the help screen for the"),
    screen_text("command Cmd when [Cmd /?] is specified. [Cmd] can be (alphabetic order):"),
    screen_text("  TxAssign <PromptStr> <EnvVariableName> [Lines] [UPPERCASE|/U]"),
    screen_text("  TxField  <CharFiller> <FieldSize> <LEFT|RIGHT|MIDDLE>"),
    screen_text("  TxFold   <UPPER[CASE]|LOWER[CASE]|TOGGLE[CASE]|TITLE[CASE]>"),
    screen_text("  TxJudge  <CmpStr> <SearchStr|FileName> [IGNORECASE|/I] [SKIPBLANKS|/W]"),
    screen_text("  TxOmit   <StartPos> <Count>"),
    screen_text("  TxPut    <StartPos> <InsertStr|FileName>"),
    // Two output lines in one text; no fill after the second.
    continued(
        text_filled("  TxRetain <AFTER|BEFORE> <SearchStr|FileName> [INCLUDED] [FROM StartPos]",
                    kSyntaxWidth, true),
        13, "[IGNORECASE|/I]"),
    screen_text("  TxSize"),
    screen_text("  TxSpot   <SearchStr|FileName> [FROM StartPos]"),
    screen_text("  TxSwap   <SearchStr|FileName1> <ReplaceStr|FileName2> [IGNORECASE|/I]"),
    screen_text("  TxTile   <Char> <Count>"),
    screen_text("  TxWindow <StartPos> <Count>"),
    screen_text("  TxWipe   <Char> <ALL|LEFT|RIGHT|MIDDLE StartPos>"),
    screen_text("Commands are filters working on text strings (max 255 chars); <String> and"),
    screen_text("<Char> params must be included in \"\";  the escape sequence $hh (hh = 2 hex"),
    screen_text("digits) can be used to include quotes or special chars (for \"$\" use \"$$\")."),
};

// The lines of one description, filled to width; the last one carries CR LF after
// its fill, so that an empty line follows the description.
template <unsigned N>
struct FilledBlock {
    Text255 line[N];
    unsigned char width;
};

template <unsigned N>
constexpr FilledBlock<N> description(unsigned char width, const char* const (&text)[N]) {
    FilledBlock<N> block{};
    block.width = width;
    for (unsigned i = 0; i < N; ++i) block.line[i] = text_filled(text[i], width, i + 1 == N);
    return block;
}

inline constexpr auto kAssignBlock =
    description(71, {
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
                    });

inline constexpr auto kFieldBlock =
    description(68, {
                        "Writes to stdout a copy of  the line get from stdin,  aligned at the",
                        "<LEFT|RIGHT|MIDDLE> of a field with width <FieldSize>; if the string",
                        "is longer then it is truncated, else it is padded  with <CharFiller>",
                        "character.",
                    });

inline constexpr auto kFoldBlock =
    description(68, {
                        "Writes to stdout a copy of the line get from stdin, converting it to",
                        "<UPPER|LOWER|TOGGLE|TITLE> case; [CASE] word is optional.",
                    });

inline constexpr auto kJudgeBlock = description(
    72, {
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
        });

inline constexpr auto kOmitBlock =
    description(68, {
                        "Writes to stdout a copy of the line get from stdin, deleting <Count>",
                        "characters starting at position <StartPos>.",
                    });

inline constexpr auto kPutBlock =
    description(73, {
                        "Writes to stdout a copy of the line get from stdin, inserting at position",
                        "<StartPos> the string <InsertStr> or the string on the corresponding line",
                        "in the file <FileName>; if <FileName> is shorter than stdin, last strings",
                        "are untouched. Output strings longer than 255 characters are truncated.",
                    });

inline constexpr auto kRetainBlock =
    description(73, {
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
                    });

inline constexpr auto kSizeBlock =
    description(55, {
                        "Writes to stdout the length of the line get from stdin.",
                    });

inline constexpr auto kSpotBlock =
    description(70, {
                        "Writes to stdout the position,  within the line get from stdin, of the",
                        "first character of  the  string  <SearchStr>  or  of the string on the",
                        "corresponding line in the file <FileName>; if the search string is not",
                        "found or is null, the program writes the string  \"0\"; if <FileName> is",
                        "shorter than stdin, last search strings are considered null.",
                        "The search starts from the  first char unless  [FROM] is used: in this",
                        "case [StartPos] is the start position from  left if positive, right if",
                        "negative; however positions are always returned from left.",
                    });

inline constexpr auto kSwapBlock =
    description(72, {
                        "Writes to stdout a copy of the line get from stdin, with all occurrences",
                        "of the  string <SearchStr> or of the string on the corresponding line in",
                        "the file <FileName1>, replaced with the  string <ReplaceStr> or with the",
                        "string on the corresponding line in <FileName2>; if the search string is",
                        "null, output string  is untouched; if <FileNameX> is shorter than stdin,",
                        "last search (or replace) strings are  considered null. When [IGNORECASE]",
                        "or [/I] is used, search of <SearchStr|FileName1> is case insensitive.",
                    });

inline constexpr auto kTileBlock = description(
    74, {
            "Writes to stdout a string composed by <Count> repetitions of the character",
            "<Char>. For every line get from stdin, a string is written to stdout.",
        });

inline constexpr auto kWindowBlock =
    description(68, {
                        "Writes to stdout a string containing <Count> characters, starting at",
                        "position <StartPos>, of the line get from stdin.",
                    });

inline constexpr auto kWipeBlock =
    description(71, {
                        "Writes to stdout a copy of the line get from stdin, removing characters",
                        "equal to <Char> that are in any position of the input string (<ALL>) or",
                        "that are on the <LEFT> or on the  <RIGHT> of the string, or starting in",
                        "the <MIDDLE> position <StartPos> to right.",
                    });
struct DescriptionBlock {
    const Text255* first;  // nullptr when count is 0
    unsigned short count;
    unsigned char width;
};

template <unsigned N>
constexpr DescriptionBlock block_entry(const FilledBlock<N>& block) {
    return {block.line, static_cast<unsigned short>(N), block.width};
}

// One entry per keyword number, 1 to 14.
inline constexpr DescriptionBlock description_blocks[] = {
    {nullptr, 0, 0},  // "/?"
    block_entry(kAssignBlock), block_entry(kFieldBlock), block_entry(kFoldBlock),
    block_entry(kJudgeBlock),  block_entry(kOmitBlock),  block_entry(kPutBlock),
    block_entry(kRetainBlock), block_entry(kSizeBlock),  block_entry(kSpotBlock),
    block_entry(kSwapBlock),   block_entry(kTileBlock),  block_entry(kWindowBlock),
    block_entry(kWipeBlock),
};
static_assert(sizeof description_blocks / sizeof description_blocks[0] == help_keywords.count);

// Screen line n, 1 to 19.
constexpr const Text255& screen_line(unsigned n) {
    return screen_lines[n - 1];
}
// The description block of keyword number k, 1 to 14.
constexpr const DescriptionBlock& description_block(unsigned k) {
    return description_blocks[k - 1];
}
