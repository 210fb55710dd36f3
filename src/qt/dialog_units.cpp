#include "qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

namespace zuvin::qt {

QFont DialogFont(int pixel_size) {
  QFont f;
  // A Korean face where one is installed; the default face otherwise.
  const QStringList families = QFontDatabase::families();
  for (const char* name : {"NanumGothic", "Noto Sans CJK KR", "UnDotum", "Baekmuk Gulim"}) {
    if (families.contains(QString::fromLatin1(name))) {
      f.setFamily(QString::fromLatin1(name));
      break;
    }
  }
  f.setPixelSize(pixel_size);
  return f;
}

shell::BaseUnits UnitsOf(const QFont& font) {
  QFontMetrics m(font);
  QString letters = QString::fromLatin1(shell::kAverageWidthLetters.data(),
                                        static_cast<qsizetype>(shell::kAverageWidthLetters.size()));
  return shell::BaseUnitsFrom(m.horizontalAdvance(letters), m.height());
}

QFont FormFont(int width_dlu, int height_dlu) {
  for (int px = 12; px > 6; --px) {
    QFont f = DialogFont(px);
    shell::BaseUnits u = UnitsOf(f);
    if (shell::DluX(u, width_dlu) <= shell::kFrameWidth && shell::DluY(u, height_dlu) <= shell::kFrameBodyHeight)
      return f;
  }
  return DialogFont(7);
}

void Place(QWidget* w, const shell::BaseUnits& u, int x, int y, int width, int height) {
  shell::Rect r = shell::DluToPixels(u, x, y, width, height);
  w->setGeometry(r.x, r.y, r.width, r.height);
}

}  // namespace zuvin::qt
