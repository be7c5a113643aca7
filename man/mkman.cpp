// mkman: writes one manual page from its template, taking the usage lines and the
// description from what the built TxHelp prints, so that the page and the help
// screen always say the same. A host build tool; it is not part of the programs.
//
//   mkman TXHELP TEMPLATE OUTPUT DATE PROGRAMS BINDIR
//
// PROGRAMS is the list of the suite's programs, separated by ';' (for SEE ALSO).
// The template is roff, with directives on lines of their own:
//   @synopsis CMD      the usage lines of CMD, the command name in bold
//   @description CMD   the description block of CMD
//   @include FILE      FILE (beside the template) copied in, directives processed
//   @seealso CMD       every program of PROGRAMS except CMD, as cross references
// and the words @DATE@, @VERSION@ (the version TxHelp's banner names) and @BINDIR@
// (the directory of the programs and txassign.sh, where the page is for: the build's,
// or the installation's, for which the install step writes the page again) anywhere
// in a line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string txhelp, date, version, bindir;
    std::vector<std::string> programs;
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "mkman: " << message << "\n";
    std::exit(1);
}

std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string trim_right(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// The output lines of "TxHelp CMD /?", without their CR LF.
std::vector<std::string> help_lines(const Options& opt, const std::string& cmd) {
    // The help text as it is stored: in DOS text, whatever the caller asked for.
    std::string command = "unset TX_TEXT; " + shell_quote(opt.txhelp) + " " + shell_quote(cmd) + " /?";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        fail("cannot run " + command);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    if (pclose(pipe) != 0)
        fail(command + " failed");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            fail(command + ": a line without CR LF");
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The display is: banner, empty line, the syntax part, empty line, the description,
// empty line. The syntax part is "Syntax:" and the usage lines, or, for TxHelp
// itself, one line "Syntax:  TXHELP ...".
struct HelpText {
    std::vector<std::string> usage;        // each usage line, continuations joined
    std::vector<std::string> description;  // the block's lines, fill removed
};

HelpText help_text(const Options& opt, const std::string& cmd) {
    std::vector<std::string> lines = help_lines(opt, cmd);
    if (lines.size() < 6 || !lines[1].empty())
        fail("unexpected help display for " + cmd);
    HelpText help;
    size_t i = 2;
    std::string first = trim_right(lines[i]);
    if (first == "Syntax:") {
        for (++i; i < lines.size() && !lines[i].empty(); ++i) {
            std::string line = trim_right(lines[i]);
            bool continuation = line.compare(0, 3, "   ") == 0;
            size_t from = line.find_first_not_of(' ');
            if (from == std::string::npos)
                fail("empty usage line for " + cmd);
            line = line.substr(from);
            if (continuation && !help.usage.empty())
                help.usage.back() += " " + line;
            else
                help.usage.push_back(line);
        }
    } else if (first.compare(0, 9, "Syntax:  ") == 0) {
        help.usage.push_back(first.substr(9));
        ++i;
    } else {
        fail("no syntax in the help display for " + cmd);
    }
    if (i >= lines.size() || !lines[i].empty())
        fail("no empty line after the syntax of " + cmd);
    for (++i; i < lines.size() && !lines[i].empty(); ++i)
        help.description.push_back(trim_right(lines[i]));
    if (help.usage.empty() || help.description.empty())
        fail("incomplete help display for " + cmd);
    return help;
}

// Text for a roff text line: backslashes printed as such, a leading dot or
// apostrophe kept from being read as a request, hyphens left as they are.
std::string roff_text(const std::string& s) {
    std::string out;
    if (!s.empty() && (s[0] == '.' || s[0] == '\''))
        out = "\\&";
    for (char c : s) {
        if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    return out;
}

std::string collapse_blanks(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

void write_synopsis(std::ostream& out, const HelpText& help, const std::string& cmd) {
    bool first = true;
    for (const std::string& usage : help.usage) {
        // The name as the program is installed; the parameters as the catalogue has them.
        size_t blank = usage.find(' ');
        std::string params = blank == std::string::npos ? "" : usage.substr(blank + 1);
        if (!first)
            out << ".br\n";
        first = false;
        // Text lines of at most 80 characters: the parameters go on as many lines
        // as they need, broken at blanks (filling joins them again).
        std::string line = "\\fB" + cmd + "\\fR";
        std::istringstream words(roff_text(params));
        for (std::string word; words >> word;) {
            if (line.size() + 1 + word.size() > 80) {
                out << line << "\n";
                line = word;
            } else {
                line += " " + word;
            }
        }
        out << line << "\n";
    }
}

// Lines that begin with text are filled into a paragraph; lines that begin with
// blanks (the command list of TxHelp) keep their layout.
void write_description(std::ostream& out, const HelpText& help) {
    bool literal = false;
    for (const std::string& line : help.description) {
        bool indented = !line.empty() && line[0] == ' ';
        if (indented && !literal) {
            out << ".PP\n.nf\n";
            literal = true;
        } else if (!indented && literal) {
            out << ".fi\n.PP\n";
            literal = false;
        }
        if (line.empty())
            out << ".sp\n";
        else if (literal)
            out << roff_text(line) << "\n";
        else
            out << roff_text(collapse_blanks(line)) << "\n";
    }
    if (literal)
        out << ".fi\n";
}

// "TxHelp.exe 1.0; ..." gives 1.0.
std::string banner_version(const Options& opt) {
    std::vector<std::string> lines = help_lines(opt, "/?");
    if (lines.empty())
        fail("TxHelp printed nothing");
    std::string banner = lines[0];
    size_t blank = banner.find(' '), semicolon = banner.find(';');
    if (blank == std::string::npos || semicolon == std::string::npos || semicolon <= blank + 1)
        fail("no version in the banner " + banner);
    return banner.substr(blank + 1, semicolon - blank - 1);
}

std::string substitute(std::string line, const Options& opt) {
    const std::pair<std::string, std::string> words[] = {
        {"@DATE@", opt.date}, {"@VERSION@", opt.version}, {"@BINDIR@", opt.bindir}};
    for (const auto& [word, value] : words) {
        for (size_t at; (at = line.find(word)) != std::string::npos;)
            line.replace(at, word.size(), value);
    }
    return line;
}

void expand(std::ostream& out, const std::string& path, const std::string& dir,
            const Options& opt, int depth) {
    if (depth > 8)
        fail("includes nested too deeply at " + path);
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] != '@') {
            out << substitute(line, opt) << "\n";
            continue;
        }
        std::istringstream words(line);
        std::string directive, arg, extra;
        words >> directive >> arg;
        if (arg.empty() || (words >> extra))
            fail(path + ":" + std::to_string(number) + ": one argument expected");
        if (directive == "@synopsis")
            write_synopsis(out, help_text(opt, arg), arg);
        else if (directive == "@description")
            write_description(out, help_text(opt, arg));
        else if (directive == "@include")
            expand(out, dir + "/" + arg, dir, opt, depth + 1);
        else if (directive == "@seealso") {
            std::vector<std::string> others;
            for (const std::string& p : opt.programs)
                if (p != arg)
                    others.push_back(p);
            for (size_t k = 0; k < others.size(); ++k)
                out << ".BR " << others[k] << " (1)" << (k + 1 < others.size() ? "," : "")
                    << "\n";
        } else
            fail(path + ":" + std::to_string(number) + ": unknown directive " + directive);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7)
        fail("usage: mkman TXHELP TEMPLATE OUTPUT DATE PROGRAMS BINDIR");
    Options opt;
    opt.txhelp = argv[1];
    std::string templ = argv[2], output = argv[3];
    opt.date = argv[4];
    opt.version = banner_version(opt);
    // A path as roff text: a backslash and a minus sign are escaped.
    for (char c : std::string(argv[6])) {
        if (c == '\\')
            opt.bindir += "\\e";
        else if (c == '-')
            opt.bindir += "\\-";
        else
            opt.bindir += c;
    }
    std::istringstream list(argv[5]);
    for (std::string p; std::getline(list, p, ';');)
        if (!p.empty())
            opt.programs.push_back(p);
    size_t slash = templ.rfind('/');
    std::string dir = slash == std::string::npos ? "." : templ.substr(0, slash);

    std::ostringstream page;
    expand(page, templ, dir, opt, 0);
    std::string tmp = output + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << page.str();
        if (!out.flush())
            fail("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), output.c_str()) != 0)
        fail("cannot write " + output);
    return 0;
}
