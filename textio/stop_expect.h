// For the death tests of textio: EXPECT_STOP(statement, code) expects the
// statement to end the process with the code; its report goes to /dev/null
// rather than into the test log.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#define EXPECT_STOP(statement, code)          \
  EXPECT_EXIT(                                \
      {                                       \
        dup2(open("/dev/null", O_WRONLY), 1); \
        statement;                            \
      },                                      \
      testing::ExitedWithCode(code), "")
