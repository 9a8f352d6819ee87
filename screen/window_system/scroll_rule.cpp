/*
 * Decides from pixel sizes whether one direction needs a scroll bar, and its last position in
 * cells.
 */
#include "screen/window_system/scroll_rule.h"

#include <algorithm>

namespace glidebox {

ScrollAxis ScrollAxisFor(int surface_cells, int cell_pixels, int client_pixels) {
  ScrollAxis axis;
  if (cell_pixels <= 0) return axis;
  const int surface_pixels = surface_cells * cell_pixels;
  if (surface_pixels - std::max(client_pixels, 0) <= cell_pixels) return axis;
  const int cells_that_fit = std::max(client_pixels, 0) / cell_pixels;
  axis.shown = true;
  // 20 cells of 32 in 500 pixels: 15 fit, giving 0 to 4.
  axis.max_position = std::max(surface_cells - cells_that_fit - 1, 0);
  return axis;
}

}  // namespace glidebox
