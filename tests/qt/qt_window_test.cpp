// The main window: its first appearance, the close button, scrolling, painting
// from the retained picture, the message queue's waits and the desktop session's requests.
#include <QApplication>
#include <QCloseEvent>
#include <QPaintEvent>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <chrono>

#include "screen/window_system/qt/qt_picture_view.h"
#include "tests/qt/qt_window_fixture.h"

namespace glidebox::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::uint32_t kMaroon = 0xFF800000u;
constexpr std::uint32_t kGreen = 0xFF008000u;

// What the program does after drawing: says what changed and comes to rest
// (a pause of no length between two steps), where the change is presented.
void Present(QtWindowSystem& windows, const QRect& changed = QRect(0, 0, 640, 384)) {
  windows.Invalidate(PixelRect{changed.x(), changed.y(), changed.width(), changed.height()});
  windows.Sleep(0);
}

QRgb ShownAt(QtMainWindow* window, int x, int y) {
  const QImage image = window->view()->grab().toImage();
  return image.pixel(x, y);
}

TEST_F(QtWindowTest, OpensAtTheTopLeftShowingTheWholePictureAndNoLarger) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("glidebox"));
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->size(), QSize(kWidth, kHeight));
  EXPECT_EQ(window_->maximumSize(), QSize(kWidth, kHeight));
  EXPECT_EQ(window_->view()->size(), QSize(kWidth, kHeight));
  EXPECT_EQ(window_->frameGeometry().topLeft(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
  EXPECT_FALSE(window_->scroll_layout().horizontal.shown);
  EXPECT_FALSE(window_->scroll_layout().vertical.shown);

  window_->resize(kWidth + 100, kHeight + 100);
  Settle();
  EXPECT_EQ(window_->size(), QSize(kWidth, kHeight));
}

TEST_F(QtWindowTest, ASecondWindowOrAnEmptyOneCannotBeMade) {
  FakePicture other(8, 8);
  EXPECT_FALSE(windows_.CreateMainWindow(spec_, other));
  windows_.DestroyMainWindow();
  WindowSpec empty = spec_;
  empty.client_width = 0;
  EXPECT_FALSE(windows_.CreateMainWindow(empty, other));
  EXPECT_FALSE(windows_.MainWindowExists());
}

TEST(QtWindowShowState, StartsMinimisedWhenAsked) {
  QtWindowSystem windows;
  FakePicture picture(640, 384);
  WindowSpec window_spec;
  window_spec.title = "glidebox";
  window_spec.client_width = 640;
  window_spec.client_height = 384;
  window_spec.show = ShowState::kMinimised;
  ASSERT_TRUE(windows.CreateMainWindow(window_spec, picture));
  EXPECT_TRUE(windows.main_window()->windowState() & Qt::WindowMinimized);
  // Drawing goes on while minimised; nothing fails.
  windows.Invalidate(PixelRect{0, 0, 640, 384});
  EXPECT_FALSE(windows.PeekMessage(false));
}

TEST_F(QtWindowTest, TheCloseButtonAsksTheProgramAndKeepsTheWindow) {
  EXPECT_FALSE(window_->close());  // what the title bar's button and Alt+F4 do
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(windows_.MainWindowExists());
  EXPECT_THAT(TakeAll(), ElementsAre("close 0"));

  // Asking again asks again.
  QCloseEvent again;
  QCoreApplication::sendEvent(window_, &again);
  EXPECT_FALSE(again.isAccepted());
  EXPECT_THAT(TakeAll(), ElementsAre("close 0"));
}

TEST_F(QtWindowTest, DestroyingTheWindowDropsItsMessagesButNotTheQuit) {
  Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  windows_.PostQuit();
  Press(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  windows_.DestroyMainWindow();
  EXPECT_FALSE(windows_.MainWindowExists());
  EXPECT_EQ(windows_.main_window(), nullptr);
  EXPECT_THAT(TakeAll(), ElementsAre("quit"));
  // Without a window the window operations are harmless.
  windows_.Invalidate(PixelRect{0, 0, 10, 10});
  windows_.SetTextCursor(true, 0, 0);
  windows_.FocusMainWindow();
  EXPECT_FALSE(windows_.IsMainWindowEnabled());
  EXPECT_FALSE(windows_.IsKeyHeld(VirtualKey::kControl));
}

// --- scrolling ---

struct ResizeCase {
  int width;
  int height;
  bool horizontal_shown;
  bool vertical_shown;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class QtScrollBarRule : public QtWindowTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(QtScrollBarRule, BarsAppearOnlyOnceADirectionIsMoreThanOneCellShort) {
  const ResizeCase& c = GetParam();
  window_->resize(c.width, c.height);
  Settle();
  const ScrollLayout& layout = window_->scroll_layout();
  EXPECT_EQ(layout.horizontal.shown, c.horizontal_shown);
  EXPECT_EQ(layout.vertical.shown, c.vertical_shown);
  EXPECT_EQ(window_->horizontal_bar()->isVisible(), c.horizontal_shown);
  EXPECT_EQ(window_->vertical_bar()->isVisible(), c.vertical_shown);
  // Positions are whole cells: 0 to (surface cells - cells that fit) - 1.
  if (layout.horizontal.shown) {
    EXPECT_EQ(window_->horizontal_bar()->maximum(), 80 - layout.view_width / 8 - 1);
  }
  if (layout.vertical.shown) {
    EXPECT_EQ(window_->vertical_bar()->maximum(), 24 - layout.view_height / 16 - 1);
  }
  EXPECT_EQ(window_->view()->width(), layout.view_width);
  EXPECT_EQ(window_->view()->height(), layout.view_height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QtScrollBarRule,
                         ::testing::Values(ResizeCase{640, 384, false, false},  // the first size
                                           ResizeCase{632, 368, false, false},  // one cell short each way
                                           ResizeCase{631, 384, true, false},   // just more than a cell
                                           ResizeCase{300, 200, true, true},
                                           // The vertical bar takes more than a cell of the width
                                           // and so brings the horizontal one.
                                           ResizeCase{640, 367, true, true}, ResizeCase{634, 300, true, true}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(QtWindowTest, ScrollingShowsThePictureFromWholeCellsInAndClampsOnResize) {
  picture_.Fill(QRect(0, 0, 640, 384), kGreen);
  picture_.Fill(QRect(16, 32, 8, 16), kMaroon);  // the cell at column 2, row 2
  Present(windows_);
  window_->resize(300, 200);
  Settle();
  window_->horizontal_bar()->setValue(2);
  window_->vertical_bar()->setValue(2);
  EXPECT_EQ(window_->horizontal_position(), 2);
  EXPECT_EQ(window_->vertical_position(), 2);
  EXPECT_EQ(ShownAt(window_, 0, 0), kMaroon);
  EXPECT_EQ(ShownAt(window_, 8, 0), kGreen);

  window_->vertical_bar()->setValue(window_->vertical_bar()->maximum());
  window_->resize(300, 380);  // fewer positions now: the position is clamped
  Settle();
  EXPECT_EQ(window_->vertical_position(), window_->scroll_layout().vertical.max_position);
  window_->resize(640, 384);
  Settle();
  EXPECT_EQ(window_->horizontal_position(), 0);
  EXPECT_EQ(window_->vertical_position(), 0);
  EXPECT_EQ(ShownAt(window_, 16, 32), kMaroon);
}

// --- painting ---

TEST_F(QtWindowTest, AChangeIsPresentedWhereTheProgramRestsNotHalfWayThroughDrawing) {
  picture_.Fill(QRect(100, 100, 20, 20), kMaroon);
  const int reads = picture_.reads();
  windows_.Invalidate(PixelRect{100, 100, 20, 20});
  EXPECT_EQ(picture_.reads(), reads);  // marked only
  windows_.PeekMessage(false);         // a check point in the middle of a step
  EXPECT_EQ(picture_.reads(), reads);
  windows_.Sleep(0);  // between two steps
  EXPECT_GT(picture_.reads(), reads);
  EXPECT_EQ(ShownAt(window_, 105, 105), kMaroon);
}

TEST_F(QtWindowTest, APauseFirstPaintsWhatChangedAndHandlesNoEvent) {
  Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  const int reads = picture_.reads();
  windows_.Invalidate(PixelRect{0, 0, 8, 8});
  windows_.Sleep(1);
  EXPECT_GT(picture_.reads(), reads);
  // A close request made during the pause waits for the next message processing.
  QTimer::singleShot(0, window_, [this] { window_->close(); });
  windows_.Sleep(5);
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kA), Char('a'), "close 0"));
}

TEST_F(QtWindowTest, TheTextCursorBlinksOverThePicture) {
  picture_.Fill(QRect(0, 0, 640, 384), kGreen);
  Present(windows_);
  windows_.SetTextCursor(true, 1, 2);  // cell x 8..15, y 32..47: a bar along its bottom
  const QRgb shown = ShownAt(window_, 10, 47);
  EXPECT_NE(shown, kGreen);
  EXPECT_EQ(ShownAt(window_, 10, 40), kGreen);
  windows_.SetTextCursor(false, 1, 2);
  EXPECT_EQ(ShownAt(window_, 10, 47), kGreen);
}

TEST_F(QtWindowTest, AFailingPictureSourceFailsTheCallThatPresentsNotQt) {
  picture_.set_fail(true);
  // Failing while the backend presents a change...
  windows_.Invalidate(PixelRect{0, 0, 10, 10});
  EXPECT_THROW(windows_.Sleep(0), PictureFailed);
  // ...while Qt's own paints read only the snapshot presented before, never the program.
  const int reads = picture_.reads();
  QTimer::singleShot(0, window_, [this] { window_->view()->repaint(); });
  EXPECT_NO_THROW(windows_.PeekMessage(false));
  EXPECT_EQ(picture_.reads(), reads);
  picture_.set_fail(false);
  EXPECT_NO_THROW(windows_.PeekMessage(false));
}

// Counts the paints of a widget and the area they cover.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
};

TEST_F(QtWindowTest, DrawingPixelsAgainInTheirOwnColoursPaintsNothing) {
  window_->view()->repaint();  // everything is on the screen
  PaintCounter counter(window_->view());
  windows_.Invalidate(PixelRect{0, 55, 640, 21});  // a wall drawn over itself
  windows_.Sleep(0);
  EXPECT_EQ(counter.paints, 0);

  picture_.Fill(QRect(300, 60, 2, 10), kGreen);
  windows_.Invalidate(PixelRect{0, 55, 640, 21});
  windows_.Sleep(0);
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(counter.painted, QRegion(300, 60, 2, 10));
  EXPECT_EQ(ShownAt(window_, 301, 65), kGreen);
}

TEST_F(QtWindowTest, APaintOfQtsOwnShowsWhatWasPresentedNotWhatWaits) {
  window_->view()->repaint();
  // The window is uncovered and painted while a change waits to be shown;
  // then the picture goes back to what was shown before.
  picture_.Fill(QRect(10, 10, 5, 5), kMaroon);
  windows_.Invalidate(PixelRect{10, 10, 5, 5});
  window_->view()->repaint();
  EXPECT_EQ(ShownAt(window_, 12, 12), 0xFF000000u);
  picture_.Fill(QRect(10, 10, 5, 5), 0xFF000000u);
  windows_.Invalidate(PixelRect{10, 10, 5, 5});
  windows_.Sleep(0);
  EXPECT_EQ(ShownAt(window_, 12, 12), 0xFF000000u);
}

// --- presentation: at the display's pace, whole snapshots only ---

// Brings the window up to date and makes sure the next presentation is held
// back for the display's pace: one frame has just been presented.
void JustPresented(QtWindowSystem& windows, FakePicture& picture, std::uint32_t rgb) {
  picture.Fill(QRect(0, 0, 640, 384), rgb);
  Present(windows);
  windows.main_window()->view()->repaint();  // painted now rather than when Qt gets round to it
}

TEST_F(QtWindowTest, QtsOwnPaintsShowTheLastPresentedStateNotOneHalfDrawn) {
  JustPresented(windows_, picture_, kGreen);
  // The program is half-way through drawing: two boxes drawn, the second not yet told.
  picture_.Fill(QRect(0, 0, 10, 10), kMaroon);
  windows_.Invalidate(PixelRect{0, 0, 10, 10});
  picture_.Fill(QRect(600, 300, 10, 10), kMaroon);
  window_->view()->repaint();  // an expose, a restore or a scroll
  EXPECT_EQ(ShownAt(window_, 5, 5), kGreen);
  EXPECT_EQ(ShownAt(window_, 605, 305), kGreen);
}

TEST_F(QtWindowTest, AtMostOneFrameADisplayRefreshAndAKeyWaitShowsWhatIsHeldBack) {
  JustPresented(windows_, picture_, kGreen);
  PaintCounter counter(window_->view());
  picture_.Fill(QRect(0, 0, 10, 10), kMaroon);
  Present(windows_, QRect(0, 0, 10, 10));  // within the same refresh: held back
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(ShownAt(window_, 5, 5), kGreen);
  counter.paints = 0;  // the look itself was a paint
  counter.painted = QRegion();

  // A key wait that blocks shows it as soon as the refresh has passed, before any key arrives.
  int paints_before_key = -1;
  QTimer::singleShot(300, window_, [&] {
    paints_before_key = counter.paints;
    Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  });
  windows_.WaitMessage();
  EXPECT_EQ(paints_before_key, 1);
  EXPECT_EQ(counter.painted, QRegion(0, 0, 10, 10));
  EXPECT_EQ(ShownAt(window_, 5, 5), kMaroon);
}

TEST_F(QtWindowTest, APauseShowsWhatIsHeldBackOnceTheRefreshHasPassedAndLastsItsLength) {
  JustPresented(windows_, picture_, kGreen);
  PaintCounter counter(window_->view());
  picture_.Fill(QRect(0, 0, 10, 10), kMaroon);
  windows_.Invalidate(PixelRect{0, 0, 10, 10});
  const auto start = std::chrono::steady_clock::now();
  windows_.Sleep(200);  // far longer than a refresh
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(counter.paints, 1);  // painted during the pause, no event processing needed
  EXPECT_EQ(ShownAt(window_, 5, 5), kMaroon);
}

TEST_F(QtWindowTest, AMessageBoxOpensOverTheLatestPicture) {
  JustPresented(windows_, picture_, kGreen);
  picture_.Fill(QRect(0, 0, 10, 10), kMaroon);
  windows_.Invalidate(PixelRect{0, 0, 10, 10});  // held back for the display's pace
  QRgb shown_under_box = 0;
  QTimer::singleShot(0, window_, [&] {
    shown_under_box = ShownAt(window_, 5, 5);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget)) box->reject();
    }
  });
  MessageBoxRequest request;
  request.buttons = ButtonSet::kOk;
  windows_.ShowMessageBox(request);
  EXPECT_EQ(shown_under_box, kMaroon);
}

