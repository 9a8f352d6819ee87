#pragma once
// Which scroll bars the window shows for a given size of its inside.
//
// A shown bar takes room from the view, which may make the other direction
// too short in turn; the layout settles that the way a desktop window does,
// by applying the scroll bar rule to the view that is left beside the bars.

#include "screen/window_system/scroll_rule.h"

namespace glidebox {

struct ScrollLayout {
  ScrollAxis horizontal;
  ScrollAxis vertical;
  int view_width = 0;  // the view's size beside the shown bars, in pixels
  int view_height = 0;
};

// `inside_*`: the window's inside (view and bars together); `vertical_bar_width`
// and `horizontal_bar_height`: the room a shown bar takes. All in picture pixels.
ScrollLayout LayOutScrollBars(int surface_columns, int surface_rows, int cell_width, int cell_height, int inside_width,
                              int inside_height, int vertical_bar_width, int horizontal_bar_height);

}  // namespace glidebox
