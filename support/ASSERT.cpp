#include "support/ASSERT.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kx {

namespace {
void (*fatalReporter)(const char* message) = nullptr;

// Without __FILE_NAME__ the macro passes a full path; the report names the file only.
const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}
}  // namespace

void set_fatal_reporter(void (*reporter)(const char* message)) { fatalReporter = reporter; }

void assertion_failed(const char* condition, const char* file, int line) {
  char message[1024];
  std::snprintf(message, sizeof message, "Assertion failed: %s, file %s, line %d",
                condition ? condition : "", file ? baseName(file) : "", line);
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  // Taken out before the call, so an assertion failing inside the reporter
  // cannot recurse into it.
  void (*reporter)(const char*) = fatalReporter;
  fatalReporter = nullptr;
  if (reporter) reporter(message);
  std::abort();
}

}  // namespace kx
