#pragma once
// Tbizfrm ("Jotlets Database"): every note of the notes table as a tree of categories and
// titles, with the buttons that add, change, delete and find notes. A click on a title copies
// its content to the clipboard and shows its description; a double-click shows the content
// in the viewer. A failure of the table ends the program (table_halt.h).

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dbase/dbf_table.h"
#include "notes/notes_tree.h"
#include "notes/windows/description_hint.h"
#include "notes/windows/table_halt.h"

class QTextEdit;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantor::notes {

class DeleteConfirmation;
class Tbizviewfrm;

// What the notes windows need from the main window.
struct NotesContext {
  QWidget* owner = nullptr;     // the main window; the notes window runs modally over it
  QWidget* siteArea = nullptr;  // the first site's browser: the notes window stands inside it
  std::function<std::string()> tablePath;  // the notes table file of this copy
  HaltProgram halt;                        // ends the program after a table failure
};

// Run-wide state of the Jotlets windows, owned by the controller.
struct NotesRun {
  NotesContext context;
  std::unique_ptr<Tbizviewfrm> viewer;  // made on first use, kept for the run
  bool halted = false;                  // a table failure has ended the program
};

class Tbizfrm : public QDialog {
  Q_OBJECT

 public:
  Tbizfrm(NotesRun& run, QWidget* parent);
  ~Tbizfrm() override;

  void Forminit(const std::string& tablePath);
  void BuildTreeview();

  void tvMouseDown(const QPoint& viewportPos);
  void tvDblClick();
  void btnaddClick();
  void btneditClick();
  void btndelClick();
  void btnfindClick();
  void btnfindnextClick();
  void hinttimerTimer();
  // Turns the hint timer off and destroys the hint window, if any.
  void closeHint();
  // Closes the table component if an operation left it open (after a failure).
  void releaseTable() noexcept;

  std::string NotesTablePath;
  std::string LastFindText;

  QTreeWidget* tv = nullptr;
  QWidget* Panel1 = nullptr;
  QToolButton* btndel = nullptr;
  QToolButton* btnadd = nullptr;
  QToolButton* btnedit = nullptr;
  QToolButton* btnfind = nullptr;
  QToolButton* btnfindnext = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QTextEdit* rv = nullptr;  // hidden: turns RTF into plain text for the clipboard
  TTzDbf dbf;
  QTimer* hinttimer = nullptr;
  QPointer<Tdeschintfrm> hint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void reject() override;

 private:
  void buildControls();
  // A table the user may only read: opened for reading, the buttons that write greyed.
  void showReadOnly();
  // Inside the right-hand edge of the first site's browser, as tall as it less 15 pixels,
  // frame included, and never past the bottom of the work area.
  void placeInSiteArea();
  // The window manager frames the window only once it is shown: placed again by that frame.
  void placeByFrameOnce();
  void describeControls();
  // Disabling the window greys its controls and keeps it from closing; its child windows
  // (the viewer, the confirmations) stay usable.
  void setFormEnabled(bool enabled);
  void FormCloseQuery();
  // Runs a handler; a table failure ends the program.
  void guarded(const std::function<void()>& handler);
  // The selected node, and the category and title texts of a selected title node.
  std::optional<TreeNode> selectedNode() const;
  bool selectedTitle(std::string& cat, std::string& tit) const;
  QTreeWidgetItem* itemOf(const TreeNode& node) const;
  void selectNode(const std::optional<TreeNode>& node);
  void findFrom(std::optional<TreeNode> after);
  void DeleteCategory(const std::string& cat);
  void DeleteTitle(const std::string& cat, const std::string& tit);
  bool confirm(DeleteConfirmation& window);
  void showContent(const std::string& content);

  NotesRun& run_;
  NotesTree tree_;
  bool formEnabled_ = true;
  QSize placedFrameExtra_;  // frame size less client size when last placed
  bool frameKnown_ = false;
};

}  // namespace vantor::notes
