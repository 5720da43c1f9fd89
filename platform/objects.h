// The table behind every handle the drawing side hands out: pens, brushes,
// fonts and device contexts. Stock objects live for the whole run and cannot
// be deleted; an object selected into an open device context cannot be
// deleted either.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/surface.h"

namespace plat {

struct PenData {
  PenStyle style = PenStyle::Solid;
  int width = 1;
  Colour colour = 0;
};

struct BrushData {
  bool hollow = false;  // the stock null brush: fills nothing
  Colour colour = 0;
};

struct FontData {
  FontRequest request;  // request.face points into `face`
  std::string face;
  bool system = false;  // the stock system font
};

struct DeviceContext {
  Surface* surface = nullptr;
  Rect clip;       // the painted area; nothing is drawn or read outside it
  Point position;  // the drawing position
  Handle pen = 0;
  Handle brush = 0;
  Handle font = 0;
  Colour text_colour = 0x000000;
  Colour background = 0xFFFFFF;  // opaque text cells
  unsigned align = 0;
};

// nullptr when the handle is not an object of that kind.
PenData* pen_data(Handle h);
BrushData* brush_data(Handle h);
FontData* font_data(Handle h);
DeviceContext* device_context(Handle h);

// A device context on `surface`, clipped to `clip`, with the default state and
// the stock black pen, white brush and system font selected.
Handle open_device_context(Surface* surface, const Rect& clip);
void close_device_context(Handle dc);

}  // namespace plat
