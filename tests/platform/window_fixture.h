// A small whole program on the headless backend: one class, one window whose
// procedure records every message it gets and paints like the framework
// does, and a message loop with a guard against running away.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace kxtest {

struct Seen {
  std::uint16_t code;
  std::uint16_t wparam;
  std::int32_t lparam;
};

struct PaintSeen {
  plat::PaintInfo info;
  plat::Colour at_start;  // pixel (5, 5) as the paint found it
};

class WindowFixture : public ::testing::Test {
 protected:
  static constexpr int kQuitCode = 7;
  static constexpr int kProbeX = 5;
  static constexpr int kProbeY = 5;

  void SetUp() override {
    plat::headless::reset(800, 600);
    seen_.clear();
    paints_.clear();
    on_paint_ = nullptr;
    current_ = this;
  }
  void TearDown() override {
    plat::headless::reset();
    current_ = nullptr;
  }

  // Registers the recording class, opens the window over the whole screen,
  // shows it and runs the first paint, as the framework's start-up does.
  plat::Handle open(const char* class_name = "Probe") {
    plat::WindowClass wc;
    wc.style = plat::kClassRedrawOnWidth | plat::kClassRedrawOnHeight;
    wc.procedure = &WindowFixture::procedure;
    wc.background = plat::stock_object(plat::Stock::WhiteBrush);
    wc.name = class_name;
    plat::register_class(wc);
    window_ = plat::create_window(class_name, "probe", plat::kStyleOverlapped, 0, 0,
                                  plat::screen_width(), plat::screen_height(), 1);
    if (window_ == 0) return 0;
    plat::show_window(window_, plat::kShowNormal);
    plat::update_window(window_);
    return window_;
  }

  // The loop of the framework; its result is the quit code, -1 if it ran away.
  int run() {
    plat::Message m;
    for (int guard = 0; guard < 10000; ++guard) {
      if (!plat::get_message(&m)) return m.wparam;
      plat::translate_message(&m);
      plat::dispatch_message(&m);
    }
    ADD_FAILURE() << "the message loop did not end";
    return -1;
  }

  std::vector<std::uint16_t> codes(std::initializer_list<std::uint16_t> only = {}) const {
    std::vector<std::uint16_t> out;
    for (const Seen& s : seen_) {
      bool keep = only.size() == 0;
      for (std::uint16_t c : only) keep = keep || c == s.code;
      if (keep) out.push_back(s.code);
    }
    return out;
  }

  static std::int32_t procedure(plat::Handle window, std::uint16_t message, std::uint16_t wparam,
                                std::int32_t lparam) {
    WindowFixture& self = *current_;
    self.seen_.push_back(Seen{message, wparam, lparam});
    switch (message) {
      case plat::kMsgPaint: {
        PaintSeen p;
        plat::Handle dc = plat::begin_paint(window, &p.info);
        p.at_start = plat::get_pixel(dc, kProbeX, kProbeY);
        // Leave a mark, so that a later paint can tell whether it was erased.
        plat::set_pixel(dc, kProbeX, kProbeY, 0x000000);
        self.paints_.push_back(p);
        if (self.on_paint_) self.on_paint_(dc);
        plat::end_paint(window, &p.info);
        return 0;
      }
      case plat::kMsgLButtonUp:
        plat::invalidate_client(window, true);
        return 0;
      case plat::kMsgDestroy:
        plat::post_quit_message(kQuitCode);
        return 0;
      default:
        return plat::default_window_proc(window, message, wparam, lparam);
    }
  }

  plat::Handle window_ = 0;
  std::vector<Seen> seen_;
  std::vector<PaintSeen> paints_;
  std::function<void(plat::Handle dc)> on_paint_;

 private:
  static inline WindowFixture* current_ = nullptr;
};

}  // namespace kxtest
