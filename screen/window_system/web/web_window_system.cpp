#include "screen/window_system/web/web_window_system.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_texts.h"
#include "screen/window_system/box_buttons.h"
#include "screen/window_system/scroll_rule.h"
#include "screen/window_system/whole_pixel_scale.h"
#include "screen/text/cp932.h"
#include "screen/window_system/web/dom_key_translation.h"

// The page's side: every call goes to the glideboxPage object of web_page.js.

// clang-format off
EM_JS(void, page_create_window, (const char* title, int width, int height, int cell_width, int cell_height), {
  glideboxPage.createWindow(UTF8ToString(title), width, height, cell_width, cell_height);
});
// The copy menu's texts (UTF-8, "&" before each command's key).
EM_JS(void, page_set_copy_menu, (const char* menu, const char* copy_text, const char* copy_picture), {
  glideboxPage.setCopyMenu(UTF8ToString(menu), UTF8ToString(copy_text), UTF8ToString(copy_picture));
});
EM_JS(void, page_destroy_window, (), { glideboxPage.destroyWindow(); });
// `boxes`: `count` rectangles x, y, width, height of the picture, whose pixels
// in `rgba` (the whole picture, `width` pixels a row) go onto the canvas.
EM_JS(void, page_present, (const std::uint8_t* rgba, int width, const int* boxes, int count), {
  glideboxPage.present(rgba, width, boxes, count);
});
EM_JS(void, page_set_text_cursor, (int visible, int column, int row), {
  glideboxPage.setTextCursor(visible != 0, column, row);
});
// The next event of the page as a malloc'ed string (see TakePageEvents), or 0.
EM_JS(char*, page_take_event, (), {
  const text = glideboxPage.takeEvent();
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const buffer = _malloc(size);
  stringToUTF8(text, buffer, size);
  return buffer;
});
EM_ASYNC_JS(void, page_wait_event, (), { await glideboxPage.nextEvent(); });
// Whether the copy menu is open, and the wait until it has closed.
EM_JS(int, page_menu_open, (), { return glideboxPage.menuOpen() ? 1 : 0; });
EM_ASYNC_JS(void, page_wait_menu_closed, (), { await glideboxPage.menuClosed(); });
EM_ASYNC_JS(void, page_sleep, (int milliseconds), { await glideboxPage.sleep(milliseconds); });
EM_JS(void, page_beep, (), { glideboxPage.beep(); });
// clang-format on
// `answers`: the BoxAnswer of each button, left to right; the first is the default one.
EM_ASYNC_JS(int, page_message_box,
            (const char* caption, const char* text, const std::uint8_t* answers, int count, int icon), {
              return await glideboxPage.messageBox(UTF8ToString(caption), UTF8ToString(text),
                                                   Array.from(HEAPU8.subarray(answers, answers + count)), icon);
            });
EM_ASYNC_JS(int, page_copy_text, (const char* text), { return await glideboxPage.copyText(UTF8ToString(text)); });
EM_ASYNC_JS(int, page_copy_picture, (const std::uint8_t* rgba, int width, int height),
            { return await glideboxPage.copyPicture(HEAPU8.slice(rgba, rgba + width * height * 4), width, height); });

