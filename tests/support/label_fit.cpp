/*
 * Reports visible plain-text labels whose text needs more room than their contents rectangle. A
 * wrapped label is measured by the height Qt computes for the available width. Any other label is
 * measured by its text's width and height in the label's own font.
 */
#include "support/label_fit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace vantor::test {

QStringList clippedLabels(QWidget* window) {
  QStringList clipped;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    // Rich text is skipped because measuring the raw markup with font metrics would not give its
    // drawn size.
    if (!label->isVisibleTo(window) || label->text().isEmpty() ||
        label->textFormat() == Qt::RichText)
      continue;
    const QRect space = label->contentsRect();
    QSize needed;
    if (label->wordWrap()) {
      // The width is set to 0, so a wrapped label can only fail on height.
      needed = QSize(0, label->heightForWidth(space.width()));
    } else {
      const QFontMetrics metrics(label->font());
      needed = metrics.size(Qt::TextShowMnemonic, label->text());
    }
    if (needed.width() > space.width() || needed.height() > space.height())
      clipped << QStringLiteral("%1: %2 (needs %3 x %4, has %5 x %6)")
                     .arg(label->objectName(), label->text())
                     .arg(needed.width())
                     .arg(needed.height())
                     .arg(space.width())
                     .arg(space.height());
  }
  return clipped;
}

}  // namespace vantor::test
