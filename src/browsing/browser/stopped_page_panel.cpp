/*
 * Builds a centred column with a bold, enlarged title, a wrapped reason label and a Reload button
 * whose click is passed on as reloadRequested. setReason fills the reason from reasonText, which
 * turns the way the page's process ended into a sentence.
 */
#include "browsing/browser/stopped_page_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor::browsing {

StoppedPagePanel::StoppedPagePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("stoppedpage"));
  auto* layout = new QVBoxLayout(this);
  // A stretch of 1 above and 2 below sets the block somewhat above the middle.
  layout->addStretch(1);
  auto* title = new QLabel(tr("This page stopped working."), this);
  title->setObjectName(QStringLiteral("stoppedtitle"));
  QFont bold = title->font();
  // The title is a third larger than the window font: a 12-pixel font becomes 16 pixels (integer
  // 12 * 4 / 3), and a 9-point font becomes 12 points.
  bold.setBold(true);
  // The windows' fonts are set in pixels or in points.
  if (bold.pixelSize() > 0)
    bold.setPixelSize(bold.pixelSize() * 4 / 3);
  else
    bold.setPointSizeF(bold.pointSizeF() * 4 / 3);
  title->setFont(bold);
  reason_ = new QLabel(this);
  reason_->setObjectName(QStringLiteral("stoppedreason"));
  // Plain text, so nothing in the reason is read as markup.
  reason_->setTextFormat(Qt::PlainText);
  reason_->setWordWrap(true);
  auto* reload = new QPushButton(tr("Reload"), this);
  reload->setObjectName(QStringLiteral("stoppedreload"));
  for (QLabel* label : {title, reason_}) label->setAlignment(Qt::AlignHCenter);
  layout->addWidget(title);
  layout->addWidget(reason_);
  layout->addSpacing(12);
  layout->addWidget(reload, 0, Qt::AlignHCenter);
  layout->addStretch(2);
  connect(reload, &QPushButton::clicked, this, &StoppedPagePanel::reloadRequested);
}

void StoppedPagePanel::setReason(PageProcessEnd why, int exitCode) {
  reason_->setText(reasonText(why, exitCode));
}

QString StoppedPagePanel::reasonText(PageProcessEnd why, int exitCode) {
  switch (why) {
    case PageProcessEnd::Crashed:
      return tr("The page's process crashed.");
    case PageProcessEnd::Killed:
      return tr(
          "The page's process was ended by the system (perhaps for lack of memory) or "
          "by another program.");
    case PageProcessEnd::Abnormal:
      // Only an abnormal end carries the exit code; for example, 3 gives "(exit code 3)".
      return tr("The page's process ended unexpectedly (exit code %1).").arg(exitCode);
    // Normal, and any value the switch doesn't name, falls through to the general sentence below.
    case PageProcessEnd::Normal:
      break;
  }
  return tr("The page's process ended.");
}

}  // namespace vantor::browsing