// What the page asks of the platform-free rules, synchronously from its handlers.
extern "C" {

// Whether the game reads the key (flags: 1 Ctrl, 2 Shift, 4 Alt, 8 logo key).
EMSCRIPTEN_KEEPALIVE int glidebox_is_game_key(const char* code, const char* key, int flags) {
  // The same translation later makes the messages in TakePageEvents, so the keys whose browser
  // action is prevented agree with the keys the program receives. A press left to the browser
  // gives 0.
  const glidebox::DomKeyEvent event{code, key, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
  const std::optional<glidebox::DomTranslatedKey> translated = glidebox::TranslateDomKeyDown(event);
  return translated && translated->game_key ? 1 : 0;
}

// CSS pixels per picture pixel on a display of `device_pixel_ratio`, by the
// whole-pixel rule of every backend that scales.
EMSCRIPTEN_KEEPALIVE double glidebox_css_pixels_per_picture_pixel(double device_pixel_ratio) {
  return glidebox::LogicalPixelsPerPicturePixel(device_pixel_ratio);
}

// The same for a picture that should fill `css_width` x `css_height` (a phone's
// or a tablet's screen): the most whole device pixels each at which it fits.
EMSCRIPTEN_KEEPALIVE double glidebox_css_pixels_per_picture_pixel_to_fit(int width, int height, double css_width,
                                                                         double css_height, double device_pixel_ratio) {
  return glidebox::DevicePixelsPerPicturePixelToFit(width, height, css_width, css_height, device_pixel_ratio) /
         device_pixel_ratio;
}

// The whole picture pixels that `css_pixels` hold at that scale.
EMSCRIPTEN_KEEPALIVE int glidebox_picture_pixels_in(double css_pixels, double css_per_picture) {
  return glidebox::PicturePixelsIn(css_pixels, css_per_picture);
}

// The last scroll position of one direction, or -1 when it shows no scroll bar.
EMSCRIPTEN_KEEPALIVE int glidebox_scroll_max(int surface_cells, int cell_pixels, int client_pixels) {
  const glidebox::ScrollAxis axis = glidebox::ScrollAxisFor(surface_cells, cell_pixels, client_pixels);
  // A position is counted from 0, so -1 cannot be confused with a real last position.
  return axis.shown ? axis.max_position : -1;
}

}  // extern "C"

namespace glidebox {
namespace {

constexpr double kFrameMilliseconds = 1000.0 / 60;

// Splits at tabs and keeps empty fields, so there is one field more than there are tabs. Even an
// empty text gives one field, which lets the caller read fields[0] unchecked, and a key event
// without flags still has its fourth field.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = text.find('\t', start);
    fields.push_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Words 0xFFRRGGBB as the canvas takes them: bytes R, G, B, A.
void ToRgba(const std::uint32_t* from, std::uint8_t* to, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // For example 0xFF102030 becomes the bytes 10 20 30 FF; the casts drop the higher bits, and
    // alpha is written as opaque whatever the word holds.
    to[i * 4 + 0] = static_cast<std::uint8_t>(from[i] >> 16);
    to[i * 4 + 1] = static_cast<std::uint8_t>(from[i] >> 8);
    to[i * 4 + 2] = static_cast<std::uint8_t>(from[i]);
    to[i * 4 + 3] = 0xFF;
  }
}

}  // namespace

WebWindowSystem::WebWindowSystem() : presenter_(*this), last_yield_(emscripten_get_now()) {
  // The page puts a hand-over on the canvas at most once per animation frame.
  presenter_.PresentAtEveryRest();
}

bool WebWindowSystem::CreateMainWindow(const WindowSpec& window_spec, PictureSource& picture) {
  presenter_.Open(picture);
  const PictureSnapshot& shown = presenter_.shown();
  rgba_.assign(static_cast<std::size_t>(shown.width()) * static_cast<std::size_t>(shown.height()) * 4, 0);
  page_create_window(window_spec.title.c_str(), shown.width(), shown.height(), window_spec.cell_width,
                     window_spec.cell_height);
  page_set_copy_menu(Cp932ToUtf8(texts::kCopyMenu).c_str(), Cp932ToUtf8(texts::kCopyText).c_str(),
                     Cp932ToUtf8(texts::kCopyTextAndPicture).c_str());
  PutOnScreen(shown, {PixelRect{0, 0, shown.width(), shown.height()}}, true);
  return true;
}

void WebWindowSystem::DestroyMainWindow() {
  if (!presenter_.open()) return;
  presenter_.Close();
  // What the page still holds for the window goes with it too.
  TakePageEvents();
  queue_.KeepOnlyQuit();
  page_destroy_window();
}

void WebWindowSystem::Invalidate(const PixelRect& changed) { presenter_.Invalidate(changed); }

void WebWindowSystem::SetTextCursor(bool visible, int column, int row) { page_set_text_cursor(visible, column, row); }

// --- the presenter's primitives ---

PicturePresenter::Clock::time_point WebWindowSystem::Now() const { return PicturePresenter::Clock::now(); }

void WebWindowSystem::PutOnScreen(const PictureSnapshot& shown, const std::vector<PixelRect>& boxes, bool) {
  // Only the boxes are converted and put on the canvas: a step changes a few
  // narrow strips spread over the whole picture.
  std::vector<int> handed;
  handed.reserve(boxes.size() * 4);
  for (const PixelRect& box : boxes) {
    for (int y = box.y; y < box.y + box.height; ++y) {
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width()) + static_cast<std::size_t>(box.x);
      ToRgba(shown.pixels() + at, rgba_.data() + at * 4, static_cast<std::size_t>(box.width));
    }
    handed.insert(handed.end(), {box.x, box.y, box.width, box.height});
  }
  if (!handed.empty()) page_present(rgba_.data(), shown.width(), handed.data(), static_cast<int>(boxes.size()));
}

void WebWindowSystem::SleepUntil(PicturePresenter::Clock::time_point end) {
  // Even a pause whose time has passed gives the browser its turn.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - PicturePresenter::Clock::now()).count();
  page_sleep(static_cast<int>(std::max<decltype(left)>(left, 0)));
}

void WebWindowSystem::HandleEvents() {
  HoldWhileMenuOpen();
  TakePageEvents();
}

void WebWindowSystem::WaitForEvent(std::optional<PicturePresenter::Clock::time_point> deadline) {
  // Every rest presents here, so no wait has a deadline; one would wait for
  // its time rather than for an event.
  if (deadline) return SleepUntil(*deadline);
  page_wait_event();
}

