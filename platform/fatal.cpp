// Fatal ends as the old platform showed them: the support library writes its
// line to the error stream; where a display is open we add the stop boxes
// captioned with the program's file name, and the process ends with status 3.
//
// An abort may come from the C library's allocator finding a broken heap,
// with its lock held: the signal handler may then not allocate, nor call
// anything that does. It starts this same program afresh (a process with a
// sound heap of its own) to show the "Program Aborted" box, waits for it,
// and ends. A failed assertion, which is no signal, shows its own box here.

#include <errno.h>  // program_invocation_name, program_invocation_short_name
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/window.h"
#include "support/ASSERT.h"

namespace plat {
namespace {

constexpr int kFatalExitStatus = 3;
constexpr unsigned kFatalBox = kBoxOk | kBoxIconStop;
constexpr char kAbortText[] = "Program Aborted";

volatile sig_atomic_t g_aborting = 0;

// Never opens a display from here: a program that has none shows nothing.
void show_fatal_box(const char* text) {
  if (display_open())
    message_box(open_window_handle(), text, program_invocation_short_name, kFatalBox);
}

void report_assertion(const char* message) { show_fatal_box(message); }

#if defined(__EMSCRIPTEN__)
// The page has no other process to start: the box is shown from here.
void on_abort(int) {
  if (!g_aborting) {
    g_aborting = 1;
    show_fatal_box(kAbortText);
  }
  _exit(kFatalExitStatus);
}
#else
// The one argument that makes a start of the program show the abort's box
// and end, before any of the program's own start-up.
constexpr char kAbortBoxArgument[] = "--kx-show-abort-box";

// Only calls that are safe in a signal handler: no allocation, no lock.
void on_abort(int) {
  // A second abort (another thread's, or one while the box's process is
  // started) ends at once.
  if (!g_aborting) {
    g_aborting = 1;
    if (display_open()) {
      char* const argv[] = {program_invocation_name, const_cast<char*>(kAbortBoxArgument), nullptr};
      const pid_t box = _Fork();
      if (box == 0) {
        execve("/proc/self/exe", argv, environ);
        _exit(127);
      }
      if (box > 0) {
        while (waitpid(box, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
    }
  }
  _exit(kFatalExitStatus);
}

// The box's process: runs before every constructor of the program's own
// (glibc hands a constructor the command line), shows the box unowned and
// ends.
__attribute__((constructor(101))) void show_abort_box_if_asked(int argc, char** argv, char**) {
  if (argc != 2 || std::strcmp(argv[1], kAbortBoxArgument) != 0) return;
  message_box(0, kAbortText, program_invocation_short_name, kFatalBox);
  _exit(0);
}
#endif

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
