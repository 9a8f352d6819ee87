#include "screen/main_form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "errors/run_time_error.h"
#include "screen/colour_table.h"
#include "screen/disc.h"
#include "screen/keyboard_codes.h"
#include "screen/pixel_mapping.h"
#include "screen/text/cp932.h"
#include "screen/text_colour.h"

namespace glidebox {

namespace {

// Colour codes index the 16-entry table; anything else is refused with error 5.
bool CheckColour(int code) {
  if (code >= 0 && code < kColourCount) return true;
  RaiseError(error::kBadArgument);
  return false;
}

// The largest text cell accepted: glyph sizes beyond 16 bits make no sense to a
// font engine and would only ask for huge glyph bitmaps.
constexpr long long kMaxCellPixels = 32767;

// The cells of a text `width` x `height` pixels whose first cell's top-left
// corner is at (x, y), turned as DrawRotatedText turns it; a box beyond the
// surface's coordinates comes out empty or clipped later.
PixelRect TextCells(long long x, long long y, long long width, long long height, int quarter_turns) {
  long long left = x, top = y, right = x + width, bottom = y + height;
  switch (quarter_turns) {
    case 1: left = x, top = y - width, right = x + height, bottom = y; break;
    case 2: left = x - width, top = y - height, right = x, bottom = y; break;
    case 3: left = x - height, top = y, right = x, bottom = y + width; break;
    default: break;
  }
  constexpr long long kFar = 1LL << 29;  // far beyond every surface, and a width that fits an int
  left = std::clamp(left, -kFar, kFar);
  top = std::clamp(top, -kFar, kFar);
  right = std::clamp(right, -kFar, kFar);
  bottom = std::clamp(bottom, -kFar, kFar);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

}  // namespace

class MainForm::Impl {
 public:
  bool opened = false;
  bool handler_installed = false;
  std::function<void()> before_destroy;

  // The surface with the text layer drawn over it, and what it was made from.
  std::vector<std::uint32_t> composed;
  bool composed_valid = false;
  std::uint64_t composed_surface_revision = 0;
  std::uint64_t composed_layer_revision = 0;

  // Whether the text layer is blank, as of layer revision blank_revision.
  bool layer_blank = true;
  std::uint64_t blank_revision = 0;

  // The last few upright texts drawn, each with the surface's ticket for the
  // rectangle it painted.
  struct DrawnText {
    long long x = 0;
    long long y = 0;
    std::string text;
    int cell_width = 0;
    int cell_height = 0;
    std::uint32_t rgb = 0;
    std::uint64_t ticket = 0;
  };
  std::array<DrawnText, 4> drawn_texts;
  std::size_t next_drawn_text = 0;

