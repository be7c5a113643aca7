// Runs table rows against the Windows programs under wine's cmd.
#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {

std::vector<Result> run_in_windows(const std::vector<Case>& rows) {
    ADD_FAILURE() << "the Windows tables have no runner yet";
    return std::vector<Result>(rows.size(), Result{-1, "", ""});
}

}  // namespace e2e
