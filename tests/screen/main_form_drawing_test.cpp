// The drawing operations of the window: boxes, clearing, colours, scaled text,
// the disc and the pixel read-back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "game/texts.h"
#include "screen/text_colour.h"
#include "tests/screen/form_fixture.h"

namespace glidebox::testing {
namespace {

using Pixel = std::pair<int, int>;

// Every pixel of the surface that is not `background`.
std::set<Pixel> PaintedPixels(const DrawingSurface& surface, std::uint32_t background) {
  // Works by comparing colours, so something painted in the background colour goes unnoticed.
  // Callers therefore fill the surface with a colour that differs from the one they draw in.
  std::set<Pixel> painted;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      if (surface.At(x, y) != background) painted.insert({x, y});
  return painted;
}

// Both corners belong to the rectangle: Rect(2, 2, 6, 5) holds 5 x 4 = 20 pixels. The corners must
// be given in ascending order, otherwise the set is empty.
std::set<Pixel> Rect(int x1, int y1, int x2, int y2) {
  std::set<Pixel> pixels;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels.insert({x, y});
  return pixels;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// --- boxes ---

using FillBoxTest = FormTest;

TEST_F(FillBoxTest, CoversBothCornersInEitherOrderClippedToTheSurface) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2;
    std::optional<PixelRect> covered;  // nothing when no pixel is painted
  };
  // Corners are inclusive, so rows 75 to 350 make a height of 276. Fractions round to the nearest
  // pixel with halves going to the even one: 10.5 becomes 10 and 11.5 becomes 12, which gives
  // columns 10 to 12 and a width of 3.
  const Case cases[] = {
      {"corridor: column 640 is clipped", 0, 75, 640, 350, PixelRect{0, 75, 640, 276}},
      {"same corners swapped", 640, 350, 0, 75, PixelRect{0, 75, 640, 276}},
      {"mixed order", 0, 350, 640, 75, PixelRect{0, 75, 640, 276}},
      {"one pixel", 5, 7, 5, 7, PixelRect{5, 7, 1, 1}},
      {"partly above and left", -10, -3, 3, 2, PixelRect{0, 0, 4, 3}},
      {"partly below", 0, 380, 10, 411, PixelRect{0, 380, 11, 4}},
      {"wholly right: pillars beyond the edge", 700, 75, 1320, 350, std::nullopt},
      {"wholly below", 0, 384, 10, 400, std::nullopt},
      {"corner 10.5 maps to 10, 11.5 to 12", 10.5f, 0, 11.5f, 0, PixelRect{10, 0, 3, 1}},
      {"2.5 maps to 2, -0.5 to 0", -0.5f, 2.5f, 0.5f, 2.5f, PixelRect{0, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(colour::kGreen);
    // Forgets earlier repaint requests, so that the count below belongs to this one box.
    windows.invalidated.clear();
    form.FillBox(c.x1, c.y1, c.x2, c.y2, colour::kMaroon, colour::kMaroon);
    // Wrong pixels are counted and reported once; an expectation per pixel would flood the output
    // when a box is off by a row.
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Here the far edges are exclusive, since the expected rectangle has a width and height: x
        // 0 with width 640 ends at column 639.
        const bool inside = c.covered && x >= c.covered->x && x < c.covered->x + c.covered->width &&
                            y >= c.covered->y && y < c.covered->y + c.covered->height;
        if (At(x, y) != Rgb(inside ? colour::kMaroon : colour::kGreen)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    if (!c.covered) {
      EXPECT_TRUE(windows.invalidated.empty());
    } else {
      // The repaint request must be the clipped box, not the corners as they were passed in.
      ASSERT_EQ(windows.invalidated.size(), 1u);
      EXPECT_TRUE(SameRect(windows.invalidated[0], *c.covered));
    }
  }
  // Lying partly or wholly outside the surface is no error.
  EXPECT_TRUE(errors.raised().empty());
}

TEST_F(FillBoxTest, BorderInTheColourInsideInTheFillColour) {
  Fill(colour::kGreen);
  form.FillBox(2, 2, 6, 5, colour::kMagenta, colour::kMaroon);
  for (int y = 2; y <= 5; ++y) {
    for (int x = 2; x <= 6; ++x) {
      const bool border = x == 2 || x == 6 || y == 2 || y == 5;
      EXPECT_EQ(At(x, y), Rgb(border ? colour::kMagenta : colour::kMaroon)) << x << "," << y;
    }
  }
  // The loop above looked inside the box; this comparison also proves that no pixel around it was
  // touched.
  EXPECT_EQ(PaintedPixels(form.surface(), Rgb(colour::kGreen)), Rect(2, 2, 6, 5));

  // A border outside the surface is clipped with the rest: the visible part is inside.
  Fill(colour::kGreen);
  // The border lies on columns and rows -2 and 3. The left and top edges fall off the surface, so
  // (0, 0) already shows the inside colour, while column 3 and row 3 carry the visible border.
  form.FillBox(-2, -2, 3, 3, colour::kMagenta, colour::kMaroon);
  EXPECT_EQ(At(0, 0), Rgb(colour::kMaroon));
  EXPECT_EQ(At(2, 2), Rgb(colour::kMaroon));
  EXPECT_EQ(At(3, 0), Rgb(colour::kMagenta));
  EXPECT_EQ(At(0, 3), Rgb(colour::kMagenta));
}

TEST_F(FillBoxTest, BadColourOrCornerDrawsNothing) {
  struct Case {
    int colour, fill;
    float x2;
    int error;
  };
  // The first four rows put one bad code in either colour argument, just past each end of 0 to 15.
  // The last two have a corner that cannot become a pixel position, which is error 6 instead of 5.
  const Case cases[] = {{-1, 4, 10, 5}, {4, -1, 10, 5},   {16, 4, 10, 5},
                        {4, 16, 10, 5}, {4, 4, 1e30f, 6}, {4, 4, NAN, 6}};
  for (const Case& c : cases) {
    Fill(colour::kGreen);
    windows.invalidated.clear();
    EXPECT_EQ(ErrorRaisedBy([&] { form.FillBox(0, 0, c.x2, 10, c.colour, c.fill); }), c.error);
    // Ignored (as while the frame's error guard is set): still nothing drawn.
    ErrorRecorder ignoring(ErrorRecorder::Mode::kIgnore);
    form.FillBox(0, 0, c.x2, 10, c.colour, c.fill);
    // Exactly one error per call: after an ignored error the operation must return, not go on to a
    // second check or to the drawing.
    EXPECT_EQ(ignoring.raised(), std::vector<int>{c.error});
    EXPECT_TRUE(PaintedPixels(form.surface(), Rgb(colour::kGreen)).empty());
    EXPECT_TRUE(windows.invalidated.empty());
  }
}

// --- colours and clearing ---

using ColourTest = FormTest;

// Setting the colours stores the two codes and leaves the picture alone. The new background
// reaches the pixels at ClearScreen, which also blanks the text layer, puts its cursor back to
// column 0, row 0 and asks for a repaint of the whole surface.
TEST_F(ColourTest, SetColoursRedrawsNothingAndTakesEffectAtClearScreen) {
  EXPECT_EQ(form.foreground(), 7);
  EXPECT_EQ(form.background(), 0);
  EXPECT_EQ(form.text_layer().colour(), TextLayerColour(7));
  EXPECT_EQ(At(0, 0), Rgb(colour::kBlack));  // black before the first clear

  form.SetColours(0, colour::kGreen);
  EXPECT_EQ(form.foreground(), 0);
  EXPECT_EQ(form.background(), colour::kGreen);
  EXPECT_TRUE(windows.invalidated.empty());
  EXPECT_EQ(At(0, 0), Rgb(colour::kBlack));

  form.WriteText("abc");
  windows.invalidated.clear();
  form.ClearScreen();
  EXPECT_TRUE(PaintedPixels(form.surface(), Rgb(colour::kGreen)).empty());
  EXPECT_TRUE(form.text_layer().IsBlank());
  EXPECT_EQ(form.text_layer().cursor_column(), 0);
  EXPECT_EQ(form.text_layer().cursor_row(), 0);
  EXPECT_EQ(form.text_layer().colour(), TextLayerColour(0));
  ASSERT_EQ(windows.invalidated.size(), 1u);
  EXPECT_TRUE(SameRect(windows.invalidated[0], {0, 0, kW, kH}));
}

TEST_F(ColourTest, BadCodesAreError5AndChangeNothing) {
  // Each pair has one good and one bad code. Both must be checked before either is stored: with
  // {0, 16} a foreground of 0 would be fine, yet it has to stay 7.
  const std::pair<int, int> cases[] = {{16, 0}, {0, 16}, {-1, 0}, {0, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorRaisedBy([&] { form.SetColours(c.first, c.second); }), 5);
    EXPECT_EQ(form.foreground(), 7);
    EXPECT_EQ(form.background(), 0);
  }
}

TEST(TextLayerColour, FullIntensityBaseColourOfForegroundModEight) {
  // The low three bits of the code switch whole channels on: 1 is blue, 2 is red, 4 is green. Code
  // 13 keeps 13 % 8 = 5, so blue and green are full and red is 0; code 8 falls back to black.
  const std::pair<int, std::uint32_t> cases[] = {
      {0, PackRgb(0, 0, 0)},   {1, PackRgb(0, 0, 255)},    {2, PackRgb(255, 0, 0)},      {3, PackRgb(255, 0, 255)},
      {4, PackRgb(0, 255, 0)}, {5, PackRgb(0, 255, 255)},  {6, PackRgb(255, 255, 0)},    {7, PackRgb(255, 255, 255)},
      {8, PackRgb(0, 0, 0)},   {13, PackRgb(0, 255, 255)}, {15, PackRgb(255, 255, 255)},
  };
  for (const auto& [code, rgb] : cases) EXPECT_EQ(TextLayerColour(code), rgb) << code;
}

// --- scaled text ---

using DrawTextTest = FormTest;

TEST_F(DrawTextTest, CellsAreScaledBaseCellsAtTheMappedPosition) {
  // The base cell is 8 x 16 pixels, so scales 2 and 3 give cells of 16 x 48. The position is not
  // scaled.
  form.DrawText(50, 0, texts::kTitle, 2, 3, colour::kYellow);
  ASSERT_EQ(font.calls.size(), 1u);
  EXPECT_EQ(font.calls[0].x, 50);
  EXPECT_EQ(font.calls[0].y, 0);
  EXPECT_EQ(font.calls[0].text, texts::kTitle);
  EXPECT_EQ(font.calls[0].cell_width, 16);
  EXPECT_EQ(font.calls[0].cell_height, 48);
  EXPECT_EQ(font.calls[0].rgb, Rgb(colour::kYellow));
  // 32 bytes of 16-pixel cells: x 50 to 561, y 0 to 47.
  ASSERT_EQ(windows.invalidated.size(), 1u);
  EXPECT_TRUE(SameRect(windows.invalidated[0], {50, 0, 512, 48}));

  // The position rounds as box corners do, halves to the even pixel: 10.5 becomes 10 and 11.5
  // becomes 12.
  form.DrawText(10.5f, 11.5f, "A", 1, 2, colour::kLime);
  EXPECT_EQ(font.calls[1].x, 10);
  EXPECT_EQ(font.calls[1].y, 12);
  EXPECT_EQ(font.calls[1].cell_width, 8);
  EXPECT_EQ(font.calls[1].cell_height, 32);
}

TEST_F(DrawTextTest, OnlyGlyphPixelsArePainted) {
  Fill(colour::kGreen);
  form.DrawText(0, 0, "AB", 1, 1, colour::kYellow);
  // The fake glyph: left column and top row of each cell; the rest stays green.
  EXPECT_EQ(At(0, 15), Rgb(colour::kYellow));
  // The second cell starts at column 8, so (7, 0) is the end of the first cell's top row and (8,
  // 15) the foot of the second cell's left column. The two green points lie inside one cell each,
  // off the glyph.
  EXPECT_EQ(At(7, 0), Rgb(colour::kYellow));
  EXPECT_EQ(At(8, 15), Rgb(colour::kYellow));
  EXPECT_EQ(At(3, 5), Rgb(colour::kGreen));
  EXPECT_EQ(At(12, 9), Rgb(colour::kGreen));
}

// The key help drawn seven times a step: drawn again over pixels nothing has
// touched since, a text changes nothing and is not rasterised again; whatever
// reaches its pixels meanwhile brings it back exactly.
TEST_F(DrawTextTest, ATextDrawnAgainOverUntouchedPixelsChangesNothing) {
  // One text is drawn twice with `between` run in the middle; `drawn_again` tells whether the
  // second drawing has to reach the rasteriser.
  struct Case {
    const char* what;
    std::function<void()> between;
    bool drawn_again;
  };
  // The text has four cells of 8 x 32 at row 380, so it covers columns 0 to 31 and, after
  // clipping, rows 380 to 383. The disc around (20, 376) with radius 5 just reaches it at row 381,
  // and the small box touches columns 4 to 12.
  const Case cases[] = {
      {"nothing between", [] {}, false},
      {"a box elsewhere", [this] { form.FillBox(0, 100, 639, 200, colour::kMaroon, colour::kMaroon); }, false},
      {"a box over one of its cells", [this] { form.FillBox(4, 381, 12, 383, colour::kMaroon, colour::kMaroon); },
       true},
      {"a disc reaching it", [this] { form.DrawCircle(20, 376, 5, colour::kRed); }, true},
      {"another text over it", [this] { form.DrawText(0, 380, "ZZ", 1, 2, colour::kCyan); }, true},
      {"the screen cleared", [this] { form.ClearScreen(); }, true},
      {"the same text in another colour", [this] { form.DrawText(0, 380, "AB C", 1, 2, colour::kYellow); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(colour::kGreen);
    form.DrawText(0, 380, "AB C", 1, 2, colour::kLime);
    c.between();
    // Worked out before the second drawing, on a copy of the pixels and with a rasteriser of its
    // own, so neither the surface nor the call count of the form's font is disturbed.
    const std::vector<std::uint32_t> expected = [&] {
      // What plain drawing gives: the text painted once more over the picture as it is now.
      const std::uint32_t* now = std::as_const(form.surface()).data();  // a look, not a change
      std::vector<std::uint32_t> pixels(now, now + kW * kH);
      FakeTextRasteriser plain;
      plain.Draw(pixels.data(), kW, kH, 0, 380, "AB C", 8, 32, Rgb(colour::kLime));
      return pixels;
    }();
    // Counted as a difference, because the step in between may itself have drawn text.
    const std::size_t calls = font.calls.size();
    windows.invalidated.clear();
    form.DrawText(0, 380, "AB C", 1, 2, colour::kLime);
    EXPECT_EQ(font.calls.size() > calls, c.drawn_again);
    EXPECT_EQ(!windows.invalidated.empty(), c.drawn_again);
    // Holds in both cases: a skipped drawing must leave the same picture that a real one would
    // have produced.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), std::as_const(form.surface()).data()));
  }
}

// A box cannot be skipped on the strength of its inside alone. Here the inside is maroon on
// maroon, but the magenta border is new, so the whole box of 5 x 4 pixels has to be reported for
// repainting.
TEST_F(FillBoxTest, ABorderIsDrawnEvenWhenTheInsideIsAlreadyItsColour) {
  Fill(colour::kGreen);
  form.FillBox(0, 0, 20, 20, colour::kMaroon, colour::kMaroon);
  windows.invalidated.clear();
  form.FillBox(2, 2, 6, 5, colour::kMagenta, colour::kMaroon);  // the inside stores nothing new
  EXPECT_EQ(At(2, 2), Rgb(colour::kMagenta));
  EXPECT_EQ(At(6, 5), Rgb(colour::kMagenta));
  EXPECT_EQ(At(4, 3), Rgb(colour::kMaroon));
  ASSERT_EQ(windows.invalidated.size(), 1u);
  EXPECT_TRUE(SameRect(windows.invalidated[0], {2, 2, 5, 4}));
  // Drawn once more, nothing is new: the border broke what was known of the box.
  windows.invalidated.clear();
  form.FillBox(0, 0, 20, 20, colour::kMaroon, colour::kMaroon);
  // This pixel was magenta a moment ago. Maroon shows that the large box was painted again,
  // although its arguments equal those of the first call.
  EXPECT_EQ(At(2, 2), Rgb(colour::kMaroon));
}

TEST_F(DrawTextTest, EmptyTextDrawsNothing) {
  form.DrawText(0, 0, "", 1, 1, colour::kYellow);
  EXPECT_TRUE(font.calls.empty());
  EXPECT_TRUE(windows.invalidated.empty());
}

TEST_F(DrawTextTest, BadColourRotationOrScaleIsError5) {
  struct Case {
    const char* what;
    int colour;
    float rotation;
    int scale;
  };
  // The rotation has to be at least 0 and below 4, and a NaN is refused too. Scale 4096 is the
  // first whole scale that is too large for the width: 8 x 4096 = 32768, one more than 32767.
  const Case cases[] = {
      {"colour 16", 16, 0, 1},     {"colour -1", -1, 0, 1},
      {"rotation 4", 9, 4, 1},     {"rotation -0.1", 9, -0.1f, 1},
      {"rotation NaN", 9, NAN, 1}, {"scale 0", 9, 0, 0},
      {"scale -1", 9, 0, -1},      {"a cell beyond 32767 pixels", 9, 0, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorRaisedBy([&] { form.DrawText(0, 0, "A", c.scale, c.scale, c.colour, c.rotation); }), 5);
  }
  // Looked at before the valid call below, so it shows that the refused calls failed ahead of any
  // rasterising.
  EXPECT_TRUE(font.calls.empty());
  // Just under the limit is accepted; ErrorRaisedBy answers 0 when no error was raised.
  EXPECT_EQ(ErrorRaisedBy([&] { form.DrawText(0, 0, "A", 1, 1, 9, 3.99f); }), 0);
}

// A font engine that runs out of memory after painting the first character.
class ExhaustedFont : public FakeTextRasteriser {
 public:
  // Leaves real ink on the surface before it throws. Since no rectangle is returned, the caller
  // cannot learn which pixels were changed. The first character is taken as one byte, which suits
  // the plain letters used here.
  PixelRect Draw(std::uint32_t* pixels, int width, int height, long long x, long long y, std::string_view cp932,
                 int cell_width, int cell_height, std::uint32_t rgb) override {
    FakeTextRasteriser::Draw(pixels, width, height, x, y, cp932.substr(0, 1), cell_width, cell_height, rgb);
    throw std::bad_alloc();
  }
};

// Builds its own form instead of using the fixture, because the form needs this failing font from
// the start. The form is declared last, so it is destroyed before the window system, font and
// hooks it was given.
TEST(DrawTextMemory, NoMemoryForTheGlyphsIsError7AndTheScreenKeepsShowingTheSurface) {
  // Upright and turned text are both tried, as each has to survive the failure.
  for (float rotation : {0.0f, 1.0f}) {
    SCOPED_TRACE(rotation);
    FakeWindowSystem windows;
    ExhaustedFont font;
    FakeHooks hooks;
    ErrorRecorder errors;
    MainForm form(windows, font, hooks);
    ASSERT_TRUE(form.Open(ShowState::kNormal));
    EXPECT_EQ(ErrorRaisedBy([&] { form.DrawText(100, 100, "AB", 1, 1, colour::kCyan, rotation); }),
              error::kOutOfMemory);

    // Ignored, the operation returns; what reached the surface is on the screen.
    errors.set_mode(ErrorRecorder::Mode::kIgnore);
    windows.invalidated.clear();
    form.DrawText(100, 100, "AB", 1, 1, colour::kCyan, rotation);
    EXPECT_EQ(errors.raised(), (std::vector<int>{error::kOutOfMemory}));
    ASSERT_EQ(windows.invalidated.size(), 1u);
    // With no rectangle from the font, the repaint request covers the whole surface; a smaller one
    // could leave the first letter painted but not shown.
    EXPECT_TRUE(SameRect(windows.invalidated[0], {0, 0, 640, 384}));
    EXPECT_TRUE(form.Exists());
  }
}

// A non-zero rotation turns the text by whole quarter turns, counter-clockwise,
// about the top-left corner of its first cell.
TEST_F(DrawTextTest, QuarterTurnsTurnAboutTheFirstCellsCorner) {
  struct Case {
    float rotation;
    std::set<Pixel> mark;  // the fake glyph of "A" at (100, 100), 8 x 16 cell
  };
  // Takes the first set by value and merges into that copy. The corner pixel that both strokes
  // share is held once.
  auto join = [](std::set<Pixel> a, const std::set<Pixel>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // For a glyph pixel at (dx, dy) in its cell, one turn paints (100 + dy, 99 - dx), two turns (99
  // - dx, 99 - dy) and three turns (99 - dy, 100 + dx). The foot of the left column, (0, 15), thus
  // goes to (115, 99), (99, 84) and (84, 100). The 99 appears because the corner between pixels is
  // the pivot, not the pixel (100, 100).
  const Case cases[] = {
      {0, join(Rect(100, 100, 100, 115), Rect(100, 100, 107, 100))},
      {1, join(Rect(100, 99, 115, 99), Rect(100, 92, 100, 99))},     // runs upwards
      {1.7f, join(Rect(100, 99, 115, 99), Rect(100, 92, 100, 99))},  // whole turns count
      {2, join(Rect(99, 84, 99, 99), Rect(92, 99, 99, 99))},         // upside down
      {3, join(Rect(84, 100, 99, 100), Rect(99, 100, 99, 107))},     // runs downwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    Fill(colour::kGreen);
    form.DrawText(100, 100, "A", 1, 1, colour::kCyan, c.rotation);
    EXPECT_EQ(PaintedPixels(form.surface(), Rgb(colour::kGreen)), c.mark);
  }
}

TEST_F(DrawTextTest, TurnedTextIsClippedAtTheEdges) {
  Fill(colour::kGreen);
  form.DrawText(0, 4, "A", 1, 1, colour::kCyan, 1);
  // Upright it would be rows 3 up to -4: only rows 0 to 3 are left.
  EXPECT_EQ(PaintedPixels(form.surface(), Rgb(colour::kGreen)), [] {
    auto s = Rect(0, 3, 15, 3);
    auto t = Rect(0, 0, 0, 3);
    s.insert(t.begin(), t.end());
    return s;
  }());
  Fill(colour::kGreen);
  // Two turns run the text back to the left from x 4999. Four cells of 80 pixels end at x 4680,
  // still far outside, so nothing may be painted.
  form.DrawText(5000, 5000, "AAAA", 10, 10, colour::kCyan, 2);
  EXPECT_TRUE(PaintedPixels(form.surface(), Rgb(colour::kGreen)).empty());
}

// Where texts were drawn, as whole cells whatever their ink: each text once,
// clipped, turned with the text, and forgotten by ClearScreen.
TEST_F(DrawTextTest, TheCellsTextsWereDrawnIntoAreKeptUntilTheScreenIsCleared) {
  // Copies the rectangles into arrays, which can be compared and printed as a whole.
  auto boxes = [&] {
    std::vector<std::array<int, 4>> out;
    for (const PixelRect& b : form.text_boxes()) out.push_back({b.x, b.y, b.width, b.height});
    return out;
  };
  using Boxes = std::vector<std::array<int, 4>>;
  form.DrawText(0, 380, texts::kKeyHelp, 1, 2, colour::kLime);  // 66 cells of 8 x 32, clipped at row 384
  form.DrawText(0, 380, texts::kKeyHelp, 1, 2, colour::kLime);  // again: no second box
  form.DrawText(100, 100, "AB", 10, 10, colour::kYellow);
  form.DrawText(100, 99, "A", 1, 1, colour::kCyan, 1);  // one turn: runs upwards from the corner
  form.DrawText(-50, -50, "A", 1, 1, colour::kCyan);    // wholly outside: nothing
  // The turned letter starts at the corner (100, 99) and its 8 x 16 cell lies on its side: columns
  // 100 to 115 and rows 91 to 98, hence width 16 and height 8.
  EXPECT_EQ(boxes(), (Boxes{{0, 380, 528, 4}, {100, 100, 160, 160}, {100, 91, 16, 8}}));
  form.ClearScreen();
  EXPECT_TRUE(form.text_boxes().empty());
  // Beyond the most kept, one box around them all.
  for (int i = 0; i <= static_cast<int>(MainForm::kMaxTextBoxes); ++i) form.DrawText(8.0f * i, 16.0f * i, "A", 1, 1, 9);
  const int last = static_cast<int>(MainForm::kMaxTextBoxes);
  EXPECT_EQ(boxes(), (Boxes{{0, 0, 8 * last + 8, 16 * last + 16}}));
}

// --- the disc ---

using DrawCircleTest = FormTest;

// The footprint for radius 5 around (20, 20).
const char* const kDisc[] = {
    "...#####...", "..#######..", ".#########.", "###########", "###########", "###########",
    "###########", "###########", ".#########.", "..#######..", "...#####...",
};

TEST_F(DrawCircleTest, RadiusFiveFootprint) {
  Fill(colour::kMaroon);
  form.DrawCircle(20, 20, 5, colour::kRed);
  std::set<Pixel> expected;
  // The pattern's middle, row 5 and column 5, lies on (20, 20), so its top left is (15, 15). The
  // first row, with marks in columns 3 to 7, gives x 18 to 22 at y 15.
  for (int row = 0; row < 11; ++row)
    for (int col = 0; col < 11; ++col)
      if (kDisc[row][col] == '#') expected.insert({15 + col, 15 + row});
  const std::set<Pixel> painted = PaintedPixels(form.surface(), Rgb(colour::kMaroon));
  EXPECT_EQ(painted, expected);

  // The rules the footprint has to meet.
  for (const auto& [x, y] : painted) {
    EXPECT_LE(std::abs(x - 20), 5);  // inside the 11 x 11 square
    EXPECT_LE(std::abs(y - 20), 5);
    // 40 - x mirrors a column about 20, and 40 - y does the same for a row.
    EXPECT_TRUE(painted.count({40 - x, y}) && painted.count({x, 40 - y}));  // symmetric
  }
  // Checked in one direction only, as the footprint is slightly larger than the exact disc: (2,
  // -5) is painted although 4 + 25 = 29 is more than 25.
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx)
      if (dx * dx + dy * dy <= 25) {
        EXPECT_TRUE(painted.count({20 + dx, 20 + dy})) << dx << "," << dy;
      }
  for (const Pixel& reach : {Pixel{15, 20}, Pixel{25, 20}, Pixel{20, 15}, Pixel{20, 25}})
    EXPECT_TRUE(painted.count(reach));
  for (const Pixel& corner : {Pixel{15, 15}, Pixel{25, 15}, Pixel{15, 25}, Pixel{25, 25}})
    EXPECT_FALSE(painted.count(corner));
  EXPECT_EQ(At(20, 20), Rgb(colour::kRed));
}

TEST_F(DrawCircleTest, ClippedAtTheSurfaceEdges) {
  struct Case {
    const char* what;
    float x, y;
    std::set<Pixel> painted;
  };
  // The full pattern moved to a centre, less the pixels that fall off the surface.
  auto footprint = [](int cx, int cy) {
    std::set<Pixel> pixels;
    for (int row = 0; row < 11; ++row)
      for (int col = 0; col < 11; ++col) {
        const int x = cx - 5 + col, y = cy - 5 + row;
        if (kDisc[row][col] == '#' && x >= 0 && y >= 0 && x < kW && y < kH) pixels.insert({x, y});
      }
    return pixels;
  };
  // With the centre at x -5 the pattern's last column lands on column 0. That column is marked in
  // pattern rows 3 to 7, which are y 98 to 102. At x 644 the first column lands on 639 in the same
  // way.
  const Case cases[] = {
      {"top-left corner", 2, 2, footprint(2, 2)},
      {"bottom-right corner", 638, 382, footprint(638, 382)},
      {"only the rim left of the edge", -5, 100, Rect(0, 98, 0, 102)},
      {"only the rim right of the edge", 644, 100, Rect(639, 98, 639, 102)},
      {"wholly outside", 700, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(colour::kMaroon);
    windows.invalidated.clear();
    form.DrawCircle(c.x, c.y, 5, colour::kRed);
    EXPECT_EQ(PaintedPixels(form.surface(), Rgb(colour::kMaroon)), c.painted);
    // A repaint is asked for exactly when some pixel was painted.
    EXPECT_EQ(windows.invalidated.empty(), c.painted.empty());
  }
}

TEST_F(DrawCircleTest, OtherRadiiAndErrors) {
  Fill(colour::kMaroon);
  // Radius 0 still paints its centre pixel.
  form.DrawCircle(30, 30, 0, colour::kRed);
  EXPECT_EQ(PaintedPixels(form.surface(), Rgb(colour::kMaroon)), Rect(30, 30, 30, 30));

  Fill(colour::kMaroon);
  form.DrawCircle(100, 100, 40, colour::kRed);
  const auto big = PaintedPixels(form.surface(), Rgb(colour::kMaroon));
  // The disc spans 60 to 140 in both directions. (61, 61) is near the corner of that square, 39
  // pixels off each way, and 2 x 39 x 39 = 3042 exceeds 40 x 40 = 1600.
  EXPECT_TRUE(big.count({60, 100}) && big.count({140, 100}) && big.count({100, 60}) && big.count({100, 140}));
  EXPECT_FALSE(big.count({61, 61}));
  EXPECT_FALSE(big.count({59, 100}));

  EXPECT_EQ(ErrorRaisedBy([&] { form.DrawCircle(10, 10, 5, 16); }), 5);
  EXPECT_EQ(ErrorRaisedBy([&] { form.DrawCircle(10, 10, 5, -1); }), 5);
  EXPECT_EQ(ErrorRaisedBy([&] { form.DrawCircle(10, 10, -1, 5); }), 5);
  // A centre that cannot become a pixel position is error 6, whereas a bad colour or a negative
  // radius is error 5.
  EXPECT_EQ(ErrorRaisedBy([&] { form.DrawCircle(1e30f, 10, 5, 5); }), 6);
  // A huge radius is clipped, not a reason to walk billions of rows.
  Fill(colour::kMaroon);
  form.DrawCircle(0, 0, 2e9f, colour::kRed);
  // Red is passed as the background here, so an empty set means that no pixel is anything but red:
  // the disc covers the whole surface.
  EXPECT_TRUE(PaintedPixels(form.surface(), Rgb(colour::kRed)).empty());
}

// --- pixel read-back ---

using PointColourTest = FormTest;

TEST_F(PointColourTest, ModeOneGivesTheCodeAndZeroForTheBackground) {
  form.SetColours(0, colour::kGreen);
  form.ClearScreen();
  // One pixel per palette code, side by side in row 0, so that column and code are the same number
  // below.
  for (int code = 0; code < 16; ++code) form.FillBox(code, 0, code, 0, code, code);
  for (int code = 0; code < 16; ++code) {
    const int expected = code == colour::kGreen ? 0 : code;
    EXPECT_EQ(form.PointColour(0, code, 0, 1), expected) << code;
    // Mode 0 tells the background from everything else, 0 against -1. That separates two cases
    // which mode 1 answers alike: black is code 0 there, and the background reads as 0 as well.
    EXPECT_EQ(form.PointColour(0, code, 0, 0), code == colour::kGreen ? 0 : -1) << code;
  }

  // Another background: the old background reads as its own code, the new one as 0.
  form.SetColours(0, colour::kMaroon);
  EXPECT_EQ(form.PointColour(0, colour::kGreen, 0, 1), colour::kGreen);
  EXPECT_EQ(form.PointColour(0, colour::kMaroon, 0, 1), 0);
  EXPECT_EQ(form.PointColour(0, colour::kMaroon, 0, 0), 0);
}

TEST_F(PointColourTest, OffPaletteAndOutside) {
  // Written straight to the surface, because the drawing operations take palette codes and could
  // not produce this colour.
  form.surface().Set(3, 3, PackRgb(1, 2, 3));
  EXPECT_EQ(form.PointColour(0, 3, 3, 1), -1);
  EXPECT_EQ(form.PointColour(0, 3, 3, 0), -1);
  // Paints the whole surface magenta, so a read that wrapped round to a real pixel would give the
  // magenta code and not the 0 expected outside.
  form.FillBox(0, 0, 700, 400, colour::kMagenta, colour::kMagenta);
  // The coordinates are unsigned 16-bit values, so 65535 is what -1 turns into; it has to count as
  // outside like 640 or 384.
  const std::pair<int, int> outside[] = {{640, 0}, {0, 384}, {65535, 0}, {0, 65535}, {65535, 65535}, {65530, 100}};
  for (const auto& [x, y] : outside) {
    EXPECT_EQ(form.PointColour(0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 1), 0);
    EXPECT_EQ(form.PointColour(0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 0), 0);
  }
  EXPECT_EQ(form.PointColour(0, 639, 383, 1), colour::kMagenta);
}

TEST_F(PointColourTest, BadWindowOrMode) {
  // The first argument is the window and 0 is the one accepted here; other numbers are error 1000,
  // apart from the mode's error 5.
  EXPECT_EQ(ErrorRaisedBy([&] { form.PointColour(1, 0, 0, 1); }), 1000);
  EXPECT_EQ(ErrorRaisedBy([&] { form.PointColour(-1, 0, 0, 1); }), 1000);
  EXPECT_EQ(ErrorRaisedBy([&] { form.PointColour(0, 0, 0, 2); }), 5);
  EXPECT_EQ(ErrorRaisedBy([&] { form.PointColour(0, 0, 0, -1); }), 5);
}

// --- after the window is gone ---

TEST_F(FormTest, DrawingAfterTheWindowWentAwayEndsTheProgram) {
  // The arguments below are valid, so the missing window is the sole reason to stop. The end
  // arrives as an exception and must not pass through the error recorder, which stays empty.
  form.Destroy();
  EXPECT_THROW(form.FillBox(0, 0, 1, 1, 4, 4), ProgramEnded);
  EXPECT_THROW(form.DrawText(0, 0, "A", 1, 1, 9), ProgramEnded);
  EXPECT_THROW(form.DrawCircle(0, 0, 5, 4), ProgramEnded);
  EXPECT_THROW(form.ClearScreen(), ProgramEnded);
  EXPECT_THROW(form.SetColours(0, 8), ProgramEnded);
  EXPECT_THROW(form.PointColour(0, 0, 0, 1), ProgramEnded);
  EXPECT_TRUE(errors.raised().empty());
}

}  // namespace
}  // namespace glidebox::testing
