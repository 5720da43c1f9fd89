// The handle table: stock objects, creating, selecting and deleting pens,
// brushes and fonts, and device contexts' default state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/trace.h"

namespace plat {
namespace {

// Tests the handle table through a small drawing target. The fixture gives each test a white 64 by
// 48 surface with a device context open on it; the tests make, select and delete pens, brushes and
// fonts there and read them back through the typed accessors. An object moves from created to
// selected to replaced, and delete_object takes it only when no open context has it selected. The
// calls take no table argument, so the objects live in state that the tests share, and each test
// gives back what it created.
class Objects : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_.resize(64, 48, 0xFFFFFF);
    dc_ = open_device_context(&surface_, Rect{0, 0, 64, 48});
    ASSERT_NE(dc_, 0);
  }
  // The context points at surface_, so it is closed here while that member still exists. A test
  // that closes the context itself sets dc_ to 0, which skips the second close.
  void TearDown() override {
    if (dc_) close_device_context(dc_);
  }
  Surface surface_;
  Handle dc_ = 0;
};

TEST_F(Objects, StockObjectsHaveTheirOwnData) {
  const Handle white = stock_object(Stock::WhiteBrush), null = stock_object(Stock::NullBrush);
  const Handle pen = stock_object(Stock::BlackPen), font = stock_object(Stock::SystemFont);
  const std::vector<Handle> all = {white, null, pen, font};
  // Compares each handle with the later ones only, so four handles give six pairs and none is
  // compared with itself.
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_NE(all[i], 0);
    for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]);
  }
  // Asking again gives the same handle: a stock object is shared, not made anew for each call.
  EXPECT_EQ(stock_object(Stock::BlackPen), pen);

  ASSERT_NE(brush_data(white), nullptr);
  EXPECT_FALSE(brush_data(white)->hollow);
  EXPECT_EQ(brush_data(white)->colour, 0xFFFFFFu);
  // The null brush is a real object with its hollow flag set, so it has data and a nonzero handle
  // like the others.
  ASSERT_NE(brush_data(null), nullptr);
  EXPECT_TRUE(brush_data(null)->hollow);
  ASSERT_NE(pen_data(pen), nullptr);
  EXPECT_EQ(pen_data(pen)->style, PenStyle::Solid);
  EXPECT_EQ(pen_data(pen)->width, 1);
  EXPECT_EQ(pen_data(pen)->colour, 0x000000u);
  ASSERT_NE(font_data(font), nullptr);
  EXPECT_TRUE(font_data(font)->system);
  EXPECT_STREQ(font_data(font)->request.face, "System");
  EXPECT_EQ(font_data(font)->request.height, 0);
  // Each accessor answers only for its own kind.
  EXPECT_EQ(pen_data(white), nullptr);
  EXPECT_EQ(brush_data(pen), nullptr);
  EXPECT_EQ(font_data(pen), nullptr);
  EXPECT_EQ(device_context(font), nullptr);
  EXPECT_EQ(pen_data(0), nullptr);
}

TEST_F(Objects, DeviceContextStartsInTheDefaultState) {
  Surface small;
  small.resize(30, 20, 0xFFFFFF);
  // The rectangle asked for runs past the 30 by 20 surface. Its corner at 10, 5 lies inside and
  // stays, while the right and bottom edges are cut from 100 to 30 and 20.
  const Handle dc = open_device_context(&small, Rect{10, 5, 100, 100});
  const DeviceContext* d = device_context(dc);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->surface, &small);
  EXPECT_EQ(d->clip.left, 10);
  EXPECT_EQ(d->clip.top, 5);
  EXPECT_EQ(d->clip.right, 30);  // kept inside the surface
  EXPECT_EQ(d->clip.bottom, 20);
  EXPECT_EQ(d->position.x, 0);
  EXPECT_EQ(d->position.y, 0);
  EXPECT_EQ(d->text_colour, 0x000000u);
  EXPECT_EQ(d->background, 0xFFFFFFu);
  EXPECT_EQ(d->align, 0u);
  EXPECT_EQ(d->pen, stock_object(Stock::BlackPen));
  EXPECT_EQ(d->brush, stock_object(Stock::WhiteBrush));
  EXPECT_EQ(d->font, stock_object(Stock::SystemFont));
  close_device_context(dc);
  EXPECT_EQ(device_context(dc), nullptr);
}

