// An assertion that stays on in every build: NDEBUG does not touch it, because
// the support types rely on it to end the program on a broken precondition.
#pragma once

namespace kx {

// Writes "Assertion failed: <condition>, file <file>, line <line>" and a newline
// to stderr, hands the same text (without the newline) to the fatal reporter if
// one is set, then aborts.
[[noreturn]] void assertion_failed(const char* condition, const char* file, int line);

// The platform layer installs a reporter to show the message in a box before
// the program aborts. Pass nullptr to remove it.
void set_fatal_reporter(void (*reporter)(const char* message));

}  // namespace kx

#ifdef __FILE_NAME__
#define KX_ASSERT_FILE __FILE_NAME__
#else
#define KX_ASSERT_FILE __FILE__
#endif

#define KX_ASSERT(cond) \
  ((cond) ? static_cast<void>(0) : ::kx::assertion_failed(#cond, KX_ASSERT_FILE, __LINE__))