  DrawnText* FindText(long long x, long long y, std::string_view text, int cell_width, int cell_height,
                      std::uint32_t rgb) {
    for (DrawnText& drawn : drawn_texts) {
      if (drawn.ticket != 0 && drawn.x == x && drawn.y == y && drawn.cell_width == cell_width &&
          drawn.cell_height == cell_height && drawn.rgb == rgb && drawn.text == text) {
        return &drawn;
      }
    }
    return nullptr;
  }
  DrawnText& NewText(long long x, long long y, std::string_view text, int cell_width, int cell_height,
                     std::uint32_t rgb) {
    DrawnText& drawn = drawn_texts[next_drawn_text];
    next_drawn_text = (next_drawn_text + 1) % drawn_texts.size();
    drawn.x = x;
    drawn.y = y;
    drawn.text.assign(text);
    drawn.cell_width = cell_width;
    drawn.cell_height = cell_height;
    drawn.rgb = rgb;
    drawn.ticket = 0;
    return drawn;
  }
};

MainForm::MainForm(WindowSystem& windows, TextRasteriser& text, FrameHooks& hooks, ScreenConfig config)
    : windows_(windows),
      text_(text),
      hooks_(hooks),
      config_(std::move(config)),
      surface_(kColumns * config_.cell_width, kRows * config_.cell_height),
      impl_(std::make_unique<Impl>()) {
  text_layer_.set_colour(TextLayerColour(foreground_));
  impl_->blank_revision = text_layer_.revision();
}

MainForm::~MainForm() {
  // The window system keeps a pointer to this picture source while the window exists.
  if (exists_ && windows_.MainWindowExists()) windows_.DestroyMainWindow();
  if (impl_->handler_installed) windows_.SetSentMessageHandler({});
}

// --- the window ---

bool MainForm::Open(ShowState show) {
  if (Exists()) return true;
  WindowSpec window_spec;
  window_spec.title = config_.base_name;
  window_spec.client_width = surface_.width();
  window_spec.client_height = surface_.height();
  window_spec.cell_width = config_.cell_width;
  window_spec.cell_height = config_.cell_height;
  window_spec.show = show;
  if (!windows_.CreateMainWindow(window_spec, *this)) return false;
  exists_ = true;
  impl_->opened = true;
  // A log-off query that the platform sends synchronously goes through the
  // window procedure like every other message.
  windows_.SetSentMessageHandler([this](const Message& message) { Dispatch(message); });
  impl_->handler_installed = true;
  return true;
}

bool MainForm::Exists() const { return exists_ && windows_.MainWindowExists(); }

bool MainForm::WindowGone() const { return impl_->opened && !Exists(); }

void MainForm::NeedWindow() {
  if (WindowGone()) hooks_.EndProgram();
}

void MainForm::SetBeforeDestroy(std::function<void()> notice) { impl_->before_destroy = std::move(notice); }

void MainForm::Destroy() {
  if (!exists_) return;
  if (impl_->before_destroy) impl_->before_destroy();
  exists_ = false;
  // The key queue goes with the window: nothing typed before can satisfy a wait.
  key_queue_.Clear();
  if (windows_.MainWindowExists()) windows_.DestroyMainWindow();
  windows_.PostQuit();
}

void MainForm::Show(const PixelRect& changed) {
  if (!changed.Empty() && Exists()) windows_.Invalidate(changed);
}

void MainForm::ShowWhole() { Show({0, 0, surface_.width(), surface_.height()}); }

void MainForm::SyncTextCursor() {
  if (Exists() && text_layer_.cursor_visible()) {
    windows_.SetTextCursor(true, text_layer_.cursor_column(), text_layer_.cursor_row());
  }
}

std::string BoxCaptionFor(const std::string& base_name) {
  const std::optional<std::string> name = Utf8ToCp932(base_name);
  return (name ? *name : base_name) + ".EXE";
}

std::string MainForm::BoxCaption() const { return BoxCaptionFor(config_.base_name); }

// --- drawing ---

void MainForm::SetColours(int foreground, int background) {
  NeedWindow();
  if (!CheckColour(foreground) || !CheckColour(background)) return;
  foreground_ = foreground;
  background_ = background;
  // Takes effect at the next repaint and for everything written from now on.
  text_layer_.set_colour(TextLayerColour(foreground_));
}

void MainForm::ClearScreen() {
  NeedWindow();
  text_layer_.Clear();
  text_boxes_.clear();
  surface_.FillAll(kColourTable[background_]);
  ShowWhole();
  SyncTextCursor();
}

void MainForm::FillBox(float x1, float y1, float x2, float y2, int colour, int fill_colour) {
  NeedWindow();
  if (!CheckColour(colour) || !CheckColour(fill_colour)) return;
  const auto px1 = MapToPixel(x1);
  if (!px1) return;
  const auto py1 = MapToPixel(y1);
  if (!py1) return;
  const auto px2 = MapToPixel(x2);
  if (!px2) return;
  const auto py2 = MapToPixel(y2);
  if (!py2) return;

  // Both corners belong to the box, whichever order they come in.
  const long long left = std::min(*px1, *px2);
  const long long right = std::max(*px1, *px2);
  const long long top = std::min(*py1, *py2);
  const long long bottom = std::max(*py1, *py2);

  PixelRect changed = surface_.FillInclusive(left, top, right, bottom, kColourTable[fill_colour]);
  if (colour != fill_colour) {
    const std::uint32_t border = kColourTable[colour];
    changed = BoundingBox(changed, surface_.FillInclusive(left, top, right, top, border));
    changed = BoundingBox(changed, surface_.FillInclusive(left, bottom, right, bottom, border));
    changed = BoundingBox(changed, surface_.FillInclusive(left, top, left, bottom, border));
    changed = BoundingBox(changed, surface_.FillInclusive(right, top, right, bottom, border));
  }
  Show(changed);
}

void MainForm::DrawText(float x, float y, std::string_view cp932, int scale_x, int scale_y, int colour,
                        float rotation) {
  NeedWindow();
  if (!CheckColour(colour)) return;
  // Whole quarter turns, 0 to less than 4.
  if (!(rotation >= 0.0f && rotation < 4.0f)) {
    RaiseError(error::kBadArgument);
    return;
  }
  const long long cell_width = static_cast<long long>(scale_x) * config_.cell_width;
  const long long cell_height = static_cast<long long>(scale_y) * config_.cell_height;
  if (scale_x < 1 || scale_y < 1 || cell_width > kMaxCellPixels || cell_height > kMaxCellPixels) {
    RaiseError(error::kBadArgument);
    return;
  }
  const auto px = MapToPixel(x);
  if (!px) return;
  const auto py = MapToPixel(y);
  if (!py) return;
  if (cp932.empty() || cell_width < 1 || cell_height < 1) return;

  const std::uint32_t rgb = kColourTable[colour];
  const int quarter_turns = static_cast<int>(rotation);
  NoteTextBox(TextCells(*px, *py, static_cast<long long>(cp932.size()) * cell_width, cell_height, quarter_turns));
  // Drawn again where nothing has touched it since, a text paints the very
  // pixels it painted before: nothing changes.
  Impl::DrawnText* drawn = nullptr;
  if (quarter_turns == 0) {
    drawn = impl_->FindText(*px, *py, cp932, static_cast<int>(cell_width), static_cast<int>(cell_height), rgb);
    if (drawn != nullptr && surface_.Untouched(drawn->ticket)) return;
  }
  PixelRect changed;
  try {
    if (quarter_turns == 0) {
      changed = surface_.Paint([&](std::uint32_t* pixels, int width, int height) {
        return text_.Draw(pixels, width, height, *px, *py, cp932, static_cast<int>(cell_width),
                          static_cast<int>(cell_height), rgb);
      });
      if (drawn == nullptr) {
        drawn = &impl_->NewText(*px, *py, cp932, static_cast<int>(cell_width), static_cast<int>(cell_height), rgb);
      }
      drawn->ticket = surface_.Watch(changed);
    } else {
      changed = DrawRotatedText(*px, *py, cp932, static_cast<int>(cell_width), static_cast<int>(cell_height), rgb,
                                quarter_turns);
    }
  } catch (const std::bad_alloc&) {
    // No memory for the glyphs: the characters painted so far reach the screen
    // too, so that it keeps showing the surface; the rest of the text is refused.
    ShowWhole();
    RaiseError(error::kOutOfMemory);
    return;
  }
  Show(changed);
}

void MainForm::NoteTextBox(const PixelRect& box) {
  const PixelRect clipped = Intersection(box, PixelRect{0, 0, surface_.width(), surface_.height()});
  if (clipped.Empty()) return;
  for (const PixelRect& known : text_boxes_) {
    if (known.x == clipped.x && known.y == clipped.y && known.width == clipped.width &&
        known.height == clipped.height) {
      return;
    }
  }
  if (text_boxes_.size() < kMaxTextBoxes) {
    text_boxes_.push_back(clipped);
    return;
  }
  PixelRect all = clipped;
  for (const PixelRect& known : text_boxes_) all = BoundingBox(all, known);
  text_boxes_.assign(1, all);
}

// The text turned counter-clockwise by 90 degrees per quarter turn about the
// top-left corner of its first cell: one turn makes it run upwards from there.
// Only the part that lands on the surface is rasterised.
PixelRect MainForm::DrawRotatedText(long long x, long long y, std::string_view cp932, int cell_width, int cell_height,
                                    std::uint32_t rgb, int quarter_turns) {
  const long long text_width = static_cast<long long>(cp932.size()) * cell_width;
  const long long text_height = cell_height;

  // Pixel (i, j) of the upright text lands on the surface pixel To(i, j).
  auto to = [&](long long i, long long j) -> std::pair<long long, long long> {
    switch (quarter_turns) {
      case 1: return {x + j, y - 1 - i};
      case 2: return {x - 1 - i, y - 1 - j};
      default: return {x - 1 - j, y + i};
    }
  };
  auto from = [&](long long sx, long long sy) -> std::pair<long long, long long> {
    switch (quarter_turns) {
      case 1: return {y - 1 - sy, sx - x};
      case 2: return {x - 1 - sx, y - 1 - sy};
      default: return {sy - y, x - 1 - sx};
    }
  };

  // Where the turned text lies, clipped to the surface.
  const auto [ax, ay] = to(0, 0);
  const auto [bx, by] = to(text_width - 1, text_height - 1);
  const long long left = std::max(std::min(ax, bx), 0LL);
  const long long top = std::max(std::min(ay, by), 0LL);
  const long long right = std::min(std::max(ax, bx), static_cast<long long>(surface_.width()) - 1);
  const long long bottom = std::min(std::max(ay, by), static_cast<long long>(surface_.height()) - 1);
  if (left > right || top > bottom) return {};

  // The part of the upright text that lands there.
  const auto [ci, cj] = from(left, top);
  const auto [di, dj] = from(right, bottom);
  const long long i0 = std::min(ci, di);
  const long long j0 = std::min(cj, dj);
  const int span_i = static_cast<int>(std::max(ci, di) - i0 + 1);
  const int span_j = static_cast<int>(std::max(cj, dj) - j0 + 1);

  // 0 marks an untouched pixel: every colour the rasteriser paints is opaque.
  std::vector<std::uint32_t> upright(static_cast<std::size_t>(span_i) * static_cast<std::size_t>(span_j), 0);
  text_.Draw(upright.data(), span_i, span_j, -i0, -j0, cp932, cell_width, cell_height, rgb);

  std::uint32_t* pixels = surface_.data();
  for (int j = 0; j < span_j; ++j) {
    for (int i = 0; i < span_i; ++i) {
      const std::uint32_t painted = upright[static_cast<std::size_t>(j) * span_i + i];
      if (painted == 0) continue;
      const auto [sx, sy] = to(i0 + i, j0 + j);
      pixels[static_cast<std::size_t>(sy) * surface_.width() + sx] = painted;
    }
  }
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left + 1),
          static_cast<int>(bottom - top + 1)};
}

