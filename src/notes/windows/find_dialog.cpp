/*
 * The Find prompt: a one-line edit with OK and Cancel. OK refuses an empty entry and keeps the
 * dialog open; otherwise it sets Confirmed and accepts. An event filter on the edit routes Enter
 * and Escape to the same two handlers.
 */
#include "notes/windows/find_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include "notes/windows/minimise_refusal.h"
#include "notes/windows/notes_window_style.h"

namespace vantor::notes {

Tqfindfrm::Tqfindfrm(QWidget* parent) : QDialog(parent, kDialogFlags & ~Qt::WindowSystemMenuHint) {
  setObjectName(QStringLiteral("Tqfindfrm"));
  setWindowTitle(QStringLiteral("Find"));
  setFont(dialogFont());
  setFixedSize(248, 98);
  refuseMinimising(this);
  Label1 = addLabel(this, "Label1", "Search Word/Phrase in Titles,\nDescription and Content", 8, 5);
  Label1->resize(163, 30);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(8, 37, 233, 23);
  Edit1->installEventFilter(this);
  Label1->setBuddy(Edit1);
  SpeedButton2 = addButton(this, "SpeedButton2", "Cancel", QRect(99, 67, 70, 25));
  SpeedButton1 = addButton(this, "SpeedButton1", "OK", QRect(171, 67, 70, 25));
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void Tqfindfrm::SpeedButton1Click() {
  // Only a completely empty entry is refused; blanks alone count as text.
  if (Edit1->text().isEmpty()) {
    showInformation(this, QStringLiteral("Please enter the word/phrase you are looking for!"));
    return;
  }
  Confirmed = true;
  accept();
}

void Tqfindfrm::SpeedButton2Click() { reject(); }

bool Tqfindfrm::eventFilter(QObject* watched, QEvent* event) {
  // Enter acts as OK and Escape as Cancel; both keys end there.
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      SpeedButton1Click();
      // Returning true ends the key press here, so neither the edit nor the dialog's own Enter
      // handling sees it.
      return true;
    }
    if (key == Qt::Key_Escape) {
      SpeedButton2Click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vantor::notes
