// TxHelp: the general help screen, or the usage line and description of one
// command. A command that stops on a syntax error starts it with the marker word,
// and then only the command's description is written.
#include "help/catalogue.h"
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/params.h"
#include "platform/platform.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);

// Started by a command: exactly the marker word, its file name and "/?". Deletes
// the marker word from the tail, so that the per-command form of two words is left.
bool take_marker_word() {
    if (word_count() != 3 || !text_equal(word_str(1), kMarkerWord)) return false;
    static constexpr Text255 kMarker = text_from(kMarkerWord);
    Text255& tail = raw_command_tail();
    const unsigned at = find_first(kMarker, tail);
    const Text255 rest = text_slice(tail, at + kMarkerLength, kTextMax);
    tail = text_slice(tail, 1, at - 1);
    text_append(tail, rest);
    return true;
}

// The keyword number of the command named by "Cmd /?", or 0 for the general screen.
unsigned chosen_command() {
    if (word_count() != 2 || find_keyword(help_keywords, word_str(2)) != 1) return 0;
    const unsigned k = find_keyword(help_keywords, upper_text(word_str(1)));
    return k > 1 ? k : 0;
}

void write_general_screen() {
    out_own_line(kBanner);
    out_line_end();
    for (unsigned n = 1; n <= kScreenLineCount; ++n) out_own_line(screen_line(n));
}

void write_command(unsigned k, bool description_only) {
    if (!description_only) {
        out_own_line(kBanner);
        out_line_end();
        out_own_line(text_from("Syntax:"));
        out_own_line(screen_line(k + kUsageLineOffset));
        out_line_end();
    }
    const DescriptionBlock& block = description_block(k);
    for (unsigned i = 0; i < block.count; ++i) out_own_line(description_line(block, i));
}

// The help program reports nothing and ends with 0, also when standard output fails.
[[noreturn]] void end_help() {
    out_flush();
    plat::exit_process(0);
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const bool description_only = take_marker_word();
    const unsigned k = chosen_command();
    if (k == 0) {
        write_general_screen();
    } else {
        write_command(k, description_only);
    }
    end_help();
}
