/*
 * Formats a notes table error and shows it in a critical box before ending the program.
 */
#include "notes/windows/table_halt.h"

#include <QMessageBox>

#include "ui/ansi_text.h"

namespace vantor::notes {

QString haltText(const DbfError& error) {
  return QStringLiteral("Error # %1 (%2)\n%3")
      .arg(error.number())
      .arg(ui::fromAnsi(error.text()), ui::fromAnsi(error.context()));
}

void haltOnTableError(QWidget* parent, const DbfError& error, const HaltProgram& halt) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Program halted."), haltText(error),
                  QMessageBox::Ok, parent);
  box.exec();
  // The halt callback runs only after the box closes, and only when one was given.
  if (halt) halt(error.number());
}

}  // namespace vantor::notes
