/*
 * Checks how a command line becomes parameters, plain words, keywords and decoded texts. Each
 * parameter or word test first passes its arguments through library startup and the tail parser,
 * then queries the result through free functions that take no handle, so a new start replaces what
 * the previous one left. Positions count from 1, and asking for position 0 or one past the end
 * gives an empty text. The keyword test needs no start, since it works on a table of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/params.h"
#include "support.h"

namespace {

// Starts the library as a program started with the given arguments would be.
void start_with(std::vector<std::string> args) {
    // Static because argv holds raw pointers into these strings, which stay valid after this
    // function returns. A new start must refill keep before it rebuilds argv.
    static std::vector<std::string> keep;
    keep = std::move(args);
    static std::vector<char*> argv;
    argv.clear();
    static char name[] = "test";
    argv.push_back(name);
    for (auto& a : keep) argv.push_back(a.data());
    argv.push_back(nullptr);
    static const Text255 kBanner = text_from("Test.exe 1.0; tests.");
    // The closing null pointer is in argv but not in the count, hence size minus one.
    library_startup(static_cast<int>(argv.size() - 1), argv.data(), kBanner);
    parse_command_tail();
}

struct Param {
    std::string text;
    bool quoted;
};

std::vector<Param> params() {
    std::vector<Param> r;
    // Both limits are needed: param_count() also counts parameters beyond the stored ones.
    for (unsigned i = 1; i <= param_count() && i <= kMaxParams; ++i) r.push_back({S(param_str(i)), param_was_quoted(i)});
    return r;
}

// A closing quote ends the parameter and the rest up to the next blank is dropped, so "abc"def ghi
// gives abc and ghi. A quote inside an unquoted word cuts it the same way, and an unclosed quote
// runs to the end of the tail.
TEST(Params, Tokenizer) {
    struct {
        std::string tail;
        std::vector<Param> want;
    } cases[] = {
        {"", {}},
        {" \t \t", {}},
        {"a  b", {{"a", false}, {"b", false}}},
        {"\"a b\" c", {{"a b", true}, {"c", false}}},
        {"\"\"", {{"", true}}},
        {"\"abc", {{"abc", true}}},
        {"\" x", {{" x", true}}},
        {"\"abc\"def ghi", {{"abc", true}, {"ghi", false}}},
        {"ab\"cd ef", {{"ab", false}, {"ef", false}}},
        {"x \"", {{"x", false}}},
        {"a\t \t  ", {{"a", false}}},
        {"\"a\tb\"", {{"a\tb", true}}},
        {"AFTER \"=\"", {{"AFTER", false}, {"=", true}}},
    };
    for (const auto& c : cases) {
        start_with({c.tail});
        auto got = params();
        // Must stop the test on a mismatch, as the loop below indexes want by got's size.
        ASSERT_EQ(got.size(), c.want.size()) << "tail '" << c.tail << "'";
        EXPECT_EQ(param_count(), c.want.size()) << "tail '" << c.tail << "'";
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.want[i].text) << "tail '" << c.tail << "' parameter " << i + 1;
            EXPECT_EQ(got[i].quoted, c.want[i].quoted) << "tail '" << c.tail << "' parameter " << i + 1;
        }
    }
}

TEST(Params, ElevenParametersAreCountedTenStored) {
    start_with({"1 2 3 4 5 6 7 8 9 10 11"});
    EXPECT_EQ(param_count(), 11u);
    EXPECT_EQ(S(param_str(10)), "10");
    EXPECT_EQ(S(param_str(11)), "");
    EXPECT_FALSE(param_was_quoted(11));
    EXPECT_EQ(S(param_str(0)), "");
}

TEST(Params, CommandTailLosesTrailingTabsThenBlanks) {
    // Tabs go first, then blanks, once each: here the final blank shields the tab, while in the
    // next case both go.
    start_with({"x\t "});
    EXPECT_EQ(S(command_tail()), "x\t");
    start_with({"x \t"});
    EXPECT_EQ(S(command_tail()), "x");
    start_with({"a", "b"});
    EXPECT_EQ(S(command_tail()), "a b");
    start_with({std::string(300, 'z')});
    EXPECT_EQ(command_tail().len, 255);
}

TEST(Params, PlainWords) {
    start_with({"\"a b\""});
    // Words split at blanks only, so quotes are ordinary characters here.
    EXPECT_EQ(word_count(), 2u);
    EXPECT_EQ(S(word_str(1)), "\"a");
    EXPECT_EQ(S(word_str(2)), "b\"");
    EXPECT_EQ(S(word_str(3)), "");
    EXPECT_EQ(S(word_str(0)), "");
    start_with({" \t "});
    EXPECT_EQ(word_count(), 0u);
    // Two literals, because \x01 followed directly by 2 would be read as one longer hex escape.
    // Byte 1 separates words, byte 7F does not.
    start_with({std::string("3\x01") + "2\x7f"});
    EXPECT_EQ(word_count(), 2u);
    EXPECT_EQ(S(word_str(2)), "2\x7f");
}

TEST(Params, FindKeyword) {
    KeywordTable table = {{"/?", "ALL", "LEFT"}, 3};
    // An entry matches when it begins the text, so LEFT is found in LEFTMOST but not in LEF.
    EXPECT_EQ(find_keyword(table, T("LEFTMOST")), 3u);
    EXPECT_EQ(find_keyword(table, T("LEF")), 0u);
    EXPECT_EQ(find_keyword(table, T("")), 0u);
    EXPECT_EQ(find_keyword(table, T("/?x")), 1u);
    EXPECT_EQ(find_keyword(table, T("all")), 0u);  // callers upper-case first
    // Withdrawing an entry leaves the positions of the others unchanged.
    withdraw_keyword(table, 3);
    EXPECT_EQ(find_keyword(table, T("LEFT")), 0u);
    EXPECT_EQ(find_keyword(table, T("ALL")), 2u);
    // A later entry that also begins the text wins.
    KeywordTable nested = {{"/?", "SKIP", "SKIPBLANK"}, 3};
    EXPECT_EQ(find_keyword(nested, T("SKIPBLANKS")), 3u);
}

TEST(Params, TextAndCharParameters) {
    start_with({"\"a$41\" file$41 \"$20\" \"ab\" x \"\""});
    // Quoted text has its $ escapes decoded ($41 is A); an unquoted parameter is a file name and
    // keeps them as written.
    TextParam p = text_or_file_param(1);
    EXPECT_FALSE(p.is_file);
    EXPECT_EQ(S(p.text), "aA");
    p = text_or_file_param(2);
    EXPECT_TRUE(p.is_file);
    EXPECT_EQ(S(p.text), "file$41");
    unsigned char c = 0;
    // The length is judged after decoding: $20 is three characters but yields one blank.
    EXPECT_TRUE(one_char_param(3, &c));
    EXPECT_EQ(c, ' ');
    EXPECT_FALSE(one_char_param(4, &c));  // two characters
    EXPECT_FALSE(one_char_param(5, &c));  // not quoted
    EXPECT_FALSE(one_char_param(6, &c));  // empty
}

}  // namespace
