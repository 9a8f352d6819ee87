#pragma once
// The game's one window: its retained drawing surface, colour state, text layer
// and key queue, the screen, keyboard, pause and message-box operations that the
// game calls, and the window procedure that turns window messages into queue codes
// and close requests.
//
// Operations report failure only through RaiseError (errors/run_time_error.h); when
// the error is ignored they return without drawing or with a neutral result.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/drawing_surface.h"
#include "screen/frame_hooks.h"
#include "screen/key_queue.h"
#include "screen/text_layer.h"
#include "screen/text/text_rasteriser.h"
#include "screen/window_system/window_system.h"

namespace glidebox {

struct ScreenConfig {
  int cell_width = 8;  // the base cell
  int cell_height = 16;
  std::string base_name = "glidebox";  // the program's name: window title, box captions
};

// The caption of the program's own message boxes: the program's name (UTF-8)
// followed by ".EXE", in code page 932. A name that code page 932 cannot hold is
// kept as it is.
std::string BoxCaptionFor(const std::string& base_name);

class MainForm : public PictureSource {
 public:
  static constexpr int kColumns = 80;  // the surface is 80 x 24 base cells
  static constexpr int kRows = 24;

  MainForm(WindowSystem& windows, TextRasteriser& text, FrameHooks& hooks, ScreenConfig config = {});
  ~MainForm() override;

  // Creates and shows the window over the (black) surface; false when it cannot be made.
  bool Open(ShowState show);
  bool Exists() const;
  // Destroys the window and posts the quit message.
  void Destroy();
  // Called once, right before the window is destroyed (a last look at the form).
  void SetBeforeDestroy(std::function<void()> notice);

  // --- drawing (clipped to the surface, on the screen and in the surface) ---
  void SetColours(int foreground, int background);
  void ClearScreen();
  void FillBox(float x1, float y1, float x2, float y2, int colour, int fill_colour);
  // rotation: 0 to less than 4 quarter turns; the whole turns count, each one
  // turning the text 90 degrees counter-clockwise about the top-left corner of
  // its first cell. scale_x and scale_y from 1 up, cells of at most 32767 pixels.
  void DrawText(float x, float y, std::string_view cp932, int scale_x, int scale_y, int colour, float rotation = 0);
  // The filled disc of whole-pixel radius (see screen/disc.h) around the centre pixel.
  void DrawCircle(float x, float y, float radius, int colour);
  // window 0 is this form (any other number: error 1000, no such window); x, y
  // as unsigned 16-bit; mode 1 colour code, mode 0 background test.
  int PointColour(int window, std::uint16_t x, std::uint16_t y, int mode);

  // --- keyboard and time ---
  std::string WaitKeys(std::int64_t count);
  std::string PollKey();
  void Pause(std::int64_t units);  // units of 10 ms, 0 to 65535
  // Handles messages until a code waits in the key queue; false when the window went away.
  bool WaitForKeyCode();

  // --- message box ---
  // form 0 is this form (any other number: error 1002, names no form). Returns
  // the answer code (0 when the box failed to open).
  int MessageDialog(int form, std::string_view caption, std::string_view text, int button_set, int icon_code);

  // --- the window procedure ---
  void Dispatch(const Message& message);

  // --- text layer (the frame's reports and prompts) ---
  void WriteText(std::string_view cp932);
  void SetTextCursorVisible(bool visible);
  // The picture is shown as drawn (a repaint of the whole client area).
  void Repaint();

  // --- state ---
  WindowSystem& windows() { return windows_; }
  const DrawingSurface& surface() const { return surface_; }
  DrawingSurface& surface() { return surface_; }
  const TextLayer& text_layer() const { return text_layer_; }
  // Where texts were drawn into the surface since the last ClearScreen: each
  // text's whole cells (not only its ink), clipped to the surface. What lies
  // outside them is the same whatever font draws the texts. A handful at most;
  // beyond kMaxTextBoxes they are kept as one box around them all.
  static constexpr std::size_t kMaxTextBoxes = 16;
  const std::vector<PixelRect>& text_boxes() const { return text_boxes_; }
  KeyQueue& key_queue() { return key_queue_; }
  const KeyQueue& key_queue() const { return key_queue_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  const ScreenConfig& config() const { return config_; }
  // "glidebox.EXE" in code page 932: the caption of the program's own message boxes.
  std::string BoxCaption() const;

  // PictureSource: the surface with the text layer drawn over it.
  int Width() const override { return surface_.width(); }
  int Height() const override { return surface_.height(); }
  const std::uint32_t* Pixels() override;

 private:
  class Impl;
  // Opened once and destroyed since (or lost by the window system).
  bool WindowGone() const;
  // Operations that need the window end the program once it is gone.
  void NeedWindow();
  // Puts a changed part of the picture on the screen.
  void Show(const PixelRect& changed);
  void ShowWhole();
  void SyncTextCursor();
  void Enqueue(std::uint8_t code);
  // The character that a code taken out of the key queue reads as (Delete's 4 as
  // 127). The interrupt key's 3 is never read: taking it takes the interrupt.
  char CharacterRead(std::uint8_t code);
  void CopyText();
  void CopyPicture();
  void ReportCopyFailure(ClipboardResult result);
  PixelRect DrawRotatedText(long long x, long long y, std::string_view cp932, int cell_width, int cell_height,
                            std::uint32_t rgb, int quarter_turns);
  void NoteTextBox(const PixelRect& box);

  WindowSystem& windows_;
  TextRasteriser& text_;
  FrameHooks& hooks_;
  ScreenConfig config_;
  DrawingSurface surface_;
  TextLayer text_layer_;
  KeyQueue key_queue_;
  std::vector<PixelRect> text_boxes_;
  int foreground_ = 7;
  int background_ = 0;
  bool exists_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glidebox
