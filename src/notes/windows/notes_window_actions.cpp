// The notes window's buttons: add and edit through the editors, delete after a confirmation,
// Find and Next over the tree.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "notes/notes_search.h"
#include "notes/notes_store.h"
#include "notes/notes_text.h"
#include "notes/windows/delete_confirm.h"
#include "notes/windows/find_dialog.h"
#include "notes/windows/note_editor.h"
#include "notes/windows/notes_window.h"
#include "notes/windows/notes_window_style.h"
#include "ui/ansi_text.h"
#include "ui/error_report.h"

namespace vantor::notes {
namespace {

// Converts each category name from the table's ANSI bytes to a QString, in the order categoryList
// returns them, for the editors' category list.
QStringList shownCategories(TTzDbf& dbf) {
  QStringList list;
  for (const std::string& category : categoryList(dbf)) list << ui::fromAnsi(category);
  return list;
}

// The hourglass while a search runs.
class WaitCursor {
 public:
  // The constructor sets the override cursor and the destructor restores it, so the hourglass also
  // goes away when the search throws. Copying is deleted so that one cursor is restored only once.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The note being edited was changed or removed by another program while its editor was open.
bool askAddAsNew(QWidget* parent) {
  // The box defaults to Yes, so Enter adds the edited version as a new note. It returns true only
  // when Yes is pressed.
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                  QStringLiteral("This Jotlet was changed or removed by another program while "
                                 "you edited it, so your changes were not saved.\r\n\r\n"
                                 "Do you want to add your version as a new Jotlet?"),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName(QStringLiteral("addAsNewBox"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

// A top-level item is a category node with no title, and its child is a title node given by two
// indices. There is no node when nothing is current, when the current item is not selected, or
// when the item is nested deeper than two levels.
std::optional<TreeNode> Tbizfrm::selectedNode() const {
  QTreeWidgetItem* item = tv->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  if (!item->parent()) return TreeNode{static_cast<std::size_t>(tv->indexOfTopLevelItem(item)), {}};
  QTreeWidgetItem* category = item->parent();
  if (category->parent()) return std::nullopt;
  return TreeNode{static_cast<std::size_t>(tv->indexOfTopLevelItem(category)),
                  static_cast<std::size_t>(category->indexOfChild(item))};
}

// The texts come from tree_, not from the widget, so the indices must match tree_ as BuildTreeview
// built it. Returns false for a category node or when either text is empty.
bool Tbizfrm::selectedTitle(std::string& cat, std::string& tit) const {
  auto node = selectedNode();
  if (!node || !node->title) return false;
  cat = tree_[node->category].text;
  tit = tree_[node->category].titles[*node->title];
  return !cat.empty() && !tit.empty();
}

// Gives the category item for a node without a title, else its title child; null when an index is
// out of range.
QTreeWidgetItem* Tbizfrm::itemOf(const TreeNode& node) const {
  QTreeWidgetItem* category = tv->topLevelItem(static_cast<int>(node.category));
  if (!category || !node.title) return category;
  return category->child(static_cast<int>(*node.title));
}

// The selection is cleared first, so an empty optional leaves nothing selected.
void Tbizfrm::selectNode(const std::optional<TreeNode>& node) {
  tv->clearSelection();
  if (!node) return;
  QTreeWidgetItem* item = itemOf(*node);
  tv->setCurrentItem(item);
  tv->scrollToItem(item);
}

// Only a confirmed editor writes to the table: the note is added and the tree is rebuilt from the
// table.
void Tbizfrm::btnaddClick() {
  closeHint();
  const QStringList categories = shownCategories(dbf);
  Tbizaddfrm dialog(this);
  dialog.Forminit(this, categories);
  setFormEnabled(false);
  dialog.exec();
  setFormEnabled(true);
  if (!dialog.Confirmed) return;
  const EditedNote edited = dialog.note();
  addNote(dbf, NoteFields{edited.cat, edited.tit, edited.desc, edited.content});
  BuildTreeview();
}

void Tbizfrm::btneditClick() {
  // With nothing selected the click returns before closeHint, so the hint stays open.
  if (!selectedNode()) return;
  closeHint();
  std::string cat, tit;
  if (tree_.empty() || !selectedTitle(cat, tit)) return;
  const QStringList categories = shownCategories(dbf);
  auto located = LocateNote(dbf, cat, tit);
  // When the note can no longer be found in the table, no editor opens.
  if (!located) return;
  const OpenedNote opened = openNote(dbf, *located);
  Tbizedfrm dialog(this);
  dialog.Forminit(this, ui::fromAnsi(opened.record.cat), ui::fromAnsi(opened.record.tit),
                  ui::fromAnsi(opened.record.desc), categories, opened.content,
                  isRtfContent(opened.content));
  setFormEnabled(false);
  dialog.exec();
  setFormEnabled(true);
  if (!dialog.Confirmed) return;
  const EditedNote edited = dialog.note();
  const NoteFields fields{edited.cat, edited.tit, edited.desc, edited.content};
  // Gone means the record was changed or removed after openNote read it. The edits survive only if
  // the user adds them as a new note, and the tree is rebuilt either way.
  if (changeOpenedNote(dbf, opened, fields) == ChangeOutcome::Gone && askAddAsNew(this))
    addNote(dbf, fields);
  BuildTreeview();
}

void Tbizfrm::btndelClick() {
  auto node = selectedNode();
  if (!node) return;
  closeHint();
  if (tree_.empty()) return;
  // A title node deletes one note; a category node deletes every note of that category.
  const std::string& cat = tree_[node->category].text;
  if (node->title)
    DeleteTitle(cat, tree_[node->category].titles[*node->title]);
  else
    DeleteCategory(cat);
}

// The window is enabled again before the result is read, whatever the user chose.
bool Tbizfrm::confirm(DeleteConfirmation& window) {
  // The confirmation waits like a modal window; this window is greyed meanwhile.
  setFormEnabled(false);
  window.exec();
  setFormEnabled(true);
  return window.Confirmed;
}

void Tbizfrm::DeleteCategory(const std::string& cat) {
  {
    // The block destroys the confirmation before the table is written and the tree rebuilt.
    Tnotcatfrm window(this);
    window.FormInit(ui::fromAnsi(cat));
    if (!confirm(window)) return;
  }
  deleteNotes(dbf, cat);
  BuildTreeview();
}

void Tbizfrm::DeleteTitle(const std::string& cat, const std::string& tit) {
  {
    Tnottitfrm window(this);
    window.FormInit(ui::fromAnsi(tit));
    if (!confirm(window)) return;
  }
  // Passing the title narrows the delete to that title within the category.
  deleteNotes(dbf, cat, std::string_view(tit));
  BuildTreeview();
}

void Tbizfrm::btnfindClick() {
  if (tree_.empty()) return;
  closeHint();
  QString typed;
  {
    Tqfindfrm dialog(this);
    // Right frame edge against this window's left frame edge, tops aligned.
    placeLeftOf(&dialog, this);
    setFormEnabled(false);
    dialog.exec();
    setFormEnabled(true);
    if (!dialog.Confirmed) return;
    typed = dialog.Edit1->text();
  }
  std::string ansi;
  // toAnsi throws for a character the code page cannot hold. No note can contain one, so Next is
  // greyed and no search runs.
  try {
    ansi = ui::toAnsi(typed);
  } catch (const std::exception&) {
    // A character the table cannot hold occurs in no note.
    btnfindnext->setEnabled(false);
    showInformation(this, QStringLiteral("No match found."));
    return;
  }
  LastFindText = searchKey(ansi);
  // With no selection and no start node, the search begins at the first node of the tree.
  tv->clearSelection();
  findFrom(std::nullopt);
}

void Tbizfrm::btnfindnextClick() {
  // Next continues after the selected node, which a successful search has selected. With nothing
  // selected, or no earlier search, it does nothing.
  if (tree_.empty() || LastFindText.empty()) return;
  auto node = selectedNode();
  if (!node) return;
  findFrom(node);
}

void Tbizfrm::findFrom(std::optional<TreeNode> after) {
  std::optional<TreeNode> found;
  {
    // The cursor is restored when this block ends, before the message box appears.
    WaitCursor wait;
    found = findNote(dbf, tree_, LastFindText, after);
    if (found) selectNode(found);
  }
  // Next stays usable only after a hit.
  btnfindnext->setEnabled(found.has_value());
  if (!found) showInformation(this, QStringLiteral("No match found."));
}

}  // namespace vantor::notes
