#pragma once
// Reads a window the way a screen reader does, through Qt's accessibility interfaces.

#include <QString>
#include <QStringList>

class QWidget;

namespace vantor::test {

// The visible controls under `window` (buttons, fields, lists, trees, pictures, ...) that a
// screen reader could announce only by their role, as "role objectName" lines.
QStringList unnamedControls(QWidget* window);

// The accessibility tree under `window`, one "role: name" line per visible node, indented.
QString accessibleTreeDump(QWidget* window);

}  // namespace vantor::test
