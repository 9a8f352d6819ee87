// The copy commands of the context menu, the clipboard and the message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "screen/window_system/qt/qt_message_box.h"
#include "tests/qt/qt_window_fixture.h"

namespace glidebox::testing {
namespace {

using ::testing::ElementsAre;

// Runs `act` on the popup or modal widget once Qt shows it (inside the nested
// loop of its exec()); gives up and closes everything after two seconds.
template <typename Widget>
void WhenShown(std::function<QWidget*()> find, std::function<void(Widget*)> act) {
  // Call this before the call that blocks: it only starts the polling and returns, and the nested
  // loop then fires the timer. That is also why the timer lives on the heap and not in this
  // function's frame.
  auto* timer = new QTimer;
  // The count is shared through a pointer because the lambda's own captures are const, and it must
  // carry over from one tick to the next.
  auto tries = std::make_shared<int>(0);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, find, act] {
    // A null widget and a widget of another type both fail the cast, so either one just means
    // waiting for the next tick.
    if (auto* widget = qobject_cast<Widget*>(find())) {
      // Stopping comes before acting, so a loop run inside `act` cannot fire this timer again. The
      // deletion is deferred because this code is running inside the timer's own signal.
      timer->stop();
      timer->deleteLater();
      act(widget);
    } else if (++*tries > 400) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the widget never showed";
      // Closing the windows ends the nested loop that is blocking the test, so a wrong widget ends
      // as a reported failure and not as a hang.
      QApplication::closeAllWindows();
    }
  });
  timer->start();
}

// --- the copy commands ---

void ChooseCopyCommand(int index) {
  // Arms the choice for the next menu and returns at once, so it goes before OpenContextMenu.
  // Index 0 picks the text command and 1 the text and graphics command.
  WhenShown<QMenu>([] { return QApplication::activePopupWidget(); },
                   [index](QMenu* menu) {
                     ASSERT_EQ(menu->actions().size(), 1);
                     QMenu* copy = menu->actions()[0]->menu();
                     ASSERT_NE(copy, nullptr);
                     EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("コピー(&Y)"));
                     ASSERT_EQ(copy->actions().size(), 2);
                     EXPECT_EQ(copy->actions()[0]->text(), QString::fromUtf8("テキスト(&T)"));
                     EXPECT_EQ(copy->actions()[1]->text(), QString::fromUtf8("テキスト/グラフィック(&M)"));
                     // Triggering the action from code does not close the menu as a click would,
                     // so the menu is closed explicitly to let its loop end.
                     copy->actions()[index]->trigger();
                     menu->close();
                   });
}

class QtCopyCommandsTest : public QtWindowTest {
 protected:
  void OpenContextMenu(QContextMenuEvent::Reason reason) {
    // sendEvent calls the handler directly, so this returns only after the menu has been answered
    // and closed. The event can therefore live on the stack.
    QContextMenuEvent event(reason, QPoint(10, 10), window_->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(window_, &event);
  }
};

TEST_F(QtCopyCommandsTest, TheContextMenuQueuesTheCopyCommands) {
  ChooseCopyCommand(0);
  OpenContextMenu(QContextMenuEvent::Mouse);
  ChooseCopyCommand(1);
  OpenContextMenu(QContextMenuEvent::Keyboard);  // the Menu key
  EXPECT_THAT(TakeAll(), ElementsAre("copy text", "copy picture"));
}

TEST_F(QtCopyCommandsTest, AWindowDestroyedWhileItsMenuIsOpenLeavesQtIntact) {
  // The window goes while the menu's own loop runs inside one of the window's
  // handlers: it is hidden at once and deleted only once Qt has returned.
  WhenShown<QMenu>([] { return QApplication::activePopupWidget(); },
                   [this](QMenu*) {
                     windows_.DestroyMainWindow();
                     EXPECT_FALSE(windows_.MainWindowExists());
                   });
  // The event is posted, not sent, so that the handler runs from within PeekMessage as it would in
  // a running program. Qt takes ownership of a posted event, hence the `new`.
  QCoreApplication::postEvent(
      window_, new QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), window_->mapToGlobal(QPoint(10, 10))));
  windows_.PeekMessage(false);
  // From here on `window_` must not be used, because the window it pointed to has been destroyed;
  // the checks ask `windows_` instead.
  EXPECT_FALSE(windows_.MainWindowExists());
  EXPECT_EQ(windows_.main_window(), nullptr);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_NO_THROW(windows_.PeekMessage(false));
}

