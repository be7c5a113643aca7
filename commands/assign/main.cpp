// TxAssign: writes a prompt, takes a line typed on the console or read from
// redirected standard input, and stores it in a variable of the calling program's
// environment, never making the value longer than it was.
#include "commands/assign/envblock.h"
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "lib/numbers.h"
#include "lib/params.h"
#include "platform/platform.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXASSIGN <PromptStr> <EnvVariableName> [Lines] [UPPERCASE|/U]", kSyntaxWidth,
                true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

constexpr KeywordTable kAssignKeywords = {{"/?", "UPPER", "/U"}, 3};

constexpr unsigned kMaxLines = 65535;
constexpr unsigned kConsoleLimit = 254;

struct AssignParams {
    Text255 prompt;
    Text255 var_name;     // upper case, never empty, never holding "="
    unsigned line_count;  // 0 to 65535
    bool to_upper;
};

bool is_upper_keyword(const Text255& param) {
    unsigned k = find_keyword(kAssignKeywords, upper_text(param));
    return k == 2 || k == 3;
}

// A line count: a whole number of 0 or more, larger values acting as 65535.
bool read_line_count(const Text255& text, unsigned* out) {
    long value = text_to_integer(text);
    if (conversion_status() != 0 || !is_nonnegative(value)) return false;
    *out = static_cast<unsigned>(min_long(kMaxLines, value));
    return true;
}

// Reads the command line; a wrong one ends in the syntax display. Quotes around a
// parameter are allowed and make no difference.
AssignParams parse_assign_params() {
    parse_command_tail();
    const unsigned count = param_count();
    if (count < 2 || count > 4) exit_with_syntax(kSyntax);
    AssignParams p{};
    p.prompt = decode_escapes(param_str(1));
    p.var_name = upper_text(param_str(2));
    if (p.var_name.len == 0 || find_char('=', p.var_name.ch, p.var_name.len) != 0) {
        exit_with_syntax(kSyntax);
    }
    p.line_count = 1;
    if (count == 3 && is_upper_keyword(param_str(3))) {
        p.to_upper = true;
    } else if (count >= 3 && !read_line_count(param_str(3), &p.line_count)) {
        exit_with_syntax(kSyntax);
    }
    if (count == 4) {
        if (!is_upper_keyword(param_str(4))) exit_with_syntax(kSyntax);
        p.to_upper = true;
    }
    return p;
}

// The variable of line i: the name itself for a single line, otherwise the name and
// the line number filled with zeros to the width of the highest number. The name is
// spelled as the caller's environment knows it.
Text255 variable_name(const AssignParams& p, const Text255& key, unsigned long i, unsigned width) {
    if (p.line_count == 1) return key;
    Text255 name = key;
    text_append(name, pad_left(strip_leading(int_to_text(static_cast<long>(i)), ' '), width, '0'));
    return name;
}

// A zero byte would end the variable's entry and make the rest a new one, so a line
// ends before its first zero byte.
void cut_at_zero(Text255& line) {
    unsigned zero = find_char(0, line.ch, line.len);
    if (zero != 0) line.len = static_cast<unsigned char>(zero - 1);
}

// Lets the user type at most max characters on the console, then ends the screen line.
// A zero byte typed ends the line there, as in redirected input.
Text255 read_console_line(unsigned max) {
    Text255 line{};
    const unsigned limit = min_word(max, kConsoleLimit);
    if (limit == 0) {
        out_line_end();
        return line;
    }
    out_flush();
    line.len = static_cast<unsigned char>(plat::read_console_line(line.ch, limit));
    cut_at_zero(line);
    static constexpr unsigned char kLf = 10;
    out_bytes(&kLf, 1);
    return line;
}

// Takes the next redirected input line, cut before a zero byte and to max characters,
// and echoes it. False when standard input is at its end; failures end the run.
bool read_redirected_line(unsigned max, Text255& line) {
    ReadResult got = reader_next(stdin_reader(), line);
    if (got == ReadResult::Failed) exit_with_error(kReadError);
    if (got == ReadResult::End) return false;
    cut_at_zero(line);
    if (line.len > max) line.len = static_cast<unsigned char>(max);
    out_line(line);
    if (!out_flush()) exit_with_error(kWriteError);
    return true;
}

// Later commands of the script may read the same standard input: a pipe is read no
// further than the lines taken, and a file gets back what was read ahead of them.
void share_stdin() {
    if (!plat::give_back(plat::kStdin, 0)) stdin_reader().chunk = 1;
}

void give_back_unread_input() {
    LineReader& in = stdin_reader();
    // The last line ended at a CR, and nothing behind it is read yet: a byte that is no
    // LF starts the next reader's input, so where a pipe cannot take it back it is
    // only looked at.
    unsigned char next = 0;
    if (in.skip_lf && !in.ended && in.pos >= in.fill && plat::peek_byte(plat::kStdin, &next) &&
        next != kLf) {
        in.skip_lf = false;
    }
    reader_take_line_end(in);
    plat::give_back(plat::kStdin, in.fill - in.pos);
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const AssignParams params = parse_assign_params();

    EnvBlock block{};
    if (!plat::open_caller_environment(&block.area, &block.size)) {
        exit_with_error(kNoEnvironment);
    }
    // A name the caller's environment cannot spell is never taken for another one.
    Text255 key{};
    key.len = static_cast<unsigned char>(plat::caller_variable_name(
        param_start(2), params.var_name.ch, params.var_name.len, key.ch, kTextMax));
    if (key.len == 0) exit_with_error(kNoEnvironment);
    const unsigned width = params.line_count == 1 ? 0 : int_to_text(params.line_count).len;
    share_stdin();
    // Only the console takes the typed path; what standard input is does not change.
    const bool console = plat::device_kind(plat::kStdin) == 0;

    // A long counter: where unsigned is 16 bits, one of 65535 lines never passes it.
    for (unsigned long i = 1; i <= params.line_count; ++i) {
        out_text(params.prompt);
        const ValuePos pos = find_variable(block, variable_name(params, key, i, width));
        const unsigned max = pos.found ? pos.len : 0;
        Text255 line{};
        if (console) {
            line = read_console_line(max);
        } else if (!read_redirected_line(max, line)) {
            line.len = 0;  // at the end of input the variable is emptied
        }
        if (params.to_upper) line = upper_text(line);
        if (!pos.found) continue;
        store_value(block, pos.offset, pos.len, line);
        if (!plat::publish_caller_environment(block.area, block.size, pos.offset)) {
            exit_with_error(kNoEnvironment);
        }
    }
    give_back_unread_input();
    finish_program();
}