void WebWindowSystem::YieldWhenDue() {
  const double now = emscripten_get_now();
  if (now - last_yield_ < kFrameMilliseconds) return;
  page_sleep(0);
  // The clock is read again because the suspended call itself takes time, and the next frame's
  // span counts from its end.
  last_yield_ = emscripten_get_now();
}

void WebWindowSystem::HoldWhileMenuOpen() {
  while (page_menu_open() != 0) page_wait_menu_closed();
}

// Page events, one a line of tab-separated fields:
//   down CODE KEY FLAGS | up CODE KEY FLAGS   (FLAGS: c Ctrl, s Shift, a Alt, m logo key)
//   close | copy-text | copy-picture
void WebWindowSystem::TakePageEvents() {
  while (char* raw = page_take_event()) {
    const std::unique_ptr<char, decltype(&std::free)> owned(raw, &std::free);
    const std::vector<std::string_view> fields = Fields(raw);
    const std::string_view kind = fields[0];
    if (kind == "close") {
      queue_.Post(Message{MessageKind::kClose});
    } else if (kind == "copy-text" || kind == "copy-picture") {
      queue_.Post(Message{kind == "copy-text" ? MessageKind::kCopyText : MessageKind::kCopyPicture});
    } else if ((kind == "down" || kind == "up") && fields.size() == 4) {
      DomKeyEvent event{fields[1], fields[2]};
      const std::string_view flags = fields[3];
      event.ctrl = flags.find('c') != std::string_view::npos;
      event.shift = flags.find('s') != std::string_view::npos;
      event.alt = flags.find('a') != std::string_view::npos;
      event.meta = flags.find('m') != std::string_view::npos;
      if (kind == "down") {
        const std::optional<DomTranslatedKey> key = TranslateDomKeyDown(event);
        if (!key) continue;
        held_.insert(key->key);
        queue_.Post(Message{MessageKind::kKeyDown, key->key});
        for (const char c : key->characters) {
          queue_.Post(Message{MessageKind::kChar, VirtualKey::kNone, static_cast<std::uint8_t>(c)});
        }
      } else if (const std::optional<VirtualKey> key = TranslateDomKeyUp(event)) {
        held_.erase(*key);
        queue_.Post(Message{MessageKind::kKeyUp, *key});
      }
    }
  }
}

std::optional<Message> WebWindowSystem::PeekMessage(bool keyboard_only) {
  HandleEvents();
  return queue_.Peek(keyboard_only);
}

std::optional<Message> WebWindowSystem::TakeMessage(bool keyboard_only) {
  HandleEvents();
  return queue_.Take(keyboard_only);
}

void WebWindowSystem::WaitMessage() {
  presenter_.WaitForMessage(queue_);
  last_yield_ = emscripten_get_now();
}

void WebWindowSystem::PostQuit() { queue_.Post(Message{MessageKind::kQuit}); }

// Sleep(0) comes between steps that have no pause: a rest, presented, and the
// browser's turn once a frame's time has passed since its last one.
void WebWindowSystem::Sleep(int milliseconds) {
  presenter_.Sleep(milliseconds);
  if (milliseconds <= 0) return YieldWhenDue();
  last_yield_ = emscripten_get_now();
}

void WebWindowSystem::Beep() { page_beep(); }

std::int64_t WebWindowSystem::NowMilliseconds() const { return static_cast<std::int64_t>(emscripten_get_now()); }

std::optional<BoxAnswer> WebWindowSystem::ShowMessageBox(const MessageBoxRequest& request) {
  presenter_.PresentBeforeBox();
  std::vector<std::uint8_t> answers;
  for (const BoxAnswer answer : BoxButtons(request.buttons)) answers.push_back(static_cast<std::uint8_t>(answer));
  const int answer = page_message_box(Cp932ToUtf8(request.caption).c_str(), Cp932ToUtf8(request.text).c_str(),
                                      answers.data(), static_cast<int>(answers.size()), static_cast<int>(request.icon));
  last_yield_ = emscripten_get_now();
  if (answer < 0) return std::nullopt;
  return static_cast<BoxAnswer>(answer);
}

ClipboardResult WebWindowSystem::SetClipboardText(const std::string& utf8) {
  return page_copy_text(utf8.c_str()) ? ClipboardResult::kOk : ClipboardResult::kCannotOpen;
}

ClipboardResult WebWindowSystem::SetClipboardPicture(const std::uint32_t* pixels, int width, int height) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // A buffer of its own: the copied picture may differ in size from the window's, and rgba_ must
  // keep matching the window.
  std::vector<std::uint8_t> rgba(count * 4);
  ToRgba(pixels, rgba.data(), count);
  return page_copy_picture(rgba.data(), width, height) ? ClipboardResult::kOk : ClipboardResult::kCannotOpen;
}

}  // namespace glidebox