// --- the waits ---

TEST_F(QtWindowTest, WaitingEndsWhenAMessageArrives) {
  QTimer::singleShot(20, window_, [this] { Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); });
  const auto start = std::chrono::steady_clock::now();
  windows_.WaitMessage();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kSpace), Char(' ')));
}

TEST_F(QtWindowTest, WaitingReturnsAtOnceWhenAMessageWaits) {
  windows_.PostQuit();
  windows_.WaitMessage();
  EXPECT_THAT(TakeAll(), ElementsAre("quit"));
}

TEST_F(QtWindowTest, TheClockMovesForward) {
  const std::int64_t before = windows_.NowMilliseconds();
  windows_.Sleep(15);
  EXPECT_GE(windows_.NowMilliseconds() - before, 15);
}

// --- the desktop session ---

class FakeSession : public DesktopSession {
 public:
  explicit FakeSession(std::vector<bool>& answers) : answers_(answers) {}
  void AnswerQuery(bool agree) override { answers_.push_back(agree); }

 private:
  std::vector<bool>& answers_;
};

TEST_F(QtWindowTest, TheSessionsQueryWaitsInTheQueueAndOneAnswerGoesBack) {
  std::vector<bool> answers;
  windows_.JoinSession(std::make_unique<FakeSession>(answers));
  windows_.AnswerEndSession(true);  // nothing asked yet: nothing to answer
  EXPECT_THAT(answers, IsEmpty());

  // The query arrives from inside Qt's event processing, as the session client reads it.
  QTimer::singleShot(0, window_, [this] { windows_.QueryEndSession(); });
  Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  ASSERT_TRUE(windows_.PeekMessage(false));
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kA), Char('a'), "query end session"));
  windows_.AnswerEndSession(false);
  windows_.AnswerEndSession(true);  // answered already
  EXPECT_THAT(answers, ElementsAre(false));

  windows_.QueryEndSession();
  EXPECT_THAT(TakeAll(), ElementsAre("query end session"));
  windows_.AnswerEndSession(true);
  EXPECT_THAT(answers, ElementsAre(false, true));
}

