#pragma once
// The window's icon from PNG files laid out as in an icon theme folder
// (<size>x<size>/apps/<name>.png), each file read only when a size it serves
// is asked for, and then only once.
//
// On X11 Qt gives the window every size the icon lists as available, decoded
// and sent to the server; on Wayland Qt gives the window no icon at all (the
// desktop takes it from the desktop entry). So the icon lists only the sizes an
// X11 window manager or task bar draws a window's icon at, up to
// kLargestListedIconSize; a larger one asked for is still read from its file.

#include <QIcon>
#include <filesystem>
#include <string_view>

namespace glidebox {

inline constexpr int kLargestListedIconSize = 64;

// The icon of the files `theme`/<size>x<size>/apps/`name`.png that exist, for
// the sizes 16, 24, 32, 48, 64, 128 and 256, none of them read yet; a null
// icon when there is none. A pixmap is scaled down from the smallest file at
// least as large as asked, or is the largest file's when none is.
QIcon LazyThemeFolderIcon(const std::filesystem::path& theme, std::string_view name);

}  // namespace glidebox
