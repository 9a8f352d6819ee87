#pragma once
// When the window shows a scroll bar, and which positions it offers.
//
// In each direction separately: once the client area is more than one base cell
// smaller than the surface, the bar is shown with positions 0 to
// (cells of the surface - whole cells that fit in the client area) - 1, in whole
// cells; the view then starts that many cells into the surface.

namespace glidebox {

struct ScrollAxis {
  bool shown = false;
  int max_position = 0;  // 0 when not shown

  int Clamp(int position) const {
    if (!shown || position < 0) return 0;
    return position > max_position ? max_position : position;
  }
};

ScrollAxis ScrollAxisFor(int surface_cells, int cell_pixels, int client_pixels);

}  // namespace glidebox
