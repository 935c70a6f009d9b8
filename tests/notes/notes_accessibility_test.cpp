// The Jotlets windows as a screen reader meets them: every visible control has a name, the
// tree reads out its categories and titles, and no label cuts its text off.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPushButton>

#include "notes/windows/delete_confirm.h"
#include "notes/windows/find_dialog.h"
#include "notes/windows/note_editor.h"
#include "notes/windows/note_viewer.h"
#include "notes_window_util.h"
#include "support/accessible_tree.h"
#include "support/label_fit.h"

namespace vantor::notes::testing {
namespace {

using NotesAccessibility = NotesWindowTest;

void expectReadable(QWidget& window) {
  SCOPED_TRACE(window.objectName().toStdString());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QStringList unnamed = vantor::test::unnamedControls(&window);
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString() << "\n"
                                 << vantor::test::accessibleTreeDump(&window).toStdString();
  const QStringList clipped = vantor::test::clippedLabels(&window);
  EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

TEST_F(NotesAccessibility, EveryWindowNamesItsControls) {
  addNote(table_, note("Home", "Garden", "g"));
  Tbizfrm& window = open();
  expectReadable(window);
  Tbizaddfrm add;
  expectReadable(add);
  Tbizedfrm edit;
  expectReadable(edit);
  Tqfindfrm find;
  expectReadable(find);
  Tbizviewfrm viewer;
  expectReadable(viewer);
  Tnotcatfrm category;
  expectReadable(category);
  Tnottitfrm title;
  expectReadable(title);
}

// The tree's rows reach the screen reader with their text: the category, then its titles.
TEST_F(NotesAccessibility, TreeReadsCategoriesAndTitles) {
  addNote(table_, note("Home", "Garden", "g"));
  addNote(table_, note("Home", "Kitchen", "k"));
  Tbizfrm& window = open();
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(window.tv);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->role(), QAccessible::Tree);
  QStringList rows;
  for (int i = 0; i < tree->childCount(); ++i)
    if (QAccessibleInterface* cell = tree->child(i); cell && cell->role() == QAccessible::TreeItem)
      rows << cell->text(QAccessible::Name);
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Home"), QStringLiteral("Garden"),
                               QStringLiteral("Kitchen")}));
}

}  // namespace
}  // namespace vantor::notes::testing
