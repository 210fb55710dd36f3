#include "qt/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "qt/dialog_units.h"

namespace zuvin::qt {

namespace {
// A blue rounded square with a white 한 over "Zu", on a 64-unit grid.
QPixmap Draw(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(size / 64.0, size / 64.0);
  QPainterPath square;
  square.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  p.fillPath(square, QColor(0x1d, 0x4e, 0x89));
  p.setPen(Qt::white);
  QFont f = DialogFont(30);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(2, 4, 60, 36), Qt::AlignCenter, QStringLiteral("한"));
  f.setPixelSize(17);
  p.setFont(f);
  p.drawText(QRectF(2, 38, 60, 22), Qt::AlignCenter, QStringLiteral("Zu"));
  return pm;
}
}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (int s : {16, 32, 48, 64, 128}) icon.addPixmap(Draw(s));
  return icon;
}

}  // namespace zuvin::qt
