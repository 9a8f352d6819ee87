// Opening the window, the text layer on the screen, and the picture the window
// system shows: the surface with the text layer drawn over it.

#include <gtest/gtest.h>

#include <utility>

#include "screen/text_colour.h"
#include "tests/screen/form_fixture.h"

namespace glidebox::testing {
namespace {

TEST(MainFormOpen, CreatesTheWindowOverTheSurface) {
  ErrorRecorder errors;
  FakeWindowSystem windows;
  FakeTextRasteriser font;
  FakeHooks hooks;
  {
    // The form lives in an inner block and the fakes outside it, so the checks after the block see
    // what its destructor told the window system.
    MainForm form(windows, font, hooks, ScreenConfig{7, 13, "game"});
    EXPECT_FALSE(form.Exists());
    ASSERT_TRUE(form.Open(ShowState::kMinimised));
    EXPECT_TRUE(form.Exists());
    ASSERT_TRUE(windows.window_spec);
    EXPECT_EQ(windows.window_spec->title, "game");
    // The client area is 80 cells by 24: 80 * 7 = 560 and 24 * 13 = 312. Cells that are not square
    // would show a width and height that were swapped.
    EXPECT_EQ(windows.window_spec->client_width, 560);
    EXPECT_EQ(windows.window_spec->client_height, 312);
    EXPECT_EQ(windows.window_spec->cell_width, 7);
    EXPECT_EQ(windows.window_spec->cell_height, 13);
    EXPECT_EQ(windows.window_spec->show, ShowState::kMinimised);
    EXPECT_EQ(windows.picture, &form);
    EXPECT_EQ(form.BoxCaption(), "game.EXE");
  }
  // The form takes its window with it: the window system keeps no stale picture.
  EXPECT_EQ(windows.destroyed, 1);
  EXPECT_FALSE(windows.sent_handler);
}

// The program's name comes from its file name (UTF-8); the captions of its own
// boxes are code page 932, like every text they show.
TEST(MainFormOpen, BoxCaptionsGiveTheProgramsNameInCodePage932) {
  struct Case {
    const char* name;
    std::string caption;
  };
  // Only the name is converted, and ".EXE" is added to the result. In the second case six bytes of
  // UTF-8 become four of code page 932; in the third the bytes pass through unchanged, so a name
  // that cannot be converted still gives a caption.
  const Case cases[] = {
      {"game", "game.EXE"},
      {"\xe7\xb5\x82\xe4\xba\x86", "\x8f\x49\x97\xb9.EXE"},  // "終了"
      {"\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82.EXE"},          // no code page 932 form: kept as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder errors;
    FakeWindowSystem windows;
    FakeTextRasteriser font;
    FakeHooks hooks;
    MainForm form(windows, font, hooks, ScreenConfig{8, 16, c.name});
    ASSERT_TRUE(form.Open(ShowState::kNormal));
    EXPECT_EQ(windows.window_spec->title, c.name);  // the window system takes UTF-8
    EXPECT_EQ(form.BoxCaption(), c.caption);
    EXPECT_EQ(BoxCaptionFor(c.name), c.caption);

    // A clipboard that cannot be opened makes the copy command put up a box, so the caption is
    // also checked where it reaches the window system.
    windows.clipboard_result = ClipboardResult::kCannotOpen;
    form.Dispatch(Kind(MessageKind::kCopyText));
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].caption, c.caption);
  }
}

// A failed creation is told by the result of Open(), and the form must not claim a window
// afterwards.
TEST(MainFormOpen, AWindowThatCannotBeMade) {
  ErrorRecorder errors;
  FakeWindowSystem windows;
  windows.fail_creation = true;
  FakeTextRasteriser font;
  FakeHooks hooks;
  MainForm form(windows, font, hooks);
  EXPECT_FALSE(form.Open(ShowState::kNormal));
  EXPECT_FALSE(form.Exists());
}

using PictureTest = FormTest;

TEST_F(PictureTest, ABlankTextLayerShowsTheSurfaceItself) {
  // The pointers are compared, not the pixels: with no text the form hands out the surface's own
  // memory and composes nothing. The const form gives the read-only data(); asking a surface for
  // writable pixels counts as touching it.
  EXPECT_EQ(form.Pixels(), std::as_const(form).surface().data());
  EXPECT_EQ(form.Width(), kW);
  EXPECT_EQ(form.Height(), kH);
  EXPECT_TRUE(font.calls.empty());
}