void MainForm::DrawCircle(float x, float y, float radius, int colour) {
  NeedWindow();
  if (!CheckColour(colour)) return;
  const auto cx = MapToPixel(x);
  if (!cx) return;
  const auto cy = MapToPixel(y);
  if (!cy) return;
  const auto r = MapToPixel(radius);
  if (!r) return;
  if (*r < 0) {
    RaiseError(error::kBadArgument);
    return;
  }

  const std::uint32_t rgb = kColourTable[colour];
  const long long first_row = std::max(static_cast<long long>(*cy) - *r, 0LL);
  const long long last_row = std::min(static_cast<long long>(*cy) + *r, static_cast<long long>(surface_.height()) - 1);
  // Row by row straight into the pixels: the surface hears of the disc once.
  const PixelRect changed = surface_.Paint([&](std::uint32_t* pixels, int width, int /*height*/) {
    PixelRect painted;
    for (long long row = first_row; row <= last_row; ++row) {
      const auto half = DiscHalfWidth(*r, row - *cy);
      if (!half) continue;
      const long long left = std::max(static_cast<long long>(*cx) - *half, 0LL);
      const long long right = std::min(static_cast<long long>(*cx) + *half, static_cast<long long>(width) - 1);
      if (left > right) continue;
      std::uint32_t* line = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
      std::fill(line + left, line + right + 1, rgb);
      painted = BoundingBox(
          painted, PixelRect{static_cast<int>(left), static_cast<int>(row), static_cast<int>(right - left + 1), 1});
    }
    return painted;
  });
  Show(changed);
}

