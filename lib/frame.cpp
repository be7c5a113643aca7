#include "frame.h"

#include "../platform/platform.h"

namespace {

Text255 g_raw_tail;      // as the system passed it; the help program may change it
Text255 g_command_tail;  // without trailing TABs, then trailing blanks
const Text255 kNoBanner = {};
const Text255* g_banner = &kNoBanner;  // the program's, from library_startup on

// The buffer has a text's worth of room behind its end, so that a line can be
// copied as one fixed-size block, which needs no branch on the line's length.
constexpr unsigned long kOutSize = plat::kStreamBuffer;
PLAT_UNCLEARED(out) unsigned char g_out[kOutSize + sizeof(Text255)];
unsigned long g_out_fill = 0;
bool g_out_failed = false;

constexpr const char* kMessages[] = {
    "read error on input stream.",          "write error on output stream.",
    "read error on specified <FileName>.",  "read error on specified <FileName1>.",
    "read error on specified <FileName2>.", "caller program environment not found.",
};

bool is_word_char(unsigned char c) { return c > 32; }

// Set once the tokenizer has read the parameters; until then the plain words decide.
bool g_help_request_known = false;
bool g_help_asked = false;

// The error stream is unbuffered: each line goes to handle 2 as it is made.
void error_line(const Text255& t) {
    Text255 line = t;
    const LineFormat& f = line_format();
    text_append(line, f.end, f.end_length);
    plat::write(plat::kStderr, line.ch, line.len);
}

}  // namespace

LineFormat g_line_format = kDosText;

void set_line_format(const LineFormat& format) { g_line_format = format; }

void library_startup(int argc, char** argv, const Text255& banner) {
    g_banner = &banner;
    plat::take_arguments(argc, argv);
    if (plat::kUnixTextOnRequest && plat::unix_text_requested()) set_line_format(kUnixText);
    g_raw_tail.len = static_cast<unsigned char>(plat::raw_command_tail(g_raw_tail.ch, kTextMax));
    g_command_tail = strip_trailing(strip_trailing(g_raw_tail, '\t'), ' ');
}

const Text255& command_tail() { return g_command_tail; }
Text255& raw_command_tail() { return g_raw_tail; }

unsigned word_count() {
    unsigned count = 0;
    for (unsigned i = 0; i < g_raw_tail.len; ++i) {
        if (is_word_char(g_raw_tail.ch[i]) && (i == 0 || !is_word_char(g_raw_tail.ch[i - 1]))) ++count;
    }
    return count;
}

Text255 word_str(unsigned i) {
    unsigned count = 0;
    for (unsigned k = 0; k < g_raw_tail.len; ++k) {
        if (is_word_char(g_raw_tail.ch[k]) && (k == 0 || !is_word_char(g_raw_tail.ch[k - 1]))) {
            if (++count == i) {
                unsigned end = k;
                while (end < g_raw_tail.len && is_word_char(g_raw_tail.ch[end])) ++end;
                return text_from_bytes(&g_raw_tail.ch[k], end - k);
            }
        }
    }
    return Text255{};
}

bool begins_with_help_keyword(const Text255& t) {
    return t.len >= 2 && t.ch[0] == '/' && t.ch[1] == '?';
}

void set_help_request(bool asked) {
    g_help_request_known = true;
    g_help_asked = asked;
}

bool help_requested() {
    if (g_help_request_known) return g_help_asked;
    const unsigned n = word_count();
    return n == 0 || (n == 1 && begins_with_help_keyword(word_str(1)));
}

bool out_flush() {
    if (g_out_fill > 0 && !g_out_failed) {
        if (!plat::write(plat::kStdout, g_out, g_out_fill)) g_out_failed = true;
    }
    g_out_fill = 0;
    return !g_out_failed;
}

void out_bytes(const unsigned char* p, unsigned long n) {
    while (n > 0) {
        if (g_out_fill == kOutSize) out_flush();
        unsigned long room = kOutSize - g_out_fill;
        unsigned long take = n < room ? n : room;
        copy_bytes(&g_out[g_out_fill], p, take);
        g_out_fill += take;
        p += take;
        n -= take;
    }
}

void out_text(const Text255& t) { out_bytes(t.ch, t.len); }

namespace {

// A line that does not fit in the rest of the buffer.
[[gnu::noinline]] void out_line_slowly(const Text255& t) {
    out_text(t);
    out_line_end();
}

}  // namespace

void out_line_end() {
    const LineFormat& f = line_format();
    out_bytes(f.end, f.end_length);
}

void out_line(const Text255& t) {
    unsigned long n = t.len;
    if (kOutSize - g_out_fill < n + 2) {
        out_line_slowly(t);
        return;
    }
    unsigned char* dst = &g_out[g_out_fill];
    copy_text_loose(dst, t);
    // Both bytes go in; the second is overwritten by the next line in Unix text.
    const LineFormat& f = line_format();
    dst[n] = f.end[0];
    dst[n + 1] = f.end[1];
    g_out_fill += n + f.end_length;
}

void out_own_line(const Text255& t) {
    // In DOS text its own CR LF pairs are already line ends as written.
    if (line_format().dos) {
        out_line(t);
        return;
    }
    unsigned start = 0;
    for (unsigned i = 0; i + 1 < t.len; ++i) {
        if (t.ch[i] == 13 && t.ch[i + 1] == 10) {
            out_bytes(&t.ch[start], i - start);
            out_line_end();
            start = ++i + 1;
        }
    }
    out_bytes(&t.ch[start], t.len - start);
    out_line_end();
}

unsigned char* out_run_place(unsigned long& room, unsigned long reserve) {
    if (kOutSize - g_out_fill < reserve) out_flush();
    room = kOutSize - g_out_fill - reserve;
    return &g_out[g_out_fill];
}

void out_run_placed(unsigned long n) { g_out_fill += n; }

bool out_failed() { return g_out_failed; }

void exit_with_error(unsigned code) {
    // Result lines written so far go out first, so they stand before the report.
    bool flushed = out_flush();
    if (code <= 2 && !flushed) code = kWriteError;
    if (code > 2) {
        error_line(*g_banner);
        Text255 message = text_from("  Error : ");
        if (code <= kNoEnvironment) text_append(message, text_from(kMessages[code - 3]));
        error_line(message);
        error_line(text_from("  Execution aborted."));
    }
    plat::exit_process(static_cast<int>(code));
}

void finish_program() { exit_with_error(0); }

void exit_with_syntax(const SyntaxLines& syntax) {
    out_own_line(*g_banner);
    out_line_end();
    for (unsigned i = 0; i < syntax.count; ++i) out_own_line(syntax.line[i]);
    out_flush();

    // The help program stands in the directory of this program; it gets the marker
    // word, this program's file name and "/?".
    char path[plat::kPathMax];
    unsigned long n = plat::own_path(path, sizeof path - 1);
    unsigned long dir_end = n;
    while (dir_end > 0 && !plat::is_path_separator(path[dir_end - 1])) --dir_end;
    char name[256];
    unsigned long name_len = 0;
    for (unsigned long i = dir_end; i < n && name_len < sizeof name - 1; ++i) name[name_len++] = path[i];
    name[name_len] = 0;
    unsigned long k = dir_end;
    for (const char* h = plat::kHelpProgramName; *h != 0 && k < sizeof path - 1; ++h) path[k++] = *h;
    path[k] = 0;
    if (n > 0) {
        const char* args[] = {kMarkerWord, name, "/?"};
        plat::run_program(path, args, 3);
    }
    plat::exit_process(help_requested() ? 0 : static_cast<int>(kWrongCommandLine));
}