TEST_F(QtCopyCommandsTest, TextAndPictureReachTheClipboard) {
  // The clipboard text goes in as UTF-8, unlike the message box strings below, which are in code
  // page 932. The "\r\n" must survive unchanged.
  EXPECT_EQ(windows_.SetClipboardText("\xe7\xb5\x82\xe4\xba\x86\r\n"), ClipboardResult::kOk);  // "終了"
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("終了\r\n"));
  // Empty text is a valid copy that replaces the earlier one, not a failure.
  EXPECT_EQ(windows_.SetClipboardText(""), ClipboardResult::kOk);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());

  picture_.Fill(QRect(0, 0, 640, 384), 0xFF008000u);
  // The band covers rows 75 to 350, since 75 + 276 = 351 is the first row below it. The pixel
  // checks at rows 350 and 351 sit on either side of that edge.
  picture_.Fill(QRect(0, 75, 640, 276), 0xFF800000u);
  ASSERT_EQ(windows_.SetClipboardPicture(picture_.pixels().data(), 640, 384), ClipboardResult::kOk);
  // Converting to one known format makes the pixel values comparable whatever format the clipboard
  // hands back; in RGB32 the alpha byte reads as 0xFF.
  const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(copied.size(), QSize(640, 384));
  EXPECT_EQ(copied.pixel(0, 0), 0xFF008000u);
  // The last column of the band's first row would show a wrong row length, and red turning up as
  // blue would show swapped channels.
  EXPECT_EQ(copied.pixel(639, 75), 0xFF800000u);
  EXPECT_EQ(copied.pixel(320, 350), 0xFF800000u);
  EXPECT_EQ(copied.pixel(320, 351), 0xFF008000u);
}

TEST_F(QtCopyCommandsTest, APictureWithoutPixelsIsAFailureNotACopy) {
  EXPECT_EQ(windows_.SetClipboardPicture(nullptr, 640, 384), ClipboardResult::kSystemFailure);
  // The pixels are valid here, so the zero width alone has to cause the refusal.
  EXPECT_EQ(windows_.SetClipboardPicture(picture_.pixels().data(), 0, 384), ClipboardResult::kSystemFailure);
}

// --- message boxes ---

struct BoxSeen {
  // What a box looked like while it was open. The values are copied out so that the checks can run
  // after the box has closed.
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
  // Only compared with the expected owner, never followed.
  QWidget* parent = nullptr;
  bool modal = false;
};

// Show arms a callback and then opens the box; the callback records the box in `seen_` and presses
// the answer, which lets the blocking call return. Each Show overwrites `seen_`, so a test checks
// it before showing the next box.
class QtMessageBoxTest : public QtWindowTest {
 protected:
  // Shows the box; `answer` presses a button of it once it is open.
  std::optional<BoxAnswer> Show(const MessageBoxRequest& request, std::function<void(QMessageBox*)> answer) {
    WhenShown<QMessageBox>([] { return QApplication::activeModalWidget(); },
                           [this, answer](QMessageBox* box) {
                             seen_.caption = box->windowTitle();
                             seen_.text = box->text();
                             seen_.icon = box->icon();
                             seen_.buttons = box->standardButtons();
                             // defaultButton() is null when no default was set, and that case is
                             // recorded as NoButton.
                             seen_.default_button = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                                         : QMessageBox::NoButton;
                             seen_.parent = box->parentWidget();
                             seen_.modal = box->isModal();
                             // The answer comes last because it closes the box, and everything
                             // above has to be read while it is still open.
                             answer(box);
                           });
    return windows_.ShowMessageBox(request);
  }
  static std::function<void(QMessageBox*)> Click(QMessageBox::StandardButton button) {
    return [button](QMessageBox* box) {
      QAbstractButton* b = box->button(button);
      // An ASSERT is allowed here because the lambda returns void. It turns a missing button into
      // a plain failure, not a null dereference.
      ASSERT_NE(b, nullptr);
      b->click();
    };
  }
  // Sends a real key to the box, so the result depends on its default button and its handling of
  // Escape, which Click would bypass.
  static std::function<void(QMessageBox*)> Type(Qt::Key key) {
    return [key](QMessageBox* box) { QTest::keyClick(box, key); };
  }

