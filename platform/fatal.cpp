// Fatal ends as the old platform showed them: the support library writes its
// line to the error stream; where a display is open we add the stop boxes
// captioned with the program's file name, and the process ends with status 3.

#include <errno.h>  // program_invocation_short_name
#include <signal.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/window.h"
#include "support/ASSERT.h"

namespace plat {
namespace {

constexpr int kFatalExitStatus = 3;
constexpr unsigned kFatalBox = kBoxOk | kBoxIconStop;

volatile sig_atomic_t g_aborting = 0;

// Never opens a display from here: a program that has none shows nothing.
void show_fatal_box(const char* text) {
  if (display_open())
    message_box(open_window_handle(), text, program_invocation_short_name, kFatalBox);
}

void report_assertion(const char* message) { show_fatal_box(message); }

void on_abort(int) {
  // An abort from inside the box itself ends at once.
  if (!g_aborting) {
    g_aborting = 1;
    show_fatal_box("Program Aborted");
  }
  _exit(kFatalExitStatus);
}

}  // namespace

void install_fatal_ends() {
  kx::set_fatal_reporter(&report_assertion);
  struct sigaction action = {};
  action.sa_handler = &on_abort;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGABRT, &action, nullptr);
}

}  // namespace plat
