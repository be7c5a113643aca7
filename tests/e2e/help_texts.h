// The help program's texts as they reach the user, for the tables that check its
// displays and the descriptions that follow every command's syntax display.
// Written out here apart from the program's own catalogue, so that a changed text
// or fill on either side shows.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// The general screen's lines without their fill (74); the usage line of TxRetain
// goes on as a second output line.
inline const std::vector<std::string> kHelpScreen = {
    "Syntax:  TXHELP [/?|Cmd /?]",
    "Shows this help screen when  [/?]  is specified or the help screen for the",
    "command Cmd when [Cmd /?] is specified. [Cmd] can be (alphabetic order):",
    "  TxAssign <PromptStr> <EnvVariableName> [Lines] [UPPERCASE|/U]",
    "  TxField  <CharFiller> <FieldSize> <LEFT|RIGHT|MIDDLE>",
    "  TxFold   <UPPER[CASE]|LOWER[CASE]|TOGGLE[CASE]|TITLE[CASE]>",
    "  TxJudge  <CmpStr> <SearchStr|FileName> [IGNORECASE|/I] [SKIPBLANKS|/W]",
    "  TxOmit   <StartPos> <Count>",
    "  TxPut    <StartPos> <InsertStr|FileName>",
    "  TxRetain <AFTER|BEFORE> <SearchStr|FileName> [INCLUDED] [FROM StartPos]",
    "  TxSize",
    "  TxSpot   <SearchStr|FileName> [FROM StartPos]",
    "  TxSwap   <SearchStr|FileName1> <ReplaceStr|FileName2> [IGNORECASE|/I]",
    "  TxTile   <Char> <Count>",
    "  TxWindow <StartPos> <Count>",
    "  TxWipe   <Char> <ALL|LEFT|RIGHT|MIDDLE StartPos>",
    "Commands are filters working on text strings (max 255 chars); <String> and",
    "<Char> params must be included in \"\";  the escape sequence $hh (hh = 2 hex",
    "digits) can be used to include quotes or special chars (for \"$\" use \"$$\").",
};
// Thirteen blanks and the 15 characters of the option make 28. TxRetain's usage line already takes
// 73 of the 74 columns, so the option has no room on it. Both help_usage and help_screen pass this
// line straight to crlf, so its 28 characters are followed directly by CR LF, without fill.
inline const std::string kRetainUsageRest = std::string(13, ' ') + "[IGNORECASE|/I]";

// Ties a program's name to its description. The usage line is not part of the block: help_usage
// takes it from kHelpScreen, so a change to a command's syntax and a change to its description are
// made in two places.
struct HelpBlock {
    const char* program;
    // Kept per block because the widths differ: 55 for TxSize, whose one line is exactly that
    // long, and 74 for TxTile. The second line of TxOmit has 43 characters and its width is 68, so
    // 25 blanks follow it.
    size_t width;
    // One element per output line, in display order. The elements carry no line ends and no
    // trailing blanks, since help_description adds both.
    std::vector<std::string> lines;
};

// Each command's description, without the fill to its width.
inline const std::vector<HelpBlock> kHelpBlocks = {
    {"TxAssign",
     71,
     {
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
     }},
    {"TxField",
     68,
     {
         "Writes to stdout a copy of  the line get from stdin,  aligned at the",
         "<LEFT|RIGHT|MIDDLE> of a field with width <FieldSize>; if the string",
         "is longer then it is truncated, else it is padded  with <CharFiller>",
         "character.",
     }},
    {"TxFold",
     68,
     {
         "Writes to stdout a copy of the line get from stdin, converting it to",
         "<UPPER|LOWER|TOGGLE|TITLE> case; [CASE] word is optional.",
     }},
    {"TxJudge",
     72,
     {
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
     }},
    {"TxOmit",
     68,
     {
         "Writes to stdout a copy of the line get from stdin, deleting <Count>",
         "characters starting at position <StartPos>.",
     }},
    {"TxPut",
     73,
     {
         "Writes to stdout a copy of the line get from stdin, inserting at position",
         "<StartPos> the string <InsertStr> or the string on the corresponding line",
         "in the file <FileName>; if <FileName> is shorter than stdin, last strings",
         "are untouched. Output strings longer than 255 characters are truncated.",
     }},
    {"TxRetain",
     73,
     {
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
     }},
    {"TxSize",
     55,
     {
         "Writes to stdout the length of the line get from stdin.",
     }},
    {"TxSpot",
     70,
     {
         "Writes to stdout the position,  within the line get from stdin, of the",
         "first character of  the  string  <SearchStr>  or  of the string on the",
         "corresponding line in the file <FileName>; if the search string is not",
         "found or is null, the program writes the string  \"0\"; if <FileName> is",
         "shorter than stdin, last search strings are considered null.",
         "The search starts from the  first char unless  [FROM] is used: in this",
         "case [StartPos] is the start position from  left if positive, right if",
         "negative; however positions are always returned from left.",
     }},
    {"TxSwap",
     72,
     {
         "Writes to stdout a copy of the line get from stdin, with all occurrences",
         "of the  string <SearchStr> or of the string on the corresponding line in",
         "the file <FileName1>, replaced with the  string <ReplaceStr> or with the",
         "string on the corresponding line in <FileName2>; if the search string is",
         "null, output string  is untouched; if <FileNameX> is shorter than stdin,",
         "last search (or replace) strings are  considered null. When [IGNORECASE]",
         "or [/I] is used, search of <SearchStr|FileName1> is case insensitive.",
     }},
    {"TxTile",
     74,
     {
         "Writes to stdout a string composed by <Count> repetitions of the character",
         "<Char>. For every line get from stdin, a string is written to stdout.",
     }},
    {"TxWindow",
     68,
     {
         "Writes to stdout a string containing <Count> characters, starting at",
         "position <StartPos>, of the line get from stdin.",
     }},
    {"TxWipe",
     71,
     {
         "Writes to stdout a copy of the line get from stdin, removing characters",
         "equal to <Char> that are in any position of the input string (<ALL>) or",
         "that are on the <LEFT> or on the  <RIGHT> of the string, or starting in",
         "the <MIDDLE> position <StartPos> to right.",
     }},
};

