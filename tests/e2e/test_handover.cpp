// Every command started without parameters: its syntax display, then the help
// program's description of it. Rows of programs not yet built are left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include "harness.h"
#include "help_texts.h"

using namespace e2e;

namespace {

// The program name serves as row name, as file name under TX_BIN_DIR and as key to the help
// description, so it must match in all three.
struct Handover {
    const char* program;
    std::vector<std::string> usage;
};

// The usage strings are compared as they stand, leading blanks included; TxRetain needs a second,
// indented line.
const Handover kCommands[] = {
    {"TxOmit", {"  TXOMIT <StartPos> <Count>"}},
    {"TxWindow", {"  TXWINDOW <StartPos> <Count>"}},
    {"TxPut", {"  TXPUT <StartPos> <InsertStr|FileName>"}},
    {"TxRetain",
     {"  TXRETAIN <AFTER|BEFORE> <SearchStr|FileName> [INCLUDED] [FROM StartPos]",
      "            [IGNORECASE|/I]"}},
    {"TxSwap", {"  TXSWAP <SearchStr|FileName1> <ReplaceStr|FileName2> [IGNORECASE|/I]"}},
    {"TxJudge", {"  TXJUDGE <CmpStr> <SearchStr|FileName> [IGNORECASE|/I] [SKIPBLANKS|/W]"}},
    {"TxField", {"  TXFIELD <CharFiller> <FieldSize> <LEFT|RIGHT|MIDDLE>"}},
    {"TxWipe", {"  TXWIPE <Char> <ALL|LEFT|RIGHT|MIDDLE StartPos>"}},
    {"TxTile", {"  TXTILE <Char> <Count>"}},
    {"TxAssign", {"  TXASSIGN <PromptStr> <EnvVariableName> [Lines] [UPPERCASE|/U]"}},
};

bool built(const char* program) {
    return access((std::string(TX_BIN_DIR) + "/" + program).c_str(), X_OK) == 0;
}

TEST(Handover, EveryCommandHasItsUsage) {
    std::vector<std::string> names;
    for (const Handover& h : kCommands) names.push_back(h.program);
    EXPECT_EQ(missing_programs(names, {"filter", "assign"}), "");
}

TEST(Handover, SyntaxDisplayThenDescription) {
    std::vector<Case> rows;
    for (const Handover& h : kCommands) {
        if (!built(h.program)) continue;
        // The input "abc" must not show up in the output, because a command started without
        // parameters only displays its syntax and ends with 0.
        rows.push_back({h.program, 0, h.program, "", "abc\r\n",
                        syntax_display(h.program, h.usage) + help_description(h.program)});
    }
    // Without this check a wrong TX_BIN_DIR would skip every row, and the test would pass without
    // having run a single command.
    ASSERT_FALSE(rows.empty());
    check_table(rows);
}

}  // namespace
