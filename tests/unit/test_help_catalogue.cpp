// The help texts: every stored line has the length of its block's width, the line
// ends sit where the displays need them, and the usage lines line up with the
// keyword table.
#include <gtest/gtest.h>

#include <string>

#include "help/catalogue.h"
#include "support.h"

namespace {

// One row of the table the tests compare the catalogue with. The width leaves out the line end
// that a block's last line carries.
struct Expected {
    const char* keyword;
    unsigned lines;
    unsigned width;
};

// Keyword number k - 1 is the index.
const Expected kBlocks[] = {
    {"/?", 0, 0},        {"TXASSIGN", 10, 71}, {"TXFIELD", 4, 68}, {"TXFOLD", 2, 68},
    {"TXJUDGE", 10, 72}, {"TXOMIT", 2, 68},    {"TXPUT", 4, 73},   {"TXRETAIN", 10, 73},
    {"TXSIZE", 1, 55},   {"TXSPOT", 8, 70},    {"TXSWAP", 7, 72},  {"TXTILE", 2, 74},
    {"TXWINDOW", 2, 68}, {"TXWIPE", 4, 71},
};

// True when either a CR or an LF stands anywhere, so half a line end counts too.
bool has_line_end(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

TEST(HelpCatalogue, KeywordTable) {
    // An assertion, because the loops below index the entries up to 14 and must not run on with a
    // shorter table.
    ASSERT_EQ(help_keywords.count, 14u);
    for (unsigned k = 1; k <= 14; ++k)
        EXPECT_STREQ(help_keywords.entry[k - 1], kBlocks[k - 1].keyword);
    // No name begins with another, so a file name selects exactly one command.
    for (unsigned k = 2; k <= 14; ++k) {
        std::string name = help_keywords.entry[k - 1];
        EXPECT_EQ(find_keyword(help_keywords, T(name)), k) << name;
        EXPECT_EQ(find_keyword(help_keywords, T(name + ".EXE")), k) << name;
        // A keyword must stand complete at the start of the text: "TXSIZE.EXE" finds TXSIZE,
        // "TXSIZ" finds nothing and gives 0.
        EXPECT_EQ(find_keyword(help_keywords, T(name.substr(0, name.size() - 1))), 0u) << name;
    }
    EXPECT_EQ(find_keyword(help_keywords, T("/?X")), 1u);
}

TEST(HelpCatalogue, ScreenLines) {
    ASSERT_EQ(kScreenLineCount, 19u);
    for (unsigned n = 1; n <= 19; ++n) {
        const std::string line = S(screen_line(n));
        if (n == 1) {
            ASSERT_EQ(line.size(), 76u);
            EXPECT_EQ(line.substr(74), "\r\n");
            EXPECT_FALSE(has_line_end(line.substr(0, 74)));
        } else if (n == 10) {
            // This entry holds two display lines: 72 characters, "] " and CR LF make 76, then 13
            // blanks and the 15 characters of the option give 104.
            ASSERT_EQ(line.size(), 104u);
            EXPECT_FALSE(has_line_end(line.substr(0, 74)));
            EXPECT_EQ(line.substr(72), "] \r\n" + std::string(13, ' ') + "[IGNORECASE|/I]");
        } else {
            EXPECT_EQ(line.size(), 74u) << "screen line " << n;
            EXPECT_FALSE(has_line_end(line)) << "screen line " << n;
        }
    }
}

TEST(HelpCatalogue, UsageLinesFollowTheKeywords) {
    for (unsigned k = 2; k <= 14; ++k) {
        const std::string line = S(screen_line(k + kUsageLineOffset));
        // Two blanks, the name in a field of 9, the parameters from column 12 on.
        std::string name = line.substr(2, 9);
        // For a field of blanks only, npos + 1 wraps to 0 and the whole name is erased, so the
        // comparison below fails instead of the erase throwing.
        name.erase(name.find_last_not_of(' ') + 1);
        // The inner cast matters because toupper is undefined for negative values other than EOF,
        // which a signed char can give.
        for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(line.substr(0, 2), "  ");
        EXPECT_EQ(name, help_keywords.entry[k - 1]);
        // Index 11 is column 12. TXSIZE has a blank there where the other commands open a
        // parameter with "<".
        EXPECT_EQ(line[11], name == "TXSIZE" ? ' ' : '<') << name;
    }
}

TEST(HelpCatalogue, DescriptionBlocks) {
    for (unsigned k = 1; k <= 14; ++k) {
        const DescriptionBlock& block = description_block(k);
        const Expected& want = kBlocks[k - 1];
        // The count is asserted first since it bounds the loop below.
        ASSERT_EQ(block.count, want.lines) << want.keyword;
        EXPECT_EQ(block.width, want.width) << want.keyword;
        for (unsigned i = 0; i < block.count; ++i) {
            const std::string line = S(description_line(block, i));
            const bool last = i + 1 == block.count;
            // Only the last line is longer than the width, by its CR LF: the single TXSIZE line
            // has 55 + 2 = 57 characters.
            ASSERT_EQ(line.size(), want.width + (last ? 2u : 0u))
                << want.keyword << " line " << i + 1;
            EXPECT_FALSE(has_line_end(line.substr(0, want.width)))
                << want.keyword << " line " << i + 1;
            if (last) {
                EXPECT_EQ(line.substr(want.width), "\r\n") << want.keyword;
            }
            EXPECT_NE(line[0], ' ') << want.keyword << " line " << i + 1;
        }
    }
    // Keyword 1, "/?", has no description: its count is 0, so the loop above reads no line through
    // this null pointer.
    EXPECT_EQ(description_block(1).text, nullptr);
}

}  // namespace
