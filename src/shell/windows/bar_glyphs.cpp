/*
 * Draws the button bar's glyphs on a transparent pixmap at twice the asked size, so the bar needs
 * no picture files. barGlyph scales the painter and hands the button's whole rectangle to
 * drawGlyph, which picks the shapes by the button's object name; a name it does not know gets an
 * empty, transparent icon. Strokes use one navy pen whose width grows with the button's shorter
 * side; a few shapes are filled in other colours.
 */
#include "shell/windows/bar_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantor::shell {
namespace {

const QColor kInk(0, 0, 128);  // navy, the program's accent colour

void drawArrow(QPainter& p, const QRectF& r, bool left) {
  QPainterPath path;
  // The arrow's height is 2w and w is 35% of the rectangle's height: for a height of 20, w is 7,
  // so the tip sits 7 from the centre and the base 4.9 on the other side.
  const qreal cx = r.center().x(), cy = r.center().y(), w = r.height() * 0.35;
  if (left) {
    path.moveTo(cx - w, cy);
    path.lineTo(cx + w * 0.7, cy - w);
    path.lineTo(cx + w * 0.7, cy + w);
  } else {
    path.moveTo(cx + w, cy);
    path.lineTo(cx - w * 0.7, cy - w);
    path.lineTo(cx - w * 0.7, cy + w);
  }
  path.closeSubpath();
  p.fillPath(path, kInk);
}

void drawGlyph(QPainter& p, const QString& name, const QRectF& r) {
  // s is the shorter side and sq a centred square of 0.6 s. For a 28×24 button, s is 24, sq is
  // 14.4 wide and the pen is 2.4 wide; below s 15 the pen stays at 1.5.
  const qreal s = std::min(r.width(), r.height());
  const QRectF sq(r.center().x() - s * 0.3, r.center().y() - s * 0.3, s * 0.6, s * 0.6);
  QPen pen(kInk, std::max<qreal>(1.5, s / 10));
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  // One branch serves all ten site buttons: "btnsite3" draws "3" and "btnsite10" draws "10".
  if (name.startsWith(QLatin1String("btnsite"))) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(static_cast<int>(s * 0.55));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, name.mid(7));
  } else if (name == QLatin1String("btnmin")) {
    p.drawLine(QPointF(sq.left(), sq.bottom()), QPointF(sq.right(), sq.bottom()));
  } else if (name == QLatin1String("btnwbback")) {
    drawArrow(p, r, true);
  } else if (name == QLatin1String("btnwbfor")) {
    drawArrow(p, r, false);
  } else if (name == QLatin1String("btnwbstop")) {
    p.fillRect(sq.adjusted(s * 0.05, s * 0.05, -s * 0.05, -s * 0.05), QColor(170, 0, 0));
  } else if (name == QLatin1String("btnwbrefresh")) {
    // Qt counts arc angles in sixteenths of a degree: the circle starts at 60° and runs 280°,
    // leaving an 80° gap where the arrowhead sits.
    p.drawArc(sq, 60 * 16, 280 * 16);
    drawArrow(p, QRectF(sq.right() - s * 0.25, sq.top() - s * 0.2, s * 0.4, s * 0.4), false);
  } else if (name == QLatin1String("btnexit")) {
    p.drawLine(sq.topLeft(), sq.bottomRight());
    p.drawLine(sq.topRight(), sq.bottomLeft());
  } else if (name == QLatin1String("btnmax")) {
    p.drawRect(sq);
  } else if (name == QLatin1String("btnmove")) {
    p.drawLine(QPointF(sq.left(), r.center().y()), QPointF(sq.right(), r.center().y()));
    p.drawLine(QPointF(r.center().x(), sq.top()), QPointF(r.center().x(), sq.bottom()));
  } else if (name == QLatin1String("btnpassword")) {
    p.drawArc(QRectF(sq.left() + s * 0.1, sq.top() - s * 0.05, s * 0.4, s * 0.45), 0, 180 * 16);
    p.fillRect(QRectF(sq.left(), sq.center().y(), sq.width(), sq.height() / 2),
               QColor(176, 128, 0));
  } else if (name == QLatin1String("btnpanic")) {
    // The brush stays on the painter after this, which does no harm because barGlyph makes a new
    // painter for each icon.
    p.setBrush(QColor(200, 0, 0));
    p.drawEllipse(sq);
  } else if (name == QLatin1String("btnabout")) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(static_cast<int>(s * 0.7));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
  } else if (name == QLatin1String("btnnotes")) {
    p.drawRect(sq);
    p.drawLine(QPointF(sq.left() + s * 0.1, sq.center().y()),
               QPointF(sq.right() - s * 0.1, sq.center().y()));
  } else if (name == QLatin1String("btncamera")) {
    p.drawRect(QRectF(sq.left(), sq.top() + s * 0.1, sq.width() * 0.65, sq.height() * 0.8));
    drawArrow(p, QRectF(sq.right() - s * 0.3, sq.top(), s * 0.3, sq.height()), true);
  } else if (name == QLatin1String("btnfree")) {
    p.drawRect(
        QRectF(sq.left(), sq.center().y() - s * 0.05, sq.width(), sq.height() / 2 + s * 0.05));
    p.drawLine(QPointF(r.center().x(), sq.top()), QPointF(r.center().x(), sq.bottom()));
  } else if (name == QLatin1String("btnurl")) {
    p.drawEllipse(QRectF(sq.left(), sq.top() + s * 0.15, s * 0.35, s * 0.3));
    p.drawEllipse(QRectF(sq.right() - s * 0.35, sq.top() + s * 0.15, s * 0.35, s * 0.3));
  }
}

}  // namespace

QIcon barGlyph(const QString& buttonName, int width, int height) {
  const qreal ratio = 2.0;  // drawn at twice the size: sharp on high-density screens too
  // Width 24 and height 24 give a 48×48 pixmap; with the ratio set below it still reports 24×24 as
  // its logical size.
  QPixmap pixmap(static_cast<int>(width * ratio), static_cast<int>(height * ratio));
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ratio, ratio);
    drawGlyph(p, buttonName, QRectF(0, 0, width, height));
  }
  pixmap.setDevicePixelRatio(ratio);
  return QIcon(pixmap);
}

}  // namespace vantor::shell
