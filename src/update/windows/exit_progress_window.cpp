#include "update/windows/exit_progress_window.h"

#include <QCloseEvent>
#include <QLabel>

#include "ui/label_style.h"
#include "update/exit_check.h"

namespace vantor::update {

Tmyexitupfrm::Tmyexitupfrm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("myexitupfrm"));
  // A fixed frame with a caption and nothing in it: no system menu, no buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString::fromLatin1(kProgressCaption));
  setFixedSize(kProgressWidth, kProgressHeight);
  setFont(ui::pixelFont("Arial", 12));
  Label1 = new QLabel(QString::fromLatin1(kProgressText), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(18, 15, 267, 16);
  Label1->setFont(ui::pixelFont("Arial", 13, true));
}

void Tmyexitupfrm::FormCreate(const QRect& mainWindow) {
  const Placement place =
      progressPlacement(mainWindow.x(), mainWindow.y(), mainWindow.width(), mainWindow.height());
  move(place.left, place.top);
}

// The window stays until the check is done with it.
void Tmyexitupfrm::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace vantor::update
