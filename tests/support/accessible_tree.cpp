/*
 * Checks a window the way a screen reader meets it. walk descends Qt's accessibility tree depth
 * first from the window's interface, skips each invisible node and everything under it, and hands
 * every other node to a visitor. unnamedControls uses that walk to collect controls of an
 * actionable role whose name is blank, and accessibleTreeDump uses it to print every visited node
 * indented by its depth. describe gives both the same "role objectName" label.
 */
#include "support/accessible_tree.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QWidget>

namespace vantor::test {
namespace {

// Roles a user acts on or reads: each must have a name of its own.
bool needsName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::Graphic:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTabList:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
      return true;
    default:
      return false;
  }
}

// The role's enum key is found through QAccessible's meta-object, e.g. "Button". A node backed by
// a QObject gets its objectName appended after a space, and that name may be empty.
QString describe(QAccessibleInterface* node) {
  QString what = QAccessible::staticMetaObject
                     .enumerator(QAccessible::staticMetaObject.indexOfEnumerator("Role"))
                     .valueToKey(node->role());
  if (QObject* object = node->object()) what += QLatin1Char(' ') + object->objectName();
  return what;
}

template <typename Visit>
void walk(QAccessibleInterface* node, int depth, const Visit& visit) {
  // Returning on an invisible node prunes its whole subtree, so hidden panels are neither checked
  // nor dumped.
  if (!node || node->state().invisible) return;
  visit(node, depth);
  for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1, visit);
}

}  // namespace

QStringList unnamedControls(QWidget* window) {
  QStringList unnamed;
  walk(QAccessible::queryAccessibleInterface(window), 0, [&](QAccessibleInterface* node, int) {
    // A name made only of spaces counts as missing.
    if (needsName(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << describe(node);
  });
  return unnamed;
}

QString accessibleTreeDump(QWidget* window) {
  QString dump;
  walk(QAccessible::queryAccessibleInterface(window), 0,
       [&](QAccessibleInterface* node, int depth) {
         // Each level adds two spaces, so a node at depth 2 starts with four spaces.
         dump += QString(depth * 2, QLatin1Char(' ')) + describe(node) + QStringLiteral(": ") +
                 node->text(QAccessible::Name) + QLatin1Char('\n');
       });
  return dump;
}

}  // namespace vantor::test
