// NDEBUG must not switch our assertion off.
#ifndef NDEBUG
#define NDEBUG
#endif
#include "support/ASSERT.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

// n counts the evaluations: it stays 0 if the condition is compiled out and reaches 2 if the macro
// expands it twice.
TEST(Assert, PassingConditionIsEvaluatedOnceAndContinues) {
  int n = 0;
  KX_ASSERT(++n == 1);
  EXPECT_EQ(n, 1);
}

TEST(AssertDeathTest, FailureWritesTheLineAndAbortsEvenWithNdebug) {
  // __LINE__ is read on the second line of this statement, so + 1 gives the line of the assertion
  // below.
  const std::string expected = "^Assertion failed: 1 \\+ 1 == 3, file assert_test\\.cpp, line " +
                               std::to_string(__LINE__ + 1) + "\n$";
  EXPECT_EXIT(KX_ASSERT(1 + 1 == 3), testing::KilledBySignal(SIGABRT), expected);
}

void bracketReporter(const char* message) { std::fprintf(stderr, "[%s]", message); }

// The expected text names the line the assertion stands on: the layout stays.
// clang-format off
TEST(AssertDeathTest, ReporterGetsTheSameTextWithoutNewlineBeforeTheAbort) {
  const std::string message = "Assertion failed: false, file assert_test\\.cpp, line " +
                              std::to_string(__LINE__ + 3);
  EXPECT_EXIT(
      {
        kx::set_fatal_reporter(bracketReporter); KX_ASSERT(false);
      },
      testing::KilledBySignal(SIGABRT), "^" + message + "\n\\[" + message + "\\]$");
}
// clang-format on

TEST(AssertDeathTest, RemovedReporterIsNotCalled) {
  // The statement runs in a child process, so the reporter set there does not reach other tests.
  // The directory is expected to be dropped: some/dir/file.cpp is reported as file.cpp.
  EXPECT_EXIT(
      {
        kx::set_fatal_reporter(bracketReporter);
        kx::set_fatal_reporter(nullptr);
        kx::assertion_failed("cond", "some/dir/file.cpp", 7);
      },
      testing::KilledBySignal(SIGABRT), "^Assertion failed: cond, file file\\.cpp, line 7\n$");
}

// A string literal is never null, so its negation is false and this assertion fails on each call.
void reenteringReporter(const char*) { KX_ASSERT(!"inside the reporter"); }

// The pattern ends after the second message, so a further round of reporting would fail the match.
TEST(AssertDeathTest, AssertionInsideTheReporterDoesNotRecurse) {
  EXPECT_EXIT(
      {
        kx::set_fatal_reporter(reenteringReporter);
        kx::assertion_failed("outer", "a.cpp", 1);
      },
      testing::KilledBySignal(SIGABRT),
      "^Assertion failed: outer, file a\\.cpp, line 1\n"
      "Assertion failed: !\"inside the reporter\", file assert_test\\.cpp, line [0-9]+\n$");
}

}  // namespace
