/*
 * Hands out small integer handles for pens, brushes, fonts and device contexts, all kept in one
 * table. Creating an object fills a slot, selecting it stores its handle in a device context, and
 * the data accessors turn a handle back into a pointer after checking its kind. Device contexts
 * refer to objects by handle alone, so deletion first searches the open contexts and refuses an
 * object still selected in one. Stock objects are made with the table and cannot be deleted.
 * Nothing here takes a lock, so calls must not overlap between threads.
 */
#include "platform/objects.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "platform/colour.h"
#include "platform/trace.h"

namespace plat {
namespace {

enum class Kind { Free, Pen, Brush, Font, Dc };

// Has room for every kind of data, but only the member that matches `kind` means anything; of_kind
// is the check that keeps callers from the others.
struct Entry {
  Kind kind = Kind::Free;
  bool stock = false;
  PenData pen;
  BrushData brush;
  FontData font;
  DeviceContext dc;
};

// Slot 0 stays empty so that handle 0 means "none". Entries are held by
// pointer so that the data pointers handed out survive the table growing.
class Table {
 public:
  // The order fixes the stock handles: white brush 1, null brush 2, black pen 3, system font 4.
  // The first object a program creates therefore gets 5.
  Table() {
    slots_.emplace_back();  // handle 0
    white_brush_ = add(Kind::Brush, true);
    slot(white_brush_)->brush = BrushData{false, 0xFFFFFF};
    null_brush_ = add(Kind::Brush, true);
    slot(null_brush_)->brush = BrushData{true, 0};
    black_pen_ = add(Kind::Pen, true);
    slot(black_pen_)->pen = PenData{PenStyle::Solid, 1, 0x000000};
    system_font_ = add(Kind::Font, true);
    FontData& f = slot(system_font_)->font;
    f.face = "System";
    // Points into the entry's own string, so `face` must be set first and not changed afterwards
    // without renewing this pointer.
    f.request.face = f.face.c_str();
    f.request.height = 0;  // the system font's own size
    f.system = true;
  }

  // 0 when every handle is in use. The lowest free handle is handed out
  // first, so that handles stay small and predictable.
  Handle add(Kind kind, bool stock = false) {
    Handle h = 0;
    if (!free_.empty()) {
      h = free_.top();
      free_.pop();
    } else {
      // The size is also the next new handle: at 65535 slots, handle 65535 is still given out; at
      // 65536 the table is full and the answer is 0.
      if (slots_.size() > kMaxHandle) return 0;
      h = static_cast<Handle>(slots_.size());
      slots_.emplace_back();
    }
    // A fresh entry each time, so a reused handle inherits nothing from the object that had it
    // before.
    slots_[h] = std::make_unique<Entry>();
    slots_[h]->kind = kind;
    slots_[h]->stock = stock;
    if (kind == Kind::Dc) open_dcs_.push_back(h);
    return h;
  }

  // Checks neither stock nor selection; delete_object does that before calling. A device context
  // must also leave open_dcs_, because selected() follows every handle in that list without a null
  // check.
  void remove(Handle h) {
    if (h == 0 || h >= slots_.size() || !slots_[h]) return;
    if (slots_[h]->kind == Kind::Dc)
      open_dcs_.erase(std::find(open_dcs_.begin(), open_dcs_.end(), h));
    slots_[h].reset();
    free_.push(h);
  }

  // Null for handle 0, for a freed handle and for one beyond the table.
  Entry* slot(Handle h) { return h < slots_.size() ? slots_[h].get() : nullptr; }

  Entry* of_kind(Handle h, Kind kind) {
    Entry* e = slot(h);
    return e && e->kind == kind ? e : nullptr;
  }

  // Whether some open device context has `h` selected.
  bool selected(Handle h) const {
    for (Handle d : open_dcs_) {
      const DeviceContext& dc = slots_[d]->dc;
      if (dc.pen == h || dc.brush == h || dc.font == h) return true;
    }
    return false;
  }

  Handle white_brush_ = 0;
  Handle null_brush_ = 0;
  Handle black_pen_ = 0;
  Handle system_font_ = 0;

