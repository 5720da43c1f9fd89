// The browser's worker. A thought runs in a Web Worker of its own (the engine
// built as a small program, player/web_think.cpp), so the page keeps taking
// input, repainting and wiping while the computer thinks: the page's thread
// only posts the job and, when the answer wakes the loop, takes it. A thought
// no longer wanted ends with that Web Worker, and a fresh one waits for the
// next job. Should the page have no Web Workers, or the engine's fail to
// load, the thoughts run on the page's thread as a last resort (the page then
// takes no input during one: up to about a second at level 5), and the
// console says why.
//
// A click's pause sleeps in short slices on the page's thread and gives way
// as soon as the page has input.

#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>

#include "player/think_message.h"
#include "player/worker.h"

namespace player {
namespace {

// Beside the page.
constexpr const char* kEngineScript = "kestrate-think.js";

// Module.kxThink: the Web Worker, whether it has said it is ready, the job
// it is to think about (its own id and line) and whether it is at one, and
// an answer or a failure not yet taken.
// clang-format off
EM_JS(int, kx_think_start, (const char* script), {
  if (typeof Worker !== "function") return 0;
  const t = Module.kxThink = {script: UTF8ToString(script), worker: null, ready: false, busy: false,
                              ids: 0, job: null, answer: null, failed: null};
  const wake = () => { if (Module.kx && Module.kx.wakeUp) Module.kx.wakeUp(); };
  t.send = () => {
    if (!t.worker || !t.ready || t.busy || !t.job) return;
    t.worker.postMessage({id: t.job.id, job: t.job.line});
    t.busy = true;
  };
  t.spawn = () => {
    if (t.worker) t.worker.terminate();
    t.worker = null;
    t.ready = t.busy = false;
    let worker;
    try {
      worker = new Worker(t.script);
    } catch (e) {
      t.failed = "the engine's Web Worker could not be made: " + e;
      wake();
      return;
    }
    t.worker = worker;
    worker.onmessage = (e) => {
      if (t.worker !== worker) return;
      if (e.data.ready) {
        t.ready = true;
        t.send();
        return;
      }
      t.busy = false;
      // An answer to a job given up meanwhile: nobody wants it.
      if (!t.job || e.data.id !== t.job.id) return t.send();
      t.answer = String(e.data.answer);
      t.job = null;
      wake();
    };
    worker.onerror = (e) => {
      if (t.worker !== worker) return;
      e.preventDefault();
      worker.terminate();
      t.worker = null;
      t.failed = "the engine's Web Worker failed (" + t.script + "): " + (e.message || "it did not load");
      wake();
    };
  };
  return 1;
});

EM_JS(void, kx_think_post, (const char* line), {
  const t = Module.kxThink;
  // Made with the first job (a seat that only times clicks needs none); a
  // worker still at a thought given up is ended: it cannot be interrupted.
  if (!t.worker || t.busy) t.spawn();
  t.job = {id: ++t.ids, line: UTF8ToString(line)};
  t.answer = null;
  t.send();
});

EM_JS(void, kx_think_abandon, (), {
  const t = Module.kxThink;
  t.job = null;
  t.answer = null;
  if (t.busy) t.spawn();
});

EM_JS(void, kx_think_stop, (), {
  const t = Module.kxThink;
  if (!t) return;
  t.job = null;
  t.answer = null;
  if (t.worker) t.worker.terminate();
  t.worker = null;
});

// 1 and the answer's line in out, 0 while there is none, -1 and the reason in
// out when the Web Worker failed.
EM_JS(int, kx_think_take, (char* out, int size), {
  const t = Module.kxThink;
  if (t.failed !== null) {
    stringToUTF8(t.failed, out, size);
    return -1;
  }
  if (t.answer === null) return 0;
  stringToUTF8(t.answer, out, size);
  t.answer = null;
  return 1;
});

EM_JS(int, kx_page_input_waiting, (), {
  return Module.kx && Module.kx.queue.length > 0 ? 1 : 0;
});
// clang-format on

constexpr double kSliceSeconds = 0.02;
constexpr int kAnswerSize = 512;

class PageWorker final : public Worker {
 public:
  explicit PageWorker(const Level& level) : level_(level) {}

  void start(Sink sink) override {
    sink_ = std::move(sink);
    if (!kx_think_start(kEngineScript)) give_up_worker("this page has no Web Workers");
  }
  void think(const Job& job) override {
    thought_ = job;
    if (!on_page_) kx_think_post(encode_job(job, level_).c_str());
  }
  void click_later(int x, int y, double seconds, std::uint64_t token) override {
    click_ = Click{x, y, emscripten_get_now() / 1000.0 + seconds, token};
  }
  void abandon() override {
    if (thought_ && !on_page_) kx_think_abandon();
    thought_.reset();
    click_.reset();
  }
  void shutdown() override {
    abandon();
    if (!on_page_) kx_think_stop();
  }

  void run_while_idle() override {
    if (thought_) {
      if (on_page_) {
        think_on_page();
      } else {
        take_answer();
      }
      return;
    }
    while (click_) {
      const double left = click_->due - emscripten_get_now() / 1000.0;
      if (left <= 0) {
        const Click click = *click_;
        click_.reset();
        sink_.click(click.token, click.x, click.y);
        return;
      }
      if (kx_page_input_waiting()) return;  // the loop serves it; the next idle look goes on
      emscripten_sleep(static_cast<unsigned>((left < kSliceSeconds ? left : kSliceSeconds) * 1000));
    }
  }

 private:
  struct Click {
    int x, y;
    double due;
    std::uint64_t token;
  };

  void take_answer() {
    char text[kAnswerSize] = {};
    const int got = kx_think_take(text, kAnswerSize);
    if (got == 0) return;  // still thinking: the answer wakes the loop
    if (got > 0) {
      std::string why;
      const std::optional<engine::Move> move = decode_answer(text, thought_->position, &why);
      if (move) return deliver(*move);
      give_up_worker("the engine's Web Worker answered wrongly: " + why);
    } else {
      give_up_worker(text);
    }
    think_on_page();
  }

  void think_on_page() {
    emscripten_sleep(0);  // the page shows the last paint first
    deliver(think_move(*thought_, level_, nullptr));
  }

  void deliver(const engine::Move& move) {
    const std::uint64_t token = thought_->token;
    thought_.reset();
    sink_.thought(token, move);
  }

  void give_up_worker(const std::string& why) {
    std::fprintf(stderr, "kestrate: %s; the computer thinks on the page's thread\n", why.c_str());
    kx_think_stop();
    on_page_ = true;
  }

  const Level level_;
  Sink sink_;
  bool on_page_ = false;  // the last resort, for good
  std::optional<Job> thought_;
  std::optional<Click> click_;
};

}  // namespace

std::unique_ptr<Worker> make_worker(const Level& level) {
  return std::make_unique<PageWorker>(level);
}

}  // namespace player