int MainForm::PointColour(int window, std::uint16_t x, std::uint16_t y, int mode) {
  // This program has one window, number 0; no other number names one.
  if (window != 0) {
    RaiseError(error::kNoWindow);
    return 0;
  }
  NeedWindow();
  if (mode != 0 && mode != 1) {
    RaiseError(error::kBadArgument);
    return 0;
  }
  if (!surface_.Contains(x, y)) return 0;

  const std::uint32_t rgb = surface_.At(x, y);
  int code = -1;
  for (int c = 0; c < kColourCount; ++c) {
    if (kColourTable[c] == rgb) {
      code = c;
      break;
    }
  }
  if (code == background_) return 0;
  if (mode == 0) return -1;
  return code;
}

// --- keyboard and time ---

bool MainForm::WaitForKeyCode() {
  for (;;) {
    if (WindowGone()) return false;
    if (!key_queue_.Empty()) return true;
    if (!Exists()) return false;  // never opened: nothing can fill the queue
    if (!windows_.PeekMessage(false)) {
      windows_.WaitMessage();
      continue;
    }
    const std::optional<Message> message = windows_.TakeMessage(false);
    if (!message) continue;
    if (message->kind == MessageKind::kQuit) hooks_.EndProgram();
    Dispatch(*message);
  }
}

