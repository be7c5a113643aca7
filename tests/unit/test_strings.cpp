#include <gtest/gtest.h>

#include "lib/strings.h"

TEST(Strings, Placeholder) { EXPECT_EQ(text_from("ab").len, 2); }
