#pragma once
// The program's message-box codes as Qt's message box knows them.

#include <QMessageBox>
#include <QString>
#include <optional>
#include <string_view>

#include "screen/window_system/window_system.h"

namespace glidebox {

QMessageBox::Icon QtIconFor(BoxIcon icon);
QMessageBox::StandardButtons QtButtonsFor(ButtonSet buttons);
// The first button of the set: the default one.
QMessageBox::StandardButton QtDefaultButtonFor(ButtonSet buttons);
// nullopt for a button that no set of the program holds.
std::optional<BoxAnswer> AnswerForQtButton(QMessageBox::StandardButton button);
// Code page 932 text for a box: UTF-8, every "\r\n" or lone "\r" a line break.
QString BoxTextFromCp932(std::string_view cp932);

}  // namespace glidebox
