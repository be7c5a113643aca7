// Runs table rows against the DOS images inside DOSBox.
#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {

std::vector<Result> run_in_dos(const std::vector<Case>& rows) {
    ADD_FAILURE() << "the DOS tables have no runner yet";
    return std::vector<Result>(rows.size(), Result{-1, "", ""});
}

}  // namespace e2e
