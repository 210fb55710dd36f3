#include "qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <string_view>

#include "engine/catalogue.h"

namespace zuvin::qt {

bool PrefersKorean(const QStringList& ui_languages) {
  for (const QString& lang : ui_languages) {
    if (lang.startsWith(QLatin1String("ko"), Qt::CaseInsensitive)) return true;
    if (lang.startsWith(QLatin1String("en"), Qt::CaseInsensitive)) return false;
  }
  return false;
}

bool InstallTranslations(QCoreApplication& app, const QStringList& ui_languages) {
  auto* translator = new QTranslator(&app);
  if (PrefersKorean(ui_languages)) {
    // The program speaks Korean already; Qt's dialogs (the file dialog,
    // the buttons of message boxes) are taught it.
    if (translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(translator);
    return false;
  }
  if (!translator->load(QStringLiteral(":/i18n/zuvin_en.qm"))) return false;
  return QCoreApplication::installTranslator(translator);
}

}  // namespace zuvin::qt

namespace zuvin::qt {
namespace {

// The catalogue's texts of the mode controls, marked for lupdate here
// (the catalogue lies below the desktop and knows no Qt), in the
// catalogue's order: the radio buttons, then the direction combo's items.
constexpr const char* kModeTexts[] = {
    QT_TRANSLATE_NOOP("Zuvin", "일반"),         QT_TRANSLATE_NOOP("Zuvin", "주소"),
    QT_TRANSLATE_NOOP("Zuvin", "인명"),         QT_TRANSLATE_NOOP("Zuvin", "고유명사/체언"),
    QT_TRANSLATE_NOOP("Zuvin", "학술용 변환"),  QT_TRANSLATE_NOOP("Zuvin", "한글->로마자"),
    QT_TRANSLATE_NOOP("Zuvin", "로마자->한글"), QT_TRANSLATE_NOOP("Zuvin", "발음 로마자->한글"),
};

constexpr bool MarksTheCatalogue() {
  if (std::size(kModeTexts) != kFormRadios.size() + kDirectionItems.size()) return false;
  std::size_t k = 0;
  for (const FormRadio& r : kFormRadios)
    if (std::string_view(kModeTexts[k++]) != r.text) return false;
  for (const char* item : kDirectionItems)
    if (std::string_view(kModeTexts[k++]) != item) return false;
  return true;
}
static_assert(MarksTheCatalogue(), "kModeTexts marks the catalogue's texts, in its order");

}  // namespace

const char* RadioText(int id) {
  for (const FormRadio& r : kFormRadios)
    if (r.id == id) return r.text;
  return "";
}

}  // namespace zuvin::qt
