// The pieces of the Windows runner that the batch-file tests use as well.
#pragma once

#include <string>

namespace e2e {

// The directory of the Windows programs, and TxRun.exe, the test run's starter.
std::string windows_bin_dir();
std::string windows_runner();
// The test parent: a program named cmd.exe that runs TxAssign and changes its own
// environment while TxAssign waits (tests/windows/parent.cpp).
std::string windows_test_parent();

// The path as wine's programs see it, on drive Z:, in double quotes.
std::string windows_path(const std::string& path);

// Runs dir/RUN.BAT with `wine cmd /c` in dir; false when wine could not run it. log
// receives what cmd itself wrote.
bool run_batch_file(const std::string& dir, std::string* log);

}  // namespace e2e
