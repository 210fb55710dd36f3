// The interface's language, by the desktop's locale: Korean for a Korean
// locale, English for any other. The texts of the source are Korean; the
// English ones come from Qt's translation file built in (zuvin_en.ts).
#pragma once

#include <QStringList>

class QCoreApplication;

namespace zuvin::qt {

// True for Korean: the first of the preferred languages (LANGUAGE, then
// LC_ALL, LC_MESSAGES, LANG) that is Korean or English decides.
bool PrefersKorean(const QStringList& ui_languages);

// Installs the translations of the language `ui_languages` prefer: the
// program's English texts, or the Korean texts of Qt's own dialogs (where
// Debian's qt6-translations-l10n is installed). True when the English
// translation was installed.
bool InstallTranslations(QCoreApplication& app, const QStringList& ui_languages);

}  // namespace zuvin::qt

namespace zuvin::qt {

// The text of the form's radio button `id`, from the modes' catalogue
// (untranslated: pass it through the translation).
const char* RadioText(int id);

}  // namespace zuvin::qt
