// The browser's engine worker: a program of its own, run in a Web Worker,
// that answers each job line of the page (player/think_message.h) with its
// move line. It thinks exactly as the desktop's worker thread does, so a
// seeded game makes the same moves in both. It is never told to stop: the
// page ends a thought it no longer wants by ending the whole worker.

#include <emscripten.h>

#include <string>

#include "player/think_message.h"
#include "player/thinking.h"

namespace {

std::string answer;

}  // namespace

// The answer to one job line, or "error: ..." for a line it cannot read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kx_think_answer(const char* line) {
  std::string why;
  const std::optional<player::JobRequest> request = player::decode_job(line, &why);
  answer = request
               ? player::encode_answer(player::think_move(request->job, request->level, nullptr))
               : "error: " + why;
  return answer.c_str();
}

// clang-format off
EM_JS(void, kx_think_serve, (), {
  self.onmessage = (e) => {
    const line = String(e.data.job);
    const size = lengthBytesUTF8(line) + 1;
    const text = _malloc(size);
    stringToUTF8(line, text, size);
    const answer = UTF8ToString(_kx_think_answer(text));
    _free(text);
    postMessage({id: e.data.id, answer: answer});
  };
  // Until now a job would have found no listener: the page waits for this.
  postMessage({ready: true});
});
// clang-format on

int main() {
  kx_think_serve();
  return 0;
}
