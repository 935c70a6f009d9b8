/*
 * A frameless tool-tip window that shows a description without taking the focus. showDescription
 * sizes the wrapped label, sets the window's height to fit it with a two-pixel border above and
 * below, keeps the window within the screen's available area and shows it. paintEvent fills the
 * pale-yellow background, which shows through the transparent label.
 */
#include "notes/windows/description_hint.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace vantor::notes {
namespace {

constexpr int kWidth = 204;
const QColor kPaleYellow(255, 255, 225);

}  // namespace

Tdeschintfrm::Tdeschintfrm(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Tdeschintfrm"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedWidth(kWidth);
  desclabel = new QLabel(this);
  desclabel->setObjectName(QStringLiteral("desclabel"));
  desclabel->setWordWrap(true);
  desclabel->setAttribute(Qt::WA_TranslucentBackground);
  desclabel->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  desclabel->setFont(font);
  desclabel->move(2, 2);
  desclabel->setFixedWidth(199);
}

void Tdeschintfrm::showDescription(const QString& description, const QPoint& topLeft) {
  desclabel->setText(description);
  // Height for the fixed 199-pixel width, so a long description wraps onto more lines instead of
  // widening the window.
  desclabel->setFixedHeight(desclabel->heightForWidth(desclabel->width()));
  setFixedHeight(desclabel->height() + 4);
  // Near the screen's right or bottom edge the hint moves in so that it is seen whole.
  QPoint at = topLeft;
  if (const QScreen* screen = QGuiApplication::screenAt(topLeft)) {
    const QRect area = screen->availableGeometry();
    // Example: an available area ending at x 1919 and a 204-pixel window allow x up to 1716. Where
    // no screen lies under the point, the point is used as given.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height())));
  }
  move(at);
  show();
}

void Tdeschintfrm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kPaleYellow);
}

}  // namespace vantor::notes
