#pragma once
// How large the backends that scale (Qt, Win32, the browser's page) show the
// picture on a dense display: every picture pixel as n x n device pixels, n the
// largest whole number that the display's density allows, so that the picture
// is never smoothed and no pixel is drawn wider than another.

namespace glidebox {

// n, at least 1, for a display of `device_pixel_ratio` device pixels per
// logical pixel (Qt's devicePixelRatio, the browser's window.devicePixelRatio,
// Windows' DPI over 96). A ratio a hair below a whole number, as a zoom may
// give, counts as that number.
int DevicePixelsPerPicturePixel(double device_pixel_ratio);

// The same scale in logical pixels, for the backends that size their windows in
// them (Qt, the page): n / device_pixel_ratio for a ratio above 0.
double LogicalPixelsPerPicturePixel(double device_pixel_ratio);

// n for a picture of `width` x `height` pixels that should fill a space of
// `logical_width` x `logical_height` logical pixels (a phone's screen): the
// largest whole number at which the whole picture fits, which may be more or
// less than the display's own n; at least 1, where the picture is scrolled.
int DevicePixelsPerPicturePixelToFit(int width, int height, double logical_width, double logical_height,
                                     double device_pixel_ratio);

// The whole picture pixels that `logical_pixels` of a window hold at that
// scale (`logical_per_picture`, as above); a hair short of a whole number, as
// the division may leave, counts as that number.
int PicturePixelsIn(double logical_pixels, double logical_per_picture);

}  // namespace glidebox
