// The list of programs that the builds, the packages and these tables share
// (commands/programs.list): every name is a DOS name, every kind is known.
#include <gtest/gtest.h>

#include <set>

#include "dosbox.h"
#include "harness.h"

using namespace e2e;

namespace {

TEST(Programs, EveryNameIsADosName) {
    std::set<std::string> images;
    for (const Program& p : programs()) {
        const std::string image = std::string(p.name) + ".EXE";
        EXPECT_EQ(dosbox::dos_file_name(image), dosbox::image_name(p.name))
            << p.name << " cannot be the name of a DOS program";
        EXPECT_TRUE(images.insert(dosbox::image_name(p.name)).second)
            << p.name << ": another program has the same DOS name";
    }
    // What the check refuses: a stem of nine characters, a blank.
    EXPECT_EQ(dosbox::dos_file_name("TxWindows.EXE"), "");
    EXPECT_EQ(dosbox::dos_file_name("Tx Omit.EXE"), "");
}

TEST(Programs, KnownKindsAndOneHelpProgram) {
    for (const Program& p : programs()) {
        const std::string kind = p.kind;
        EXPECT_TRUE(kind == "filter" || kind == "assign" || kind == "help")
            << p.name << ": " << kind;
    }
    EXPECT_EQ(program_names({"help"}), std::vector<std::string>{"TxHelp"});
}

}  // namespace
