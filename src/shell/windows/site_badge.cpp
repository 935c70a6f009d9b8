#include "shell/windows/site_badge.h"

#include <QLabel>
#include <QToolButton>

namespace vantor::shell {
namespace {

constexpr int kDot = 8;  // a dot's size, in pixels
constexpr int kCountHeight = 11;

// Makes no label when make is false, so hiding a mark that was never shown creates nothing.
QLabel* badgeOf(QToolButton* button, bool make) {
  auto* badge =
      button->findChild<QLabel*>(QStringLiteral("activitybadge"), Qt::FindDirectChildrenOnly);
  if (badge || !make) return badge;
  badge = new QLabel(button);
  badge->setObjectName(QStringLiteral("activitybadge"));
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  badge->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(9);
  font.setBold(true);
  badge->setFont(font);
  return badge;
}

}  // namespace

void showSiteBadge(QToolButton* button, bool marked, const QString& text) {
  QLabel* badge = badgeOf(button, marked);
  if (!marked) {
    if (badge) badge->hide();
    return;
  }
  badge->setText(text);
  const bool dot = text.isEmpty();
  const int height = dot ? kDot : kCountHeight;
  // A dot is 8 by 8 with radius 4; a count is 11 high, at least 11 wide, with radius 5 from 11 /
  // 2.
  const int width = dot ? kDot : std::max(height, badge->fontMetrics().horizontalAdvance(text) + 4);
  badge->setStyleSheet(
      QStringLiteral("background: #d00000; color: white; border-radius: %1px;").arg(height / 2));
  // The button's own left two pixels lie under the bar's edge: the corner is its right.
  badge->setGeometry(button->width() - width - 1, 1, width, height);
  badge->raise();
  badge->show();
}

}  // namespace vantor::shell
