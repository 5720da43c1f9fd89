// The desktop's worker: one thread, started with the first job, that thinks
// and times the clicks; the loop thread only hands it jobs and never waits
// for it, except at shutdown.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "player/worker.h"

namespace player {
namespace {

using Clock = std::chrono::steady_clock;

// Requests wait in two slots, one job and one click, that callers fill under lock_ before
// notifying; a newer one overwrites the older. The run() loop empties them one at a time and lets
// go of the lock while it searches or calls the sink, so callers get in meanwhile. A waiting job
// goes before a due click. start() has to come before the first job or click, because sink_ is
// read without the lock.
class ThreadWorker final : public Worker {
 public:
  explicit ThreadWorker(const Level& level) : level_(level) {}
  ~ThreadWorker() override { shutdown(); }

  void start(Sink sink) override { sink_ = std::move(sink); }

  void think(const Job& job) override {
    std::lock_guard<std::mutex> held(lock_);
    start_thread();
    stop_ = true;  // whatever is under way
    thought_ = job;
    changed_.notify_all();
  }

  void click_later(int x, int y, double seconds, std::uint64_t token) override {
    std::lock_guard<std::mutex> held(lock_);
    start_thread();
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
    // The notify matters even when a click is already pending: the thread may be sleeping until
    // the old due time and must work out its wait again.
    click_ = Click{x, y, due, token};
    changed_.notify_all();
  }

  void abandon() override {
    std::lock_guard<std::mutex> held(lock_);
    stop_ = true;
    thought_.reset();
    click_.reset();
    ++generation_;
  }

  void shutdown() override {
    {
      std::lock_guard<std::mutex> held(lock_);
      quit_ = true;
      stop_ = true;
      changed_.notify_all();
    }
    // Joined after the lock is released, since run() needs lock_ to see quit_. A second call, as
    // from the destructor, finds nothing to join.
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Click {
    int x, y;
    Clock::time_point due;
    std::uint64_t token;
  };

  void start_thread() {
    // Called with lock_ held, so the new thread blocks until the caller has filled its slot.
    if (!thread_.joinable() && !quit_) thread_ = std::thread([this] { run(); });
  }

  void run() {
    std::unique_lock<std::mutex> held(lock_);
    while (!quit_) {
      if (thought_) {
        const Job job = *thought_;
        thought_.reset();
        // Cleared under the lock as the job is taken, so a stop raised from here on is meant for
        // this thought.
        stop_ = false;
        const std::uint64_t generation = generation_;
        held.unlock();
        const engine::Move move = think_move(job, level_, &stop_);
        held.lock();
        // Abandoned or replaced meanwhile: nobody wants it.
        if (stop_ || generation != generation_ || thought_ || quit_) continue;
        held.unlock();
        sink_.thought(job.token, move);
        held.lock();
      } else if (click_ && Clock::now() >= click_->due) {
        const Click click = *click_;
        click_.reset();
        held.unlock();
        sink_.click(click.token, click.x, click.y);
        held.lock();
      } else if (click_) {
        changed_.wait_until(held, click_->due);
      } else {
        changed_.wait(held);
      }
    }
  }

  const Level level_;
  Sink sink_;
  std::mutex lock_;  // guards everything below but stop_
  std::condition_variable changed_;
  std::optional<Job> thought_;
  std::optional<Click> click_;
  std::uint64_t generation_ = 0;  // counts Abandon calls
  bool quit_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Worker> make_worker(const Level& level) {
  return std::make_unique<ThreadWorker>(level);
}

}  // namespace player
