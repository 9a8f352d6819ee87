// Shows the close question the way the desktop program does (Qt's translations
// for the locale installed first) over the Qt main window, prints the button
// texts as shown, one line each ("yes TEXT", "no TEXT", the mnemonic marks
// taken out), answers No and exits 0. The locale comes from the environment, so
// a test runs this once per locale.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "screen/window_system/qt/qt_translations.h"
#include "screen/window_system/qt/qt_window_system.h"
#include "tests/qt/fake_picture.h"

namespace {

// A button's text as it reads on the screen: "&&" is an ampersand, a single
// "&" only underlines the next letter.
QString Shown(QString text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  glidebox::InstallQtTranslations(application);

  glidebox::QtWindowSystem windows;
  glidebox::testing::FakePicture picture(640, 384);
  glidebox::WindowSpec window_spec;
  window_spec.title = "glidebox";
  window_spec.client_width = 640;
  window_spec.client_height = 384;
  if (!windows.CreateMainWindow(window_spec, picture)) {
    std::fputs("the main window cannot be made\n", stderr);
    return 1;
  }

  bool shown = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll.stop();
    shown = true;
    for (const auto& [name, button] : {std::pair{"yes", QMessageBox::Yes}, std::pair{"no", QMessageBox::No}}) {
      const QAbstractButton* b = box->button(button);
      std::printf("%s %s\n", name, b ? Shown(b->text()).toUtf8().constData() : "(none)");
    }
    if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
  });
  poll.start();
  QTimer::singleShot(5000, [] { QApplication::closeAllWindows(); });  // never hangs

  glidebox::MessageBoxRequest question;
  question.caption = "\x8f\x49\x97\xb9";  // "終了" in code page 932
  question.text = "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
  question.buttons = glidebox::ButtonSet::kYesNo;
  question.icon = glidebox::BoxIcon::kStop;
  const std::optional<glidebox::BoxAnswer> answer = windows.ShowMessageBox(question);
  std::fflush(stdout);
  return shown && answer == glidebox::BoxAnswer::kNo ? 0 : 1;
}
