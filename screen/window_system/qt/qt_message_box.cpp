/*
 * Translates the program's message-box codes into Qt's and the clicked button back into an answer.
 * One table serves both directions, so a button put into a box comes back as the answer it was
 * made from. Both lookups scan it from the top, and box texts are converted separately.
 */
#include "screen/window_system/qt/qt_message_box.h"

#include <string>

#include "screen/text/cp932.h"
#include "screen/window_system/box_buttons.h"

namespace glidebox {

QMessageBox::Icon QtIconFor(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kStop: return QMessageBox::Critical;
    case BoxIcon::kQuestion: return QMessageBox::Question;
    case BoxIcon::kExclamation: return QMessageBox::Warning;
    case BoxIcon::kInformation: return QMessageBox::Information;
    case BoxIcon::kNone: break;
  }
  return QMessageBox::NoIcon;
}

namespace {

struct QtButton {
  BoxAnswer answer;
  QMessageBox::StandardButton button;
};
constexpr QtButton kQtButtons[] = {
    {BoxAnswer::kOk, QMessageBox::Ok},         {BoxAnswer::kCancel, QMessageBox::Cancel},
    {BoxAnswer::kAbort, QMessageBox::Abort},   {BoxAnswer::kRetry, QMessageBox::Retry},
    {BoxAnswer::kIgnore, QMessageBox::Ignore}, {BoxAnswer::kYes, QMessageBox::Yes},
    {BoxAnswer::kNo, QMessageBox::No},
};

QMessageBox::StandardButton QtButtonFor(BoxAnswer answer) {
  for (const QtButton& b : kQtButtons) {
    if (b.answer == answer) return b.button;
  }
  // NoButton is zero, so an answer missing from the table adds nothing to the set that
  // QtButtonsFor combines.
  return QMessageBox::NoButton;
}

}  // namespace

QMessageBox::StandardButtons QtButtonsFor(ButtonSet buttons) {
  QMessageBox::StandardButtons qt_buttons;
  for (const BoxAnswer answer : BoxButtons(buttons)) qt_buttons |= QtButtonFor(answer);
  return qt_buttons;
}

// The set must give at least one answer: front() of an empty sequence is undefined.
QMessageBox::StandardButton QtDefaultButtonFor(ButtonSet buttons) { return QtButtonFor(BoxButtons(buttons).front()); }

std::optional<BoxAnswer> AnswerForQtButton(QMessageBox::StandardButton button) {
  for (const QtButton& b : kQtButtons) {
    if (b.button == button) return b.answer;
  }
  return std::nullopt;
}

QString BoxTextFromCp932(std::string_view cp932) {
  const std::string utf8 = Cp932ToUtf8(cp932);
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // Pairs go first: "a\r\nb\rc" becomes "a\nb\nc", whereas replacing lone "\r" first would turn
  // the pair into two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace glidebox
