// The browser's worker: the page has one thread, so the work runs on it while
// the loop is idle. A click's pause sleeps in short slices and gives way as
// soon as the page has input; a thought is one search, run to its end (the
// page does not take input during it: up to about a second at level 5).

#include <emscripten.h>

#include <optional>

#include "player/worker.h"

namespace player {
namespace {

// clang-format off
EM_JS(int, kx_page_input_waiting, (), {
  return Module.kx && Module.kx.queue.length > 0 ? 1 : 0;
});
// clang-format on

constexpr double kSliceSeconds = 0.02;

class PageWorker final : public Worker {
 public:
  explicit PageWorker(const Level& level) : level_(level) {}

  void Start(Sink sink) override { sink_ = std::move(sink); }
  void Think(const Job& job) override { thought_ = job; }
  void ClickLater(int x, int y, double seconds, std::uint64_t token) override {
    click_ = Click{x, y, emscripten_get_now() / 1000.0 + seconds, token};
  }
  void Abandon() override {
    thought_.reset();
    click_.reset();
  }
  void Shutdown() override { Abandon(); }

  void RunWhileIdle() override {
    if (thought_) {
      const Job job = *thought_;
      thought_.reset();
      emscripten_sleep(0);  // the page shows the last paint first
      const engine::Move move = ThinkMove(job, level_, nullptr);
      sink_.thought(job.token, move);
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
  const Level level_;
  Sink sink_;
  std::optional<Job> thought_;
  std::optional<Click> click_;
};

}  // namespace

std::unique_ptr<Worker> MakeWorker(const Level& level) { return std::make_unique<PageWorker>(level); }

}  // namespace player