TEST_F(Objects, CreatedObjectsKeepWhatWasAsked) {
  const Handle pen = create_pen(PenStyle::InsideFrame, 5, 0xAB00FF80u);
  const Handle brush = create_solid_brush(0x01FF0080u);
  ASSERT_NE(pen, 0);
  ASSERT_NE(brush, 0);
  EXPECT_EQ(pen_data(pen)->style, PenStyle::InsideFrame);
  EXPECT_EQ(pen_data(pen)->width, 5);
  EXPECT_EQ(pen_data(pen)->colour, 0x00FF80u);  // the top byte is ignored
  EXPECT_FALSE(brush_data(brush)->hollow);
  EXPECT_EQ(brush_data(brush)->colour, 0xFF0080u);

  // The font keeps its own copy of the face name.
  char face[16];
  std::strcpy(face, "Arial");
  FontRequest request;
  request.height = 30;
  request.weight = 700;
  request.italic = true;
  request.pitch_and_family = kVariablePitch | kFamilyRoman;
  request.face = face;
  const Handle font = create_font(request);
  // Overwriting the caller's buffer exposes a borrowed pointer: a font that had kept it would now
  // read "Other".
  std::strcpy(face, "Other");
  ASSERT_NE(font_data(font), nullptr);
  EXPECT_STREQ(font_data(font)->request.face, "Arial");
  EXPECT_EQ(font_data(font)->face, "Arial");
  EXPECT_EQ(font_data(font)->request.height, 30);
  EXPECT_EQ(font_data(font)->request.weight, 700);
  EXPECT_TRUE(font_data(font)->request.italic);
  EXPECT_EQ(font_data(font)->request.pitch_and_family, kVariablePitch | kFamilyRoman);
  EXPECT_FALSE(font_data(font)->system);

  // A null face is stored as an empty string, so code that reads request.face gets a string to
  // work with and not a null pointer.
  request.face = nullptr;
  const Handle unnamed = create_font(request);
  EXPECT_STREQ(font_data(unnamed)->request.face, "");

  for (Handle h : {pen, brush, font, unnamed}) EXPECT_TRUE(delete_object(h));
}

// One row per selectable kind. The slot is a pointer to member, which lets one test body read the
// context field that belongs to the kind, and stock is what that field holds in a new context.
// Since make is a plain function pointer, the lambdas given for it must capture nothing.
struct Kind {
  const char* name;
  Handle (*make)();
  Handle DeviceContext::*slot;
  Stock stock;
};

class SelectKinds : public Objects, public ::testing::WithParamInterface<Kind> {};

TEST_P(SelectKinds, SelectReturnsThePreviousObjectOfTheSameKind) {
  const Kind& k = GetParam();
  DeviceContext* d = device_context(dc_);
  // A copy by value, because d keeps pointing at the live context and would show the changes too.
  const DeviceContext before = *d;
  const Handle a = k.make(), b = k.make();
  EXPECT_EQ(select_object(dc_, a), stock_object(k.stock));
  EXPECT_EQ(select_object(dc_, b), a);
  EXPECT_EQ(d->*k.slot, b);
  // The other kinds are untouched.
  for (Handle DeviceContext::*other :
       {&DeviceContext::pen, &DeviceContext::brush, &DeviceContext::font}) {
    if (other != k.slot) {
      EXPECT_EQ(d->*other, before.*other);
    }
  }
  // Selecting never deletes: the replaced object is still there.
  EXPECT_TRUE(delete_object(a));
  // b is still selected at this point. Putting the stock object back returns b and frees it for
  // the deletion that follows.
  EXPECT_EQ(select_object(dc_, stock_object(k.stock)), b);
  EXPECT_TRUE(delete_object(b));
}

// The row's name becomes the end of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SelectKinds,
    ::testing::Values(Kind{"pen", [] { return create_pen(PenStyle::Solid, 1, 0x0000FF); },
                           &DeviceContext::pen, Stock::BlackPen},
                      Kind{"brush", [] { return create_solid_brush(0x00FF00); },
                           &DeviceContext::brush, Stock::WhiteBrush},
                      Kind{"font", [] { return create_font(FontRequest{}); }, &DeviceContext::font,
                           Stock::SystemFont}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Objects, SelectWithABadHandleAnswersZeroAndChangesNothing) {
  const Handle pen = create_pen(PenStyle::Solid, 1, 0);
  ASSERT_TRUE(delete_object(pen));  // now a stale handle
  Surface other;
  other.resize(4, 4, 0);
  const Handle other_dc = open_device_context(&other, Rect{0, 0, 4, 4});
  const DeviceContext before = *device_context(dc_);
  // The first four rows pair a good context with a bad object: zero, a deleted pen, a device
  // context, and a number that names nothing. The last two pair a good brush with a bad context:
  // zero, and a pen's handle.
  struct {
    Handle dc, object;
  } cases[] = {{dc_, 0},
               {dc_, pen},
               {dc_, other_dc},
               {dc_, 60000},
               {0, stock_object(Stock::NullBrush)},
               {stock_object(Stock::BlackPen), stock_object(Stock::NullBrush)}};
  for (auto c : cases) EXPECT_EQ(select_object(c.dc, c.object), 0) << c.dc << " " << c.object;
  const DeviceContext* after = device_context(dc_);
  EXPECT_EQ(after->pen, before.pen);
  EXPECT_EQ(after->brush, before.brush);
  EXPECT_EQ(after->font, before.font);
  close_device_context(other_dc);
}

