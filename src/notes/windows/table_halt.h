#pragma once
// A failure of the notes table is fatal: the user is told "Program halted." with the error's
// number, text and context, and the program ends with the number as its exit code.

#include <QString>
#include <functional>

#include "dbase/dbf_error.h"

class QWidget;

namespace vantor::notes {

// Ends the program with an exit code; given by the main window, tests record it.
using HaltProgram = std::function<void(int exitCode)>;

// The message box's text: "Error # N (text)", a line break, the context.
QString haltText(const DbfError& error);

// Shows the box over `parent`, then calls `halt` with the error number.
void haltOnTableError(QWidget* parent, const DbfError& error, const HaltProgram& halt);

}  // namespace vantor::notes
