#include "screen/window_system/scroll_layout.h"

#include <algorithm>

namespace glidebox {

ScrollLayout LayOutScrollBars(int surface_columns, int surface_rows, int cell_width, int cell_height, int inside_width,
                              int inside_height, int vertical_bar_width, int horizontal_bar_height) {
  ScrollLayout layout;
  // Showing a bar only ever takes room away, so the bars shown can only grow
  // from one round to the next: two rounds settle it, a third confirms.
  for (int round = 0; round < 3; ++round) {
    layout.view_width = std::max(inside_width - (layout.vertical.shown ? vertical_bar_width : 0), 0);
    layout.view_height = std::max(inside_height - (layout.horizontal.shown ? horizontal_bar_height : 0), 0);
    const ScrollAxis horizontal = ScrollAxisFor(surface_columns, cell_width, layout.view_width);
    const ScrollAxis vertical = ScrollAxisFor(surface_rows, cell_height, layout.view_height);
    const bool settled = horizontal.shown == layout.horizontal.shown && vertical.shown == layout.vertical.shown;
    layout.horizontal = horizontal;
    layout.vertical = vertical;
    if (settled) break;
  }
  layout.view_width = std::max(inside_width - (layout.vertical.shown ? vertical_bar_width : 0), 0);
  layout.view_height = std::max(inside_height - (layout.horizontal.shown ? horizontal_bar_height : 0), 0);
  return layout;
}

}  // namespace glidebox