std::string MainForm::WaitKeys(std::int64_t count) {
  if (count < 0 || count > std::numeric_limits<std::int32_t>::max()) {
    RaiseError(error::kBadArgument);
    return {};
  }
  std::string text;
  for (std::int64_t taken = 0; taken < count; ++taken) {
    if (!WaitForKeyCode()) hooks_.EndProgram();
    text.push_back(CharacterRead(key_queue_.Pop().value_or(0)));
  }
  return text;
}

std::string MainForm::PollKey() {
  NeedWindow();
  const std::optional<std::uint8_t> code = key_queue_.Pop();
  if (!code || *code == 0) return {};
  return std::string(1, CharacterRead(*code));
}

char MainForm::CharacterRead(std::uint8_t code) {
  if (code == key_code::kInterrupt) hooks_.TakeInterrupt();
  return static_cast<char>(code == key_code::kDelete ? key_code::kDeleteCharacter : code);
}

void MainForm::Pause(std::int64_t units) {
  if (units < 0 || units > 65535) {
    RaiseError(error::kBadArgument);
    return;
  }
  // A pause of no length sleeps not at all, but it is still the moment
  // between two steps where the window may catch up with the picture.
  windows_.Sleep(static_cast<int>(units * 10));
}

// --- message box ---

int MainForm::MessageDialog(int form, std::string_view caption, std::string_view text, int button_set, int icon_code) {
  // Form 0 is this form; no other number names a form in this program.
  if (form != 0) {
    RaiseError(error::kNotAWindow);
    return 0;
  }
  NeedWindow();
  if (button_set < 0 || button_set > 5 || icon_code < 0 || icon_code > 4) {
    RaiseError(error::kBadArgument);
    return 0;
  }
  MessageBoxRequest request;
  try {
    request.caption = caption;
    request.text = text;
  } catch (const std::bad_alloc&) {
    RaiseError(error::kOutOfMemory);
    return 0;
  }
  request.buttons = static_cast<ButtonSet>(button_set);
  request.icon = static_cast<BoxIcon>(icon_code);
  request.owned_by_main_window = Exists();
  const std::optional<BoxAnswer> answer = windows_.ShowMessageBox(request);
  return answer ? static_cast<int>(*answer) : 0;
}

