// DOSBox for the end-to-end tests: a drive directory that holds the DOS images and
// the DOS-side helpers, and one headless DOSBox start that runs a batch file in it.
// target_dos.cpp builds the table runner on these; the DOS-only batch scenarios use
// them directly.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e::dosbox {

// The directory that holds TXOMIT.EXE ... TXHELP.EXE: TX_DOS_BIN_DIR from the
// environment, else the build's setting.
std::string image_dir();

// A DOS file name: one to eight characters, optionally a dot and one to three more,
// of the characters a DOS name may hold, in upper case; "" when name is not one.
std::string dos_file_name(const std::string& name);

// "TxOmit" -> "TXOMIT.EXE".
std::string image_name(const std::string& program);

// A fresh directory under the build's scratch directory, to be mounted as C:. It
// holds every image, ALONE\ with every image but TXHELP.EXE, SOLO\ with TXHELP.EXE
// alone, and the helpers
// RUNX.EXE, KEYS.EXE, PROBE.EXE and ENVSIZE.EXE.
// Fails the test (and gives "") when an image or helper is missing.
std::string prepare_drive(const std::string& tag);

struct Start {
    bool finished;   // the batch file wrote DONE.TXT as its last line
    bool killed;     // DOSBox was ended for a stall or at the time limit
    double seconds;  // wall time of the start
};

// Runs batch (a file in drive's root, CR LF lines, whose last line writes DONE.TXT)
// in one DOSBox start, headless, under timeout -k. progress() is asked every fifth of
// a second: when its value has not changed for stall_seconds, DOSBox is killed.
Start run_batch(const std::string& drive, const std::string& batch,
                const std::function<size_t()>& progress, int stall_seconds);

// Why the row cannot run inside DOS (NUL as input, a tail no DOS shell can hand over,
// a fixture without a DOS name), or "" when it can.
std::string unfit(const Case& c);

// run_in_dos with the time DOSBox may go without finishing a row before it is
// killed. A row of the program "Probe" runs PROBE.EXE.
std::vector<Result> run_rows(const std::vector<Case>& rows, int stall_seconds);

bool exists(const std::string& path);

// Removes a drive directory, unless TX_DOS_KEEP is set (to look at it after a run).
void discard_drive(const std::string& drive);

}  // namespace e2e::dosbox

// A test that only DOS has (a batch file, the keyboard buffer) runs in the DOS run
// of the tables only.
#define TX_DOS_ONLY()                                                   \
    do {                                                                \
        if (::e2e::target() != ::e2e::kDos) GTEST_SKIP() << "DOS only"; \
    } while (0)