TEST_F(QtWindowTest, AWithdrawnQueryLeavesTheQueueAndTakesNoAnswer) {
  std::vector<bool> answers;
  windows_.JoinSession(std::make_unique<FakeSession>(answers));
  windows_.QueryEndSession();
  Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  windows_.WithdrawQuery();
  EXPECT_THAT(TakeAll(), ElementsAre(Down(VirtualKey::kA), Char('a')));
  windows_.AnswerEndSession(false);
  EXPECT_THAT(answers, IsEmpty());
}

TEST_F(QtWindowTest, TheSessionsEndIsQueuedForTheWindow) {
  windows_.EndSession();
  EXPECT_THAT(TakeAll(), ElementsAre("end session"));
  windows_.DestroyMainWindow();
  windows_.EndSession();  // the program is ending already
  EXPECT_THAT(TakeAll(), IsEmpty());
}

TEST_F(QtWindowTest, WithoutTheWindowTheQueryIsAgreedToAtOnce) {
  std::vector<bool> answers;
  windows_.JoinSession(std::make_unique<FakeSession>(answers));
  windows_.QueryEndSession();
  windows_.DestroyMainWindow();  // the queued query goes with the window: agreed
  windows_.QueryEndSession();    // nobody left to ask
  EXPECT_THAT(answers, ElementsAre(true, true));
  EXPECT_THAT(TakeAll(), IsEmpty());
}

}  // namespace
}  // namespace glidebox::testing