// A command's description: its lines filled to the block's width, then an empty line.
inline std::string help_description(const std::string& program) {
    for (const HelpBlock& b : kHelpBlocks) {
        // The std::string operand makes this a comparison of the characters, not of pointers, and
        // upper and lower case must match. TxHelp has no block, so it falls through to the text
        // after the loop.
        if (b.program != program) continue;
        std::string s;
        // The fill comes before crlf, so the blanks stand between the text and its CR LF. The
        // other way round, the two line-end bytes would be counted in the width and the blanks
        // would open the next line.
        for (const std::string& line : b.lines) s += crlf(fill(line, b.width));
        // The closing empty line is a bare CR LF, with no blanks filled in. Callers therefore add
        // no separator of their own after a description.
        return s + crlf("");
    }
    // An unknown name gives this text instead of an exception, so an expectation built from it
    // shows the name in the mismatch.
    return "no description of " + program;
}

// A command's usage line on the general screen, with its line end.
inline std::string help_usage(const std::string& program) {
    for (const std::string& line : kHelpScreen) {
        // Compares only the start of the line: for TxOmit, the 8 characters of two blanks and the
        // name. The two blanks keep the prose lines and the "Syntax:" line from matching. The
        // first match wins, which is enough as long as no command's name begins with another's;
        // none on the screen does. A line shorter than the prefix simply compares unequal.
        if (line.compare(0, program.size() + 2, "  " + program) != 0) continue;
        // The one usage line that goes on: the first part is filled to 74, the second is not, so
        // the result holds two line ends.
        if (program == "TxRetain") return crlf(fill(line, 74)) + crlf(kRetainUsageRest);
        return crlf(fill(line, 74));
    }
    return "no usage line of " + program;
}

// The general screen: banner, empty line, the 19 lines filled to 74, an empty line
// after the first, the rest of TxRetain's usage line after the tenth.
inline std::string help_screen() {
    // The banner and the empty line after it are not filled, unlike the lines of kHelpScreen that
    // follow.
    std::string s = crlf(banner_of("TxHelp")) + crlf("");
    // Runs by index because the two extra lines depend on position. The result has 23 lines: 2
    // before the loop, 19 from the table and 2 inserted.
    for (size_t i = 0; i < kHelpScreen.size(); ++i) {
        s += crlf(fill(kHelpScreen[i], 74));
        if (i == 0) s += crlf("");
        // Index 9 is TxRetain's usage line, after three opening lines and six other commands. A
        // line added or removed above it in kHelpScreen moves it, and this number must move with
        // it; help_usage finds the line by name and needs no such change.
        if (i == 9) s += crlf(kRetainUsageRest);
    }
    return s;
}

// The display of one command: banner, "Syntax:", its usage line and its description.
inline std::string help_display(const std::string& program) {
    // Here "Syntax:" stands alone and unfilled, while on the general screen it shares its line
    // with the usage of TXHELP. The empty line after the usage is added here, but the last one
    // comes from help_description. For TxOmit that makes 8 lines: banner, empty, "Syntax:", usage,
    // empty, two of description, empty.
    return crlf(banner_of("TxHelp")) + crlf("") + crlf("Syntax:") + help_usage(program) + crlf("") +
           help_description(program);
}

}  // namespace e2e
