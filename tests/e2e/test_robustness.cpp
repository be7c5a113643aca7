// Hostile input for every program: random command tails and random input bytes must
// never crash a program, hang it, or end it with a code outside its own set; the
// sanitizer build runs the same rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dosbox.h"
#include "harness.h"

using namespace e2e;

namespace {

const char* const kWords[] = {
    "1",
    "0",
    "-1",
    "255",
    "300",
    "2147483648",
    "1.5",
    "1E3",
    "AFTER",
    "BEFORE",
    "FROM",
    "INCLUDED",
    "IGNORECASE",
    "/I",
    "/W",
    "SKIPBLANKS",
    "LEFT",
    "RIGHT",
    "MIDDLE",
    "ALL",
    "UPPER",
    "/U",
    "/?",
    "\"",
    "\"\"",
    "\"=\"",
    "\"<>\"",
    "\"a\"",
    "\"$\"",
    "\"$4\"",
    "\"$$$41$0D$0A$1A$00\"",
    "missing",
    "TxOmit",
    "TXHELP-QUIET-MARKER-4C1D9E07B",
};

std::string random_tail(std::mt19937& rng) {
    std::string tail;
    int words = static_cast<int>(rng() % 8);
    for (int i = 0; i < words; ++i) {
        if (i > 0) tail += rng() % 5 == 0 ? "\t" : " ";
        if (rng() % 4 == 0) {
            // Any byte but zero, which no argument can hold.
            int n = 1 + static_cast<int>(rng() % 12);
            for (int k = 0; k < n; ++k) tail += static_cast<char>(1 + rng() % 255);
        } else {
            tail += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
        }
    }
    if (rng() % 10 == 0) tail += std::string(300, 'x');
    return tail;
}

// A command line that the program accepts, with random numbers and texts in it, so
// that the rows reach the line processing too: # stands for a number, @ for a quoted
// text, ^ for a quoted single character, ~ for a companion file name.
const std::vector<std::vector<std::string>> kValid = {
    {"TxOmit", "# #"},
    {"TxWindow", "# #"},
    {"TxPut", "# @", "# ~"},
    {"TxRetain", "AFTER @", "BEFORE @ INCLUDED FROM #", "AFTER ~ FROM -# /I",
     "BEFORE @ IGNORECASE"},
    {"TxSwap", "@ @", "@ @ /I", "~ @", "@ ~ IGNORECASE", "~ a"},
    {"TxJudge", "\"=\" @", "\"<\" @ /I /W", "\">=\" ~ SKIPBLANKS", "\"<>\" @ IGNORECASE"},
    {"TxField", "^ # LEFT", "^ # RIGHT", "^ # MIDDLE"},
    {"TxWipe", "^ ALL", "^ LEFT", "^ RIGHT", "^ MIDDLE #"},
    {"TxTile", "^ #"},
};

// Every filter has its accepted forms, so that its random rows reach its lines.
TEST(Robustness, ValidFormsForEveryFilter) {
    std::vector<std::string> names;
    for (const auto& forms : kValid) names.push_back(forms[0]);
    EXPECT_EQ(missing_programs(names, {"filter"}), "");
}

std::string valid_tail(std::mt19937& rng, const std::string& program) {
    static const char* const kNumbers[] = {"1", "2", "3", "7", "40", "254", "255", "256", "1000"};
    static const char* const kTexts[] = {
        "\"a\"",
        "\"ab\"",
        "\"\"",
        "\"$0D\"",
        "\"$1A\"",
        "\"a$00b\"",
        "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"",
        "\"$$\"",
        "\" \"",
        "\"\t\""};
    static const char* const kChars[] = {"\"a\"",   "\" \"",   "\"$00\"",
                                         "\"$0D\"", "\"$FF\"", "\"\t\""};
    for (const auto& forms : kValid) {
        if (forms[0] != program) continue;
        std::string form = forms[1 + rng() % (forms.size() - 1)], tail;
        for (char ch : form) {
            if (ch == '#')
                tail += kNumbers[rng() % 9];
            else if (ch == '@')
                tail += kTexts[rng() % 10];
            else if (ch == '^')
                tail += kChars[rng() % 6];
            else if (ch == '~')
                tail += "missing.txt";
            else
                tail += ch;
        }
        return tail;
    }
    return "";
}

std::string random_input(std::mt19937& rng) {
    static const char kEnds[] = {'\r', '\n', '\x1a', '\0', '\t', ' '};
    std::string in;
    int n = static_cast<int>(rng() % 700);
    for (int i = 0; i < n; ++i) {
        in += rng() % 6 == 0 ? kEnds[rng() % sizeof kEnds] : static_cast<char>(rng() % 256);
    }
    return in;
}

// On DOS the rows run inside one DOSBox start; those whose tail no DOS shell can hand
// over (a CR, LF or zero byte, more than 126 characters) are left out there. On DOS and
// Windows every row must also give the bytes that the Linux programs give (TxAssign
// only on Windows: on DOS it finds its caller's environment, on Linux it has none).
TEST(Robustness, RandomCommandLinesAndInput) {
    std::mt19937 rng(20261222);
    std::vector<Case> rows;
    for (const Program& p : programs()) {
        const char* program = p.name;
        for (int round = 0; round < 25; ++round) {
            std::string tail = round % 2 == 0 ? valid_tail(rng, program) : random_tail(rng);
            Case c{"random", 0, program, tail, random_input(rng), ""};
            c.files = {{"missing.txt", random_input(rng)}, {"a", random_input(rng)}};
            if (round % 3 == 0) c.help = Help::Missing;
            if (target() != kDos || dosbox::unfit(c).empty()) rows.push_back(c);
        }
    }
    std::vector<Result> there;
    if (target() == kDos) there = run_in_dos(rows);
    if (target() == kWindows) there = run_in_windows(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Case& c = rows[i];
        const Result r = run(c);
        SCOPED_TRACE(std::string(c.program) + " with tail '" + c.tail + "'");
        EXPECT_LE(r.status, 9);
        // The error stream holds nothing but the report of a failure.
        if (r.status < 3 || r.status == 9) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.err, error_report(c.program, r.status));
        }
        if (!there.empty()) {
            EXPECT_GE(there[i].status, 0) << "no exit code came back";
        }
        if (there.empty() || (target() == kDos && std::string(c.program) == "TxAssign")) continue;
        EXPECT_EQ(there[i].status, r.status);
        EXPECT_TRUE(there[i].out == r.out) << "standard output differs from the Linux program's";
        EXPECT_EQ(there[i].err, r.err);
    }
}

}  // namespace
