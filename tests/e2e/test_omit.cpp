#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

TEST(Omit, Runs) {
    check_table({
        {"deletes_inside_line", 0, "TxOmit", "3 2", "abcdef\r\n", "abef\r\n"},
    });
}
