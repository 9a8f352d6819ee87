/*
 * Translates a message box between the program's codes and Qt's: icon, buttons, default button and
 * text on the way in, the pressed button on the way out. The functions share no state.
 * QtButtonsFor and QtDefaultButtonFor must be given the same set, or the default could be a button
 * the box does not hold.
 */
#include "screen/window_system/qt/qt_message_box.h"

#include <string>

#include "screen/text/cp932.h"

namespace glidebox {

QMessageBox::Icon QtIconFor(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kStop: return QMessageBox::Critical;
    case BoxIcon::kQuestion: return QMessageBox::Question;
    case BoxIcon::kExclamation: return QMessageBox::Warning;
    case BoxIcon::kInformation: return QMessageBox::Information;
    case BoxIcon::kNone: break;
  }
  // Reached for kNone and for a value outside the enum.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtonsFor(ButtonSet buttons) {
  switch (buttons) {
    case ButtonSet::kOk: return QMessageBox::Ok;
    case ButtonSet::kOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case ButtonSet::kAbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case ButtonSet::kYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case ButtonSet::kYesNo: return QMessageBox::Yes | QMessageBox::No;
    case ButtonSet::kRetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  // A value outside the enum still gives a box that can be answered.
  return QMessageBox::Ok;
}

QMessageBox::StandardButton QtDefaultButtonFor(ButtonSet buttons) {
  switch (buttons) {
    case ButtonSet::kOk:
    case ButtonSet::kOkCancel: return QMessageBox::Ok;
    case ButtonSet::kAbortRetryIgnore: return QMessageBox::Abort;
    case ButtonSet::kYesNoCancel:
    case ButtonSet::kYesNo: return QMessageBox::Yes;
    case ButtonSet::kRetryCancel: return QMessageBox::Retry;
  }
  return QMessageBox::Ok;
}

std::optional<BoxAnswer> AnswerForQtButton(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok: return BoxAnswer::kOk;
    case QMessageBox::Cancel: return BoxAnswer::kCancel;
    case QMessageBox::Abort: return BoxAnswer::kAbort;
    case QMessageBox::Retry: return BoxAnswer::kRetry;
    case QMessageBox::Ignore: return BoxAnswer::kIgnore;
    case QMessageBox::Yes: return BoxAnswer::kYes;
    case QMessageBox::No: return BoxAnswer::kNo;
    // Includes NoButton, Qt's result for a button that is not a standard one.
    default: return std::nullopt;
  }
}

QString BoxTextFromCp932(std::string_view cp932) {
  const std::string utf8 = Cp932ToUtf8(cp932);
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // The pairs go first: with lone "\r" replaced before them, "a\r\nb" would become "a\n\nb" and
  // show an empty line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace glidebox
