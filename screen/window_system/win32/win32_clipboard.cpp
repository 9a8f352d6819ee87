// The copy commands' clipboard: CF_UNICODETEXT and CF_DIB.
#include <cstring>

#include "screen/window_system/win32/win32_text.h"
#include "screen/window_system/win32/win32_window_system.h"

namespace glidebox {
namespace {

// Puts `bytes` on the clipboard as `format`, replacing what it held.
ClipboardResult Put(HWND owner, UINT format, const void* bytes, std::size_t size) {
  // The clipboard requires movable global memory. The block is filled before the clipboard is
  // opened, so running out of memory leaves the old contents in place.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return ClipboardResult::kNoMemory;
  void* target = ::GlobalLock(memory);
  if (target == nullptr) {
    ::GlobalFree(memory);
    return ClipboardResult::kNoMemory;
  }
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(memory);
  if (!::OpenClipboard(owner)) {
    ::GlobalFree(memory);
    return ClipboardResult::kCannotOpen;
  }
  // Once SetClipboardData succeeds the system owns the block, and it must not be freed here. If
  // emptying fails, nothing is offered and the block stays ours.
  const bool ok = ::EmptyClipboard() && ::SetClipboardData(format, memory) != nullptr;
  ::CloseClipboard();
  if (!ok) {
    ::GlobalFree(memory);  // still ours: the clipboard did not take it
    return ClipboardResult::kSystemFailure;
  }
  return ClipboardResult::kOk;
}

}  // namespace

ClipboardResult Win32WindowSystem::SetClipboardText(const std::string& utf8) {
  std::wstring text = WideFromUtf8(utf8);
  // Nothing back from a text that was not empty means the conversion failed. An empty text is
  // allowed and copies just the terminator.
  if (text.empty() && !utf8.empty()) return ClipboardResult::kSystemFailure;
  // The terminator is made part of the text so that size() counts it: "ab" gives 3 units, 6 bytes.
  text.push_back(L'\0');
  return Put(window_, CF_UNICODETEXT, text.data(), text.size() * sizeof(wchar_t));
}

ClipboardResult Win32WindowSystem::SetClipboardPicture(const std::uint32_t* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return ClipboardResult::kSystemFailure;
  // A device-independent bitmap of 24-bit rows, bottom row first, each row padded to four bytes.
  const std::size_t row_bytes = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
  // With width 5, 15 bytes are padded to 16, so 3 rows take 48 bytes.
  const std::size_t image_bytes = row_bytes * static_cast<std::size_t>(height);
  std::string dib(sizeof(BITMAPINFOHEADER) + image_bytes, '\0');
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(image_bytes);
  std::memcpy(dib.data(), &header, sizeof header);
  for (int y = 0; y < height; ++y) {
    // A positive biHeight means bottom row first, so y = 0 reads the picture's last row.
    const std::uint32_t* from = pixels + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
    char* to = dib.data() + sizeof header + static_cast<std::size_t>(y) * row_bytes;
    for (int x = 0; x < width; ++x) {
      // The bytes go in the order blue, green, red: 0xFF102030 is stored as 30 20 10.
      to[3 * x] = static_cast<char>(from[x]);
      to[3 * x + 1] = static_cast<char>(from[x] >> 8);
      to[3 * x + 2] = static_cast<char>(from[x] >> 16);
    }
  }
  return Put(window_, CF_DIB, dib.data(), dib.size());
}

}  // namespace glidebox
