// The command library where long is 32 bits, as on the DOS and Windows targets, built
// for i386 with every signed overflow a trap: a negation or narrowing that overflows
// there ends this program instead of passing unseen. The plain byte loops stand in
// for the vector compares, as on a processor without SSE2.
#include "commands/assign/envblock.h"
#include "lib/escapes.h"
#include "lib/lineloop.h"
#include "lib/numbers.h"
#include "lib/strings.h"
#include "tests/core32/freestanding.h"

static_assert(sizeof(long) == 4, "these tables are built where long is 32 bits");

namespace {

struct IntRow {
    const char* text;
    unsigned status;
    long value;  // checked with status 0
};

// Written as a difference because 2147483648 does not fit a 32-bit long: negating that literal
// would give a wider type.
constexpr long kMin = -2147483647L - 1;

// The rows expect 9 for a value out of range, 8 for one in range that keeps a fraction, and 7 for
// a refused exponent. Range goes before fraction: "-2147483648.5" lies below kMin and gives 9,
// "-2147483647.5" gives 8. An exponent may also use up the decimals: "-21474836.48E2" is exactly
// kMin.
const IntRow kIntRows[] = {
    {"-2147483648", 0, kMin},
    {"-2147483648.0", 0, kMin},
    {"-21474836.48E2", 0, kMin},
    {"-.2147483648E10", 0, kMin},
    {"  -2147483648", 0, kMin},
    {"2147483647", 0, 2147483647L},
    {"+2147483647", 0, 2147483647L},
    {"2147483648", 9, 0},
    {"-2147483649", 9, 0},
    {"-2147483648.5", 9, 0},
    {"-2147483647.5", 8, 0},
    {"9999999999", 9, 0},
    {"-9999999999", 9, 0},
    {"99999999999", 9, 0},
    {"-1E10", 9, 0},
    {"-1E9", 0, -1000000000L},
    {"-0", 0, 0},
    {"-.", 0, 0},
    {"0E38", 0, 0},
    {"-0.0E39", 0, 0},
    {"0E39", 7, 0},
    {"1E38", 9, 0},
    {"-1.6E38", 9, 0},
    {"1E$3F", 7, 0},
    {"42", 0, 42},
    {"4.2E1", 0, 42},
    {"1.5", 8, 0},
};

void number_tables() {
    for (const IntRow& r : kIntRows) {
        const long v = text_to_integer(text_from(r.text));
        // The status is a result of the latest conversion, kept apart from the value, so it is
        // read before another conversion can run.
        check_equal(conversion_status(), r.status, r.text);
        if (r.status == 0) check_equal(v, r.value, r.text);
    }
    // Eight digits fill all 32 bits, so "80000000" is kMin and "FFFFFFFF" is -1, while "8000"
    // stays 32768 without sign extension. Of nine digits the first eight count.
    struct HexRow {
        const char* text;
        long value;
    } hex[] = {{"80000000", kMin}, {"FFFFFFFF", -1}, {"7fffffff", 2147483647L},
               {"ffff", 65535},    {"8000", 32768},  {"123456789", 0x12345678L}};
    for (const HexRow& r : hex) {
        check_equal(hex_to_number(text_from(r.text)), r.value, r.text);
        check_equal(conversion_status(), 0, r.text);
    }
    // The magnitude 2147483648 has no positive long, so a plain negation inside int_to_text would
    // trap here.
    check_text(int_to_text(kMin), "-2147483648", 11, "int_to_text of the most negative value");
    check_text(int_to_text(2147483647L), "2147483647", 10, "int_to_text of the largest value");
    check_text(int_to_text(-1), "-1", 2, "int_to_text of -1");
    check_equal(min_long(kMin, 2147483647L), kMin, "min_long at both ends");
    unsigned v = 0;
    check(!read_position(text_from("-2147483648"), &v), "most negative position refused");
    check(read_count(text_from("2147483647"), &v) && v == 255, "largest count acts as 255");
    // The low 16 bits of 65536 are zero, so a count narrowed before it is limited would come out
    // as 0 instead of 255.
    check(read_count(text_from("65536"), &v) && v == 255, "count 65536 acts as 255");
}

void envblock_tables() {
    // The zero at offset 13 ends the block; the 'z' after it lies outside and shows which bytes a
    // store moves.
    unsigned char area[] = {'A', 0, 'B', '=', 'x', 0, 'C', '=', 'l', 'o', 'n', 'g', 0, 0, 'z'};
    EnvBlock block{area, sizeof area};
    const unsigned char a0b[] = {'A', 0, 'B'};
    // The bytes A, 0, B followed by "=" do stand at the start of area, but across the end of an
    // entry; a search that ignores that zero would wrongly find them.
    check(!find_variable(block, text_from_bytes(a0b, 3)).found, "name with a zero byte");
    ValuePos pos = find_variable(block, text_from("C"));
    check(pos.found && pos.offset == 8 && pos.len == 4, "value of C");
    store_value(block, pos.offset, pos.len, text_from("s"));
    // The value shrinks from 4 bytes to 1, so the three bytes from offset 12 (0, 0, 'z') move to
    // offset 9. Offsets 12 to 14 keep their old contents, which the comparison covers as well.
    const unsigned char after[] = {'A', 0, 'B', '=', 'x', 0, 'C', '=', 's', 0, 0, 'z', 0, 0, 'z'};
    check(compare_block(area, after, sizeof area) == 0, "store moves the rest up");
}

// Lines of every kind, read in chunks of every size from 1 to 40 bytes and whole.
void line_tables() {
    static char in[700];
    unsigned long n = 0;
    const char* parts[] = {"ab\r\n", "\r", "c\nd\r\n", ""};
    for (const char* p : parts) {
        for (; *p != 0; ++p) in[n++] = *p;
    }
    for (unsigned i = 0; i < 300; ++i) in[n++] = static_cast<char>('0' + i % 10);
    in[n++] = '\r';
    in[n++] = 'e';
    in[n++] = 26;
    in[n++] = 'f';
    // A lone CR ends a line and a lone LF stays inside one. Of the 300 digits the last 45 are
    // dropped, so the next line is "e", not the remainder. Byte 26 ends the input: "e" still
    // counts as a line without a CR, and "f" is not seen. nullptr marks the long line, checked by
    // its digits.
    const char* want[] = {"ab", "", "c\nd", nullptr, "e"};
    // The sizes move the read boundaries across each CR LF pair: with chunk 3 the first CR can be
    // the last byte of one read and its LF the first of the next. Chunk 0 gives the file without a
    // limit.
    for (unsigned long chunk = 0; chunk <= 40; ++chunk) {
        // The same name takes the same slot in each round, with the new chunk and the position
        // back at 0, so this must come before companion_open.
        set_file("in.txt", in, n, chunk);
        // One reader serves all rounds, so companion_open has to clear what the round before left
        // in it, such as the end reached at Ctrl-Z.
        static CompanionReader file;
        check(companion_open(file, text_from("in.txt")), "memory file opens");
        LineReader& r = file.reader;
        Text255 line;
        for (const char* w : want) {
            check(reader_next(r, line) == ReadResult::Line, "a line is read");
            if (w == nullptr) {
                bool digits = line.len == 255;
                for (unsigned i = 0; digits && i < 255; ++i) digits = line.ch[i] == '0' + i % 10;
                check(digits, "a line of 300 characters is cut to 255");
            } else {
                unsigned long len = 0;
                while (w[len] != 0) ++len;
                check_text(line, w, len, w);
            }
        }
        check(reader_next(r, line) == ReadResult::End, "Ctrl-Z ends the input");
        reader_close(r);
    }
}

void string_tables() {
    const Text255 t = text_from("ab---cd");
    check_text(strip_run_at(t, 3, '-'), "abcd", 4, "strip_run_at");
    unsigned char field[kResultRoom];
    // Width 9 leaves two fill characters around the 7 of the text, one for each side. field_into
    // fills field and returns the length before text_from_bytes reads it.
    check_text(text_from_bytes(field, field_into(field, t, 9, '*', FieldSide::Half)), "*ab---cd*",
               9, "field_into");
    // Positions count from 1 and 0 means not found: in "ab---cd" the "d" is at 7.
    check_equal(find_char('d', t.ch, t.len), 7, "find_char");
    check_equal(find_last(text_from("-"), t), 5, "find_last");
    check_equal(find_first(text_from("cd"), t), 6, "find_first");
    check_text(remove_char(t, '-'), "abcd", 4, "remove_char");

    // The block copies and fills of the plain paths: runs between occurrences, texts
    // cut at 255 characters, and searches that reach a text's last start.
    unsigned char out[kResultRoom];
    const Text255 many = text_from("xabyabzab");
    struct ReplaceRow {
        const char* replace;
        const char* want;
        unsigned long want_len;
    } rows[] = {
        {"Q", "xQyQzQ", 6}, {"--", "x--y--z--", 9}, {"LONG", "xLONGyLONGzLONG", 15}, {"", "xyz", 3}};
    for (const ReplaceRow& r : rows) {
        const unsigned n = replace_into(out, many, many, text_from("ab"), text_from(r.replace));
        check_text(text_from_bytes(out, n), r.want, r.want_len, "replace_into");
    }
    // Doubling each of 255 characters would need 510 bytes, so the copy has to stop in the middle
    // of a replacement.
    const Text255 full = repeat_char(255, 'a');
    const unsigned cut = replace_into(out, full, full, text_from("a"), text_from("bb"));
    check_equal(cut, 255, "replace_into cuts at 255");
    check(out[0] == 'b' && out[254] == 'b', "replace_into of a full text");
    // A text of 2 characters can start no later than 255 - 2 + 1 = 254.
    check_equal(find_first(text_from("aa"), full, 254), 254, "find_first at the last start");
    check_equal(find_first(text_from("ab"), full), 0, "find_first finds nothing");
    check_equal(find_char('b', full.ch, full.len), 0, "find_char finds nothing");
    check_text(remove_char(text_from("aXbXXcX"), 'X'), "abc", 3, "remove_char of runs");
    // "{" follows "z" directly in ASCII, so a range test one too wide would change it.
    check_text(upper_text(text_from("Mixed-Case 1z{")), "MIXED-CASE 1Z{", 14, "upper_text");
    // The start at 4 skips the match "cA" at 3; the next one, "Ca", is at 6.
    check_equal(find_first_folded(text_from("CA"), text_from("x-cA{Ca"), 4), 6, "find_first_folded");
    check_text(pad_left(text_from("ab"), 7, '*'), "*****ab", 7, "pad_left");
    check_text(repeat_char(3, '='), "===", 3, "repeat_char");
}

}  // namespace

// Each table is named before it runs, so that a trap shows where it struck.
void run_tables() {
    // say goes straight to the kernel without a buffer, so the name is out even if the table then
    // traps.
    say("numbers\n");
    number_tables();
    say("environment block\n");
    envblock_tables();
    say("line reader\n");
    line_tables();
    say("string helpers\n");
    string_tables();
}