  BoxSeen seen_;
};

TEST_F(QtMessageBoxTest, TheCloseQuestionIsAYesNoStopBoxOverTheWindowWithYesTheDefault) {
  MessageBoxRequest request;
  // Each character takes two bytes, and the second byte can be an ASCII value: 0x49 is also "I".
  // Converting byte by byte would garble the caption.
  request.caption = "\x8f\x49\x97\xb9";  // "終了"
  request.text = "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
  request.buttons = ButtonSet::kYesNo;
  request.icon = BoxIcon::kStop;
  EXPECT_EQ(Show(request, Type(Qt::Key_Return)), BoxAnswer::kYes);  // Enter answers Yes
  EXPECT_EQ(seen_.caption, QString::fromUtf8("終了"));
  EXPECT_EQ(seen_.text, QString::fromUtf8("ゲームを終了しますか？"));
  EXPECT_EQ(seen_.icon, QMessageBox::Critical);
  EXPECT_EQ(seen_.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(seen_.default_button, QMessageBox::Yes);
  EXPECT_EQ(seen_.parent, window_);
  EXPECT_TRUE(seen_.modal);

  EXPECT_EQ(Show(request, Click(QMessageBox::No)), BoxAnswer::kNo);
  EXPECT_EQ(Show(request, Type(Qt::Key_Escape)), BoxAnswer::kNo);  // Esc never says Yes
  // The first box was answered Yes and the window is still there: the box only reports the answer
  // and does not act on it.
  EXPECT_TRUE(windows_.MainWindowExists());
}

// `buttons` is the exact set the box must show, and `first` is the one that Enter must press.
struct ButtonCase {
  ButtonSet set;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton first;
};

TEST_F(QtMessageBoxTest, EveryButtonSetHasItsButtonsTheFirstOneDefaultAndEachAnswer) {
  const ButtonCase cases[] = {
      {ButtonSet::kOk, QMessageBox::Ok, QMessageBox::Ok},
      {ButtonSet::kOkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
      {ButtonSet::kAbortRetryIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort},
      {ButtonSet::kYesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes},
      {ButtonSet::kYesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
      {ButtonSet::kRetryCancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry},
  };
  const std::pair<QMessageBox::StandardButton, BoxAnswer> answers[] = {
      {QMessageBox::Ok, BoxAnswer::kOk},         {QMessageBox::Cancel, BoxAnswer::kCancel},
      {QMessageBox::Abort, BoxAnswer::kAbort},   {QMessageBox::Retry, BoxAnswer::kRetry},
      {QMessageBox::Ignore, BoxAnswer::kIgnore}, {QMessageBox::Yes, BoxAnswer::kYes},
      {QMessageBox::No, BoxAnswer::kNo},
  };
  // Every button of every set gets a box of its own, since a click closes the box: 1 + 2 + 3 + 3 +
  // 2 + 2 = 13 boxes in all.
  for (const ButtonCase& c : cases) {
    const MessageBoxRequest request{.caption = "glidebox.EXE", .text = "x", .buttons = c.set};
    for (const auto& [button, answer] : answers) {
      // Answers that the current set does not offer are skipped; Click would fail on a button that
      // is not there.
      if (!(c.buttons & button)) continue;
      EXPECT_EQ(Show(request, Click(button)), answer) << static_cast<int>(c.set) << " " << button;
      EXPECT_EQ(seen_.buttons, c.buttons) << static_cast<int>(c.set);
      EXPECT_EQ(seen_.default_button, c.first) << static_cast<int>(c.set);
    }
  }
}

TEST_F(QtMessageBoxTest, IconsTextAndOwnerFollowTheRequest) {
  const std::pair<BoxIcon, QMessageBox::Icon> icons[] = {
      {BoxIcon::kStop, QMessageBox::Critical},       {BoxIcon::kQuestion, QMessageBox::Question},
      {BoxIcon::kExclamation, QMessageBox::Warning}, {BoxIcon::kInformation, QMessageBox::Information},
      {BoxIcon::kNone, QMessageBox::NoIcon},
  };
  for (const auto& [icon, qt_icon] : icons) {
    // The button set is left at its default, which has to offer OK for the click below to work.
    MessageBoxRequest request;
    request.icon = icon;
    EXPECT_EQ(Show(request, Click(QMessageBox::Ok)), BoxAnswer::kOk);
    EXPECT_EQ(seen_.icon, qt_icon);
  }

  MessageBoxRequest report;
  report.caption = "glidebox.EXE";
  // The leading "\r\n" must come out as a single newline, the code page 932 bytes as Japanese
  // text, and the tags as ordinary characters of the text.
  report.text = "\r\nglidebox [3\x8d\x73]:\x83\x47\x83\x89\x81\x5b[5]\nline two <b>plain</b>";
  report.icon = BoxIcon::kExclamation;
  // The main window exists in this test, so the null parent checked below comes from this flag
  // alone.
  report.owned_by_main_window = false;
  EXPECT_EQ(Show(report, Click(QMessageBox::Ok)), BoxAnswer::kOk);
  EXPECT_EQ(seen_.caption, QStringLiteral("glidebox.EXE"));
  EXPECT_EQ(seen_.text, QString::fromUtf8("\nglidebox [3行]:エラー[5]\nline two <b>plain</b>"));
  EXPECT_EQ(seen_.parent, nullptr);
}

TEST_F(QtMessageBoxTest, ABoxWithoutTheMainWindowStillRuns) {
  // The request still asks for an owner by default, so the box has to fall back to having no
  // parent once the window is gone.
  windows_.DestroyMainWindow();
  MessageBoxRequest request;
  request.buttons = ButtonSet::kOkCancel;
  EXPECT_EQ(Show(request, Click(QMessageBox::Cancel)), BoxAnswer::kCancel);
  EXPECT_EQ(seen_.parent, nullptr);
  // A second box after the first one closed: closing the last window ends no loop.
  EXPECT_EQ(Show(request, Click(QMessageBox::Ok)), BoxAnswer::kOk);
}

TEST_F(QtMessageBoxTest, KeysTypedIntoTheBoxDoNotReachTheGame) {
  MessageBoxRequest request;
  request.buttons = ButtonSet::kYesNo;
  // The letter goes to the box while it is open, then No closes it. Had the key leaked through to
  // the window system, the check below would find its messages in the queue.
  EXPECT_EQ(Show(request,
                 [](QMessageBox* box) {
                   QTest::keyClick(box, Qt::Key_A);
                   box->button(QMessageBox::No)->click();
                 }),
            BoxAnswer::kNo);
  EXPECT_THAT(TakeAll(), ::testing::IsEmpty());
}

TEST(QtMessageBoxMapping, TextLineBreaksBecomeNewlines) {
  // "\r\n" has to collapse into one newline, not two, and a lone "\r" also becomes one: four line
  // parts in, four out.
  EXPECT_EQ(BoxTextFromCp932("a\r\nb\rc\nd"), QStringLiteral("a\nb\nc\nd"));
  EXPECT_EQ(BoxTextFromCp932(""), QString());
  // Help belongs to none of the button sets, so it has no answer to map to.
  EXPECT_FALSE(AnswerForQtButton(QMessageBox::Help));
}

}  // namespace
}  // namespace glidebox::testing
