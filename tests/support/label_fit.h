#pragma once
// Finds the labels of a window whose text doesn't fit the space they were given.

#include <QStringList>

class QWidget;

namespace vantor::test {

// "objectName: text (needs W x H, has w x h)" for every visible text label under `window`
// whose text, in its own font, is wider or taller than the label.
QStringList clippedLabels(QWidget* window);

}  // namespace vantor::test