TEST_F(Objects, StockAndSelectedObjectsCannotBeDeleted) {
  for (Stock s : {Stock::WhiteBrush, Stock::NullBrush, Stock::BlackPen, Stock::SystemFont}) {
    EXPECT_FALSE(delete_object(stock_object(s)));
    EXPECT_NE(device_context(dc_), nullptr);
  }
  EXPECT_NE(pen_data(stock_object(Stock::BlackPen)), nullptr);

  const Handle brush = create_solid_brush(0x0000FF);
  // Selection alone blocks the deletion: the same call is refused now and succeeds once the white
  // brush has taken this one's place.
  select_object(dc_, brush);
  EXPECT_FALSE(delete_object(brush));
  ASSERT_NE(brush_data(brush), nullptr);  // still there, still selected
  EXPECT_EQ(device_context(dc_)->brush, brush);
  select_object(dc_, stock_object(Stock::WhiteBrush));
  EXPECT_TRUE(delete_object(brush));
  EXPECT_EQ(brush_data(brush), nullptr);
  EXPECT_FALSE(delete_object(brush));  // already gone
  EXPECT_FALSE(delete_object(0));
  EXPECT_FALSE(delete_object(dc_));  // device contexts are closed, not deleted
  EXPECT_NE(device_context(dc_), nullptr);

  // Once its device context is closed, an object may go.
  const Handle pen = create_pen(PenStyle::Solid, 2, 0);
  select_object(dc_, pen);
  close_device_context(dc_);
  // Tells TearDown that the context is already closed.
  dc_ = 0;
  EXPECT_TRUE(delete_object(pen));
}

TEST_F(Objects, HandlesAreReusedAndRunningOutAnswersZero) {
  // The framework creates and deletes objects on every call: that must never
  // use the table up.
  for (int i = 0; i < 70000; ++i) {
    // 70000 rounds are more than the 65535 handles allowed for below, so a table that never reused
    // a handle would fail before the loop ends.
    const Handle h = create_pen(PenStyle::Solid, 1, 0);
    ASSERT_NE(h, 0) << i;
    ASSERT_TRUE(delete_object(h));
  }
  // Filling every handle gives 0, never a handle that is in use.
  std::vector<Handle> made;
  for (;;) {
    const Handle h = create_solid_brush(0x123456);
    if (h == 0) break;
    made.push_back(h);
    // Also stops the loop if creation never answers 0.
    ASSERT_LE(made.size(), 65535u);
  }
  // Not an exact count, because the stock objects and the open context take handles from the same
  // table.
  EXPECT_GT(made.size(), 60000u);
  EXPECT_NE(brush_data(stock_object(Stock::WhiteBrush)), nullptr);
  EXPECT_EQ(brush_data(stock_object(Stock::WhiteBrush))->colour, 0xFFFFFFu);
  EXPECT_EQ(device_context(dc_)->surface, &surface_);
  // Empties the table again, or later tests in the same process could create nothing.
  for (Handle h : made) ASSERT_TRUE(delete_object(h));
}

TEST_F(Objects, CallsAreTraced) {
  // The whole trace is compared at the end, so it must hold nothing from earlier when tracing
  // starts. The fixture opened its context before this, so that call is not among the expected
  // lines.
  trace_start_paint();
  set_tracing(true);
  const Handle pen = create_pen(PenStyle::InsideFrame, 5, 0x000000);
  const Handle brush = create_solid_brush(0x0080FF);
  FontRequest request;
  request.height = 30;
  request.face = "Arial";
  const Handle font = create_font(request);
  const Handle previous = select_object(dc_, pen);
  // Puts the first pen back, since delete_object would refuse the new one while it is selected.
  select_object(dc_, previous);
  delete_object(pen);
  delete_object(brush);
  delete_object(font);
  set_tracing(false);
  // Each line is the call's name and its arguments in order. A style is written as its number and
  // a colour as six hex digits, so InsideFrame, 5, 0 gives "1 5 0x000000". Font fields the request
  // left alone appear with their defaults.
  const std::vector<std::string> expected = {
      "create_pen 1 5 0x000000",
      "create_solid_brush 0x0080FF",
      "create_font 30 0 0 0 400 0 0 0 0 0 0 2 34 \"Arial\"",
      "select_object " + std::to_string(dc_) + " " + std::to_string(pen),
      "select_object " + std::to_string(dc_) + " " + std::to_string(previous),
      "delete_object " + std::to_string(pen),
      "delete_object " + std::to_string(brush),
      "delete_object " + std::to_string(font)};
  EXPECT_EQ(paint_trace(), expected);
  trace_start_paint();
}

}  // namespace
}  // namespace plat