TEST_F(PictureTest, TextIsDrawnOverTheSurfaceAtOneBaseCellPerCharacter) {
  form.FillBox(0, 0, 639, 383, colour::kGreen, colour::kGreen);
  form.WriteText("ab cd\r\n  \x82\xa0");
  const std::uint32_t* picture = form.Pixels();
  ASSERT_NE(picture, std::as_const(form).surface().data());

  // Runs of non-blank cells, in the text colour of foreground 7.
  ASSERT_EQ(font.calls.size(), 3u);
  // A blank cell ends a run. "ab" fills columns 0 and 1, so "cd" starts in column 3, at x = 3 * 8
  // = 24. In the second row two blanks come first, so the double-byte character starts at x = 2 *
  // 8 = 16, y = 1 * 16 = 16, and its two bytes stay together in one run.
  const std::pair<long long, long long> places[] = {{0, 0}, {24, 0}, {16, 16}};
  const char* const runs[] = {"ab", "cd", "\x82\xa0"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(font.calls[i].x, places[i].first);
    EXPECT_EQ(font.calls[i].y, places[i].second);
    EXPECT_EQ(font.calls[i].text, runs[i]);
    EXPECT_EQ(font.calls[i].cell_width, 8);
    EXPECT_EQ(font.calls[i].cell_height, 16);
    EXPECT_EQ(font.calls[i].rgb, TextLayerColour(7));
  }
  EXPECT_EQ(picture[5 * kW + 0], TextLayerColour(7));   // the mark of "a"
  EXPECT_EQ(picture[5 * kW + 3], Rgb(colour::kGreen));  // between strokes
  // The surface itself is left as it was.
  EXPECT_EQ(At(0, 5), Rgb(colour::kGreen));
  // A colour is read back from the surface, so the text shown over (0, 5) does not count.
  EXPECT_EQ(form.PointColour(0, 0, 5, 1), colour::kGreen);
}

TEST_F(PictureTest, ComposedAgainOnlyAfterAChange) {
  // The text stays one unbroken run until the screen is cleared ("x", then "xy"), so each
  // composition makes exactly one font call and the number of calls is the number of compositions.
  form.WriteText("x");
  form.Pixels();
  form.Pixels();
  EXPECT_EQ(font.calls.size(), 1u);

  // The box is far from the text, but any change of the surface makes the composed copy stale.
  form.FillBox(100, 100, 101, 101, 4, 4);  // the surface changed
  form.Pixels();
  EXPECT_EQ(font.calls.size(), 2u);

  form.WriteText("y");  // the layer changed
  const std::uint32_t* picture = form.Pixels();
  EXPECT_EQ(font.calls.size(), 3u);
  EXPECT_EQ(picture[0], TextLayerColour(7));

  // The colour belongs to the whole layer: nothing is written after this call, yet the text
  // already there changes.
  form.SetColours(2, 0);  // the text colour changed
  picture = form.Pixels();
  EXPECT_EQ(font.calls.size(), 4u);
  EXPECT_EQ(picture[0], TextLayerColour(2));

  // Clearing takes the text away too, so the form is back to handing out the surface's own memory.
  form.ClearScreen();
  EXPECT_EQ(form.Pixels(), std::as_const(form).surface().data());
}

TEST_F(PictureTest, WriteTextRepaintAndTheCursorReachTheScreen) {
  form.WriteText("abc");
  // Writing three characters invalidates the whole picture once, not just their cells.
  ASSERT_EQ(windows.invalidated.size(), 1u);
  EXPECT_EQ(windows.invalidated[0].width, kW);
  EXPECT_EQ(windows.invalidated[0].height, kH);
  EXPECT_TRUE(windows.cursors.empty());  // hidden: nothing to move

  form.SetTextCursorVisible(true);
  ASSERT_EQ(windows.cursors.size(), 1u);
  EXPECT_TRUE(windows.cursors[0].visible);
  // The position was kept up to date while the cursor was hidden: three characters leave it in
  // column 3.
  EXPECT_EQ(windows.cursors[0].column, 3);
  EXPECT_EQ(windows.cursors[0].row, 0);

  form.WriteText("\r\nd");
  EXPECT_EQ(windows.cursors.back().column, 1);
  EXPECT_EQ(windows.cursors.back().row, 1);

  form.SetTextCursorVisible(false);
  EXPECT_FALSE(windows.cursors.back().visible);
  EXPECT_FALSE(form.text_layer().cursor_visible());

  windows.invalidated.clear();
  form.Repaint();
  ASSERT_EQ(windows.invalidated.size(), 1u);
  EXPECT_EQ(windows.invalidated[0].width, kW);
}

