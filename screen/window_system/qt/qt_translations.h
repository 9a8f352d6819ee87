#pragma once
// Qt's own translations for the desktop's language: the standard buttons of the
// message boxes ("はい(&Y)" for Yes under a Japanese locale) and the standard
// parts of menus. Qt's translations come from Qt's own folder
// (qt6-translations-l10n on Debian).

#include <QCoreApplication>

namespace glidebox {

// Loads Qt's base translation for the system locale (LC_ALL, LC_MESSAGES,
// LANG, LANGUAGE) and installs it into `application`, which owns it. False when
// Qt has none for that locale (LANG=C, or the translations are not installed):
// the texts then stay English.
bool InstallQtTranslations(QCoreApplication& application);

}  // namespace glidebox
