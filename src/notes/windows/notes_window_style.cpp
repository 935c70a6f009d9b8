/*
 * Shared building blocks of the Jotlets windows: a fixed font, labels and tool buttons at absolute
 * positions, an information box, and two placements that measure frame geometry, so borders count
 * in every position.
 */
#include "notes/windows/notes_window_style.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

namespace vantor::notes {

QFont dialogFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(9);
  return font;
}

QLabel* addLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(x, y);
  // There is no layout, so the label is sized to its text here.
  label->adjustSize();
  return label;
}

QToolButton* addButton(QWidget* parent, const char* name, const char* text, const QRect& place) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  if (text) button->setText(QString::fromUtf8(text));
  button->setGeometry(place);
  button->setCursor(Qt::PointingHandCursor);
  button->setAutoRaise(false);
  return button;
}

void showInformation(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok,
                  parent);
  box.exec();
}

void placeLeftOf(QWidget* window, const QWidget* reference) {
  const QRect frame = reference->frameGeometry();
  // Example: a reference frame left of 500 and a window frame 200 wide puts the window at x 300.
  window->move(frame.left() - window->frameGeometry().width(), frame.top());
}

void centreOnWorkArea(QWidget* window) {
  // Falls back to the primary screen when the window has none yet.
  QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  // Integer halves: an area 1920 wide at x 0 and a frame 301 wide give x (1920 − 301) / 2 = 809.
  window->move(area.left() + (area.width() - size.width()) / 2,
               area.top() + (area.height() - size.height()) / 2);
}

}  // namespace vantor::notes