// --- the window procedure ---

void MainForm::Enqueue(std::uint8_t code) {
  if (!key_queue_.Push(code)) windows_.Beep();
}

void MainForm::Dispatch(const Message& message) {
  switch (message.kind) {
    case MessageKind::kKeyDown:
      if (message.key == VirtualKey::kShift) key_queue_.set_shift_held(true);
      if (const auto code = KeyDownCode(message.key, key_queue_.shift_held())) Enqueue(*code);
      break;
    case MessageKind::kKeyUp:
      if (message.key == VirtualKey::kShift) key_queue_.set_shift_held(false);
      break;
    case MessageKind::kChar:
      Enqueue(message.character);
      // The interrupt is marked even when the queue had no room for its code.
      if (message.character == key_code::kInterrupt) hooks_.MarkInterrupt();
      break;
    case MessageKind::kClose: {
      if (!Exists()) break;
      if (message.close_flag != 0 || hooks_.CloseWithoutAsking()) {
        Destroy();
        break;
      }
      const short cancel = hooks_.QueryClose(0);
      if (cancel == 0) Destroy();
      break;
    }
    case MessageKind::kQueryEndSession: {
      // Agreeing leaves the window and the game as they are: the session's end
      // comes as a message of its own.
      const bool agree = !Exists() || hooks_.CloseWithoutAsking() || hooks_.QueryClose(2) == 0;
      windows_.AnswerEndSession(agree);
      break;
    }
    case MessageKind::kEndSession:
      // The session ends whatever the game would say: the player answered the
      // query already, or the desktop asked nobody. The program ends in order.
      Destroy();
      break;
    case MessageKind::kCopyText: CopyText(); break;
    case MessageKind::kCopyPicture: CopyPicture(); break;
    case MessageKind::kQuit: break;  // the message loops act on it
  }
}

// --- text layer ---

void MainForm::WriteText(std::string_view cp932) {
  text_layer_.Write(cp932);
  ShowWhole();
  SyncTextCursor();
}

void MainForm::SetTextCursorVisible(bool visible) {
  text_layer_.set_cursor_visible(visible);
  if (Exists()) windows_.SetTextCursor(visible, text_layer_.cursor_column(), text_layer_.cursor_row());
}

void MainForm::Repaint() { ShowWhole(); }

// --- the picture ---

const std::uint32_t* MainForm::Pixels() {
  Impl& impl = *impl_;
  if (impl.blank_revision != text_layer_.revision()) {
    impl.layer_blank = text_layer_.IsBlank();
    impl.blank_revision = text_layer_.revision();
  }
  const DrawingSurface& surface = surface_;
  if (impl.layer_blank) return surface.data();

  if (impl.composed_valid && impl.composed_surface_revision == surface.revision() &&
      impl.composed_layer_revision == text_layer_.revision()) {
    return impl.composed.data();
  }
  impl.composed.assign(surface.data(), surface.data() + static_cast<std::size_t>(surface.width()) * surface.height());
  // Each run of non-blank cells is drawn at one base cell per character.
  for (int row = 0; row < TextLayer::kRows; ++row) {
    const std::string_view cells = text_layer_.Row(row);
    std::size_t column = 0;
    while (column < cells.size()) {
      if (cells[column] == ' ') {
        ++column;
        continue;
      }
      std::size_t end = cells.find(' ', column);
      if (end == std::string_view::npos) end = cells.size();
      text_.Draw(impl.composed.data(), surface.width(), surface.height(),
                 static_cast<long long>(column) * config_.cell_width, static_cast<long long>(row) * config_.cell_height,
                 cells.substr(column, end - column), config_.cell_width, config_.cell_height, text_layer_.colour());
      column = end;
    }
  }
  impl.composed_valid = true;
  impl.composed_surface_revision = surface.revision();
  impl.composed_layer_revision = text_layer_.revision();
  return impl.composed.data();
}

}  // namespace glidebox