 private:
  static constexpr std::size_t kMaxHandle = 0xFFFF;
  std::vector<std::unique_ptr<Entry>> slots_;
  std::priority_queue<Handle, std::vector<Handle>, std::greater<Handle>> free_;
  std::vector<Handle> open_dcs_;
};

Table& table() {
  static Table t;
  return t;
}

// The data of the object `h` names, when it is an object of that kind.
template <typename Data>
Data* data_of(Handle h, Kind kind, Data Entry::*member) {
  // The pointer leads into the table's entry and is good only until that object is deleted or its
  // context closed.
  Entry* e = table().of_kind(h, kind);
  return e ? &(e->*member) : nullptr;
}

}  // namespace

Handle stock_object(Stock which) {
  Table& t = table();
  Handle h = 0;
  switch (which) {
    case Stock::WhiteBrush:
      h = t.white_brush_;
      break;
    case Stock::NullBrush:
      h = t.null_brush_;
      break;
    case Stock::BlackPen:
      h = t.black_pen_;
      break;
    case Stock::SystemFont:
      h = t.system_font_;
      break;
  }
  trace_call("stock_object", which);
  return h;
}

Handle create_pen(PenStyle style, int width, Colour colour) {
  colour = rgb(colour);
  trace_call("create_pen", style, width, ColourArg{colour});
  Handle h = table().add(Kind::Pen);
  if (h != 0) table().slot(h)->pen = PenData{style, width, colour};
  return h;
}

Handle create_solid_brush(Colour colour) {
  colour = rgb(colour);
  trace_call("create_solid_brush", ColourArg{colour});
  Handle h = table().add(Kind::Brush);
  if (h != 0) table().slot(h)->brush = BrushData{false, colour};
  return h;
}

Handle create_font(const FontRequest& request) {
  // A null face name is treated as an empty one, both in the trace and in the stored font.
  const char* face = request.face ? request.face : "";
  const FontRequest& r = request;
  trace_call("create_font", r.height, r.width, r.escapement, r.orientation, r.weight, r.italic,
             r.underline, r.strike_out, r.charset, r.out_precision, r.clip_precision, r.quality,
             r.pitch_and_family, Quoted{face});
  Handle h = table().add(Kind::Font);
  if (h != 0) {
    FontData& f = table().slot(h)->font;
    f.request = request;
    f.face = face;
    // The copied request still points at the caller's string; from here on it uses the font's own
    // copy, so the caller's may go away.
    f.request.face = f.face.c_str();
    f.system = false;
  }
  return h;
}

// The object's kind decides which place in the context it takes. The handle returned is the one it
// replaces, which callers need to put back before they can delete their own object; 0 means
// nothing was changed.
Handle select_object(Handle dc, Handle object) {
  trace_call("select_object", dc, object);
  Table& t = table();
  Entry* d = t.of_kind(dc, Kind::Dc);
  Entry* o = t.slot(object);
  if (!d || !o) return 0;
  Handle* place = nullptr;
  switch (o->kind) {
    case Kind::Pen:
      place = &d->dc.pen;
      break;
    case Kind::Brush:
      place = &d->dc.brush;
      break;
    case Kind::Font:
      place = &d->dc.font;
      break;
    default:
      return 0;
  }
  const Handle previous = *place;
  *place = object;
  return previous;
}

bool delete_object(Handle object) {
  trace_call("delete_object", object);
  Table& t = table();
  Entry* e = t.slot(object);
  // Example on a new table: context 5 is opened and pen 6 created. select_object(5, 6) returns 3,
  // the black pen, and deleting 6 now fails. After select_object(5, 3) it succeeds, and 6 is the
  // next handle given out.
  if (!e || e->stock || e->kind == Kind::Dc || t.selected(object)) return false;
  t.remove(object);
  return true;
}

PenData* pen_data(Handle h) { return data_of(h, Kind::Pen, &Entry::pen); }
BrushData* brush_data(Handle h) { return data_of(h, Kind::Brush, &Entry::brush); }
FontData* font_data(Handle h) { return data_of(h, Kind::Font, &Entry::font); }
DeviceContext* device_context(Handle h) { return data_of(h, Kind::Dc, &Entry::dc); }

// Starts with the stock pen, brush and font selected. The clip is cut to the surface, so it never
// reaches outside it; without a surface it is a default Rect.
Handle open_device_context(Surface* surface, const Rect& clip) {
  Table& t = table();
  Handle h = t.add(Kind::Dc);
  if (h == 0) return 0;
  DeviceContext& dc = t.slot(h)->dc;
  dc.surface = surface;
  dc.clip = surface ? intersect(clip, Rect{0, 0, surface->width, surface->height}) : Rect{};
  dc.pen = t.black_pen_;
  dc.brush = t.white_brush_;
  dc.font = t.system_font_;
  return h;
}

void close_device_context(Handle dc) {
  // The kind check makes a stale handle or one of a pen, brush or font do nothing. Objects
  // selected in the closed context can be deleted afterwards, unless another open one holds them.
  if (table().of_kind(dc, Kind::Dc)) table().remove(dc);
}

}  // namespace plat