TEST_F(PictureTest, TextLayerCallsAfterTheWindowWentAwayTouchNoWindow) {
  form.Destroy();
  // Drops what was recorded until now, so that only the calls after Destroy() count.
  windows.invalidated.clear();
  form.WriteText("report");
  form.SetTextCursorVisible(true);
  form.Repaint();
  EXPECT_TRUE(windows.invalidated.empty());
  EXPECT_TRUE(windows.cursors.empty());
}

using CopyCommands = FormTest;

TEST_F(CopyCommands, TextGoesToTheClipboardAsUtf8) {
  form.Dispatch(Kind(MessageKind::kCopyText));
  ASSERT_TRUE(windows.clipboard_text);
  // An empty layer still sets the clipboard: the text is present but empty, which differs from no
  // text at all.
  EXPECT_EQ(*windows.clipboard_text, "");  // the game's own text layer is empty

  // The blanks that end a row are cut, the empty row between the two is left out, and each row
  // copied ends in a line break, the last one as well.
  form.WriteText("Score  \r\n\r\n\x8f\x49\x97\xb9");
  form.Dispatch(Kind(MessageKind::kCopyText));
  EXPECT_EQ(*windows.clipboard_text, "Score\r\n\xe7\xb5\x82\xe4\xba\x86\r\n");  // "終了"
  EXPECT_TRUE(windows.boxes.empty());
}

TEST_F(CopyCommands, PictureIsTheSurfaceWithTheTextOverIt) {
  form.FillBox(0, 0, 9, 9, colour::kRed, colour::kRed);
  form.WriteText("W");
  form.Dispatch(Kind(MessageKind::kCopyPicture));
  EXPECT_EQ(windows.clipboard_width, kW);
  EXPECT_EQ(windows.clipboard_height, kH);
  ASSERT_EQ(windows.clipboard_picture.size(), static_cast<std::size_t>(kW) * kH);
  // Three pixels of row 3 tell the layers apart: x = 0 is a stroke of the text, x = 3 lies between
  // strokes and shows the red box, and x = 20 is beyond both the box and the text.
  EXPECT_EQ(windows.clipboard_picture[3 * kW + 0], TextLayerColour(7));
  EXPECT_EQ(windows.clipboard_picture[3 * kW + 3], Rgb(colour::kRed));
  EXPECT_EQ(windows.clipboard_picture[3 * kW + 20], Rgb(colour::kBlack));
  EXPECT_TRUE(windows.boxes.empty());
}

TEST_F(CopyCommands, AFailureIsToldInAStopBoxAndChangesNothingElse) {
  struct Case {
    ClipboardResult result;
    std::string_view text;
  };
  const Case cases[] = {
      {ClipboardResult::kNoMemory, "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1"},
      {ClipboardResult::kSystemFailure,
       "\x83\x56\x83\x58\x83\x65\x83\x80\x82\xc9\x88\xd9\x8f\xed\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7"},
      {ClipboardResult::kCannotOpen,
       "\x83\x4e\x83\x8a\x83\x62\x83\x76\x83\x7b\x81\x5b\x83\x68\x82\xf0\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5"
       "\x82\xab\x82\xdc\x82\xb9\x82\xf1"},
  };
  form.FillBox(0, 0, 5, 5, colour::kRed, colour::kRed);
  // The drawn box, the waiting key and the revision taken next are the state that six failing
  // copies must leave alone.
  form.key_queue().Push('k');
  const auto revision = form.surface().revision();
  for (const Case& c : cases) {
    for (MessageKind command : {MessageKind::kCopyText, MessageKind::kCopyPicture}) {
      // Emptied for each command, so a size of 1 below means that every failure puts up exactly
      // one box.
      windows.boxes.clear();
      windows.clipboard_result = c.result;
      form.Dispatch(Kind(command));
      ASSERT_EQ(windows.boxes.size(), 1u);
      EXPECT_EQ(windows.boxes[0].caption, "glidebox.EXE");
      EXPECT_EQ(windows.boxes[0].text, c.text);
      EXPECT_EQ(windows.boxes[0].icon, BoxIcon::kStop);
      EXPECT_EQ(windows.boxes[0].buttons, ButtonSet::kOk);
    }
  }
  EXPECT_FALSE(windows.clipboard_text);
  EXPECT_TRUE(windows.clipboard_picture.empty());
  EXPECT_EQ(form.surface().revision(), revision);
  EXPECT_EQ(form.key_queue().Size(), 1);
  EXPECT_TRUE(form.Exists());
  EXPECT_TRUE(errors.raised().empty());
}

}  // namespace
}  // namespace glidebox::testing
