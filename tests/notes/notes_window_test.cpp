// The notes window with real widgets: its tree, the click that copies a note, deleting,
// Find and Next, and the end of the program on a table failure.

#include <unistd.h>
#include <cstdlib>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "notes/windows/delete_confirm.h"
#include "notes/windows/description_hint.h"
#include "notes/windows/find_dialog.h"
#include "notes_window_util.h"
#include "support/test_support.h"

namespace vantor::notes::testing {
namespace {

using NotesWindow = NotesWindowTest;

// This RTF body has "par" inside its control words. It shows that a click copies such a note as
// RTF only, and that Find does not match inside RTF codes.
const char* const kRtfLetter =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear \\b friend\\b0\\par}";

TEST_F(NotesWindow, TreeListsCategoriesIgnoringCaseAndEmptiesTheClipboard) {
  addNote(table_, note("work", "Report", "r"));
  addNote(table_, note("Home", "Garden", "g"));
  addNote(table_, note("home", "Kitchen", "k"));
  addNote(table_, note("  Attic", "Boxes", "b"));
  // Leftover text on the clipboard shows that opening the window empties it.
  QApplication::clipboard()->setText(QStringLiteral("left over"));
  Tbizfrm& window = open();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Jotlets Database"));
  // "  Attic" comes first because a blank sorts before letters. Home and home share one node,
  // spelled as first seen.
  EXPECT_EQ(treeLines(window), (std::vector<std::string>{"  Attic", "  Boxes", "Home", "  Garden",
                                                         "  Kitchen", "work", "  Report"}));
  // Top-level row 1 is Home, and it is shown expanded.
  EXPECT_TRUE(window.tv->isExpanded(window.tv->model()->index(1, 0)));
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
  EXPECT_FALSE(window.btnfindnext->isEnabled());
  EXPECT_EQ(window.width(), 263);
}

TEST_F(NotesWindow, ClickCopiesTheContentAndShowsTheDescription) {
  addNote(table_, note("Home", "Plain", "first line\nsecond line", "a short description"));
  addNote(table_, note("Home", "Rich", kRtfLetter, "a letter"));
  Tbizfrm& window = open();

  click(window, item(window, "Home", "Plain"));
  const QMimeData* data = QApplication::clipboard()->mimeData();
  // Plain text is copied with CRLF line ends and a trailing CRLF: "first line\nsecond line"
  // becomes "first line\r\nsecond line\r\n".
  EXPECT_EQ(data->text(), QStringLiteral("first line\r\nsecond line\r\n"));
  EXPECT_FALSE(data->hasFormat(QStringLiteral("text/rtf")));
  ASSERT_TRUE(window.hint);
  EXPECT_TRUE(window.hint->isVisible());
  EXPECT_EQ(window.hint->desclabel->text(), QStringLiteral("a short description"));
  EXPECT_TRUE(window.hinttimer->isActive());
  // The description hint stays up for 5000 ms unless something closes it first.
  EXPECT_EQ(window.hinttimer->interval(), 5000);

  // A right click acts like a left one; the RTF note goes only as RTF.
  click(window, item(window, "Home", "Rich"), Qt::RightButton);
  data = QApplication::clipboard()->mimeData();
  EXPECT_FALSE(data->hasText());
  // An RTF note goes out under text/rtf only, with "\r\n" appended and no plain-text copy.
  EXPECT_EQ(data->data(QStringLiteral("text/rtf")).toStdString(), std::string(kRtfLetter) + "\r\n");
  ASSERT_TRUE(window.hint);
  EXPECT_EQ(window.hint->desclabel->text(), QStringLiteral("a letter"));

  // The timer, a category click and every button close the hint.
  window.hinttimerTimer();
  EXPECT_FALSE(window.hint);
  click(window, item(window, "Home", "Plain"));
  ASSERT_TRUE(window.hint);
  click(window, item(window, "Home"));
  EXPECT_FALSE(window.hint);
}

TEST_F(NotesWindow, DeleteTitleAndCategoryAfterConfirmation) {
  addNote(table_, note("Home", "Plan", "1"));
  addNote(table_, note("home", "PLAN", "2"));
  addNote(table_, note("Home", "Other", "3"));
  addNote(table_, note("Work", "Plan", "4"));
  Tbizfrm& window = open();
  // This byte snapshot is used to show that Cancel and the close button write nothing to the
  // table.
  const std::string before = readFile(table_);
  ModalScript script;
  QRect confirmation;
  // Cancel, then the system menu's close: nothing changes.
  script.then(on<Tnottitfrm>([&](Tnottitfrm& w) {
    EXPECT_EQ(w.Label1->text(), QStringLiteral("You are about to delete Plan"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Delete Title"));
    // The frame is kept to check below that the confirmation is centred horizontally on the
    // available screen area.
    confirmation = w.frameGeometry();
    w.btncancel->click();
    return true;
  }));
  script.then(on<Tnottitfrm>([](Tnottitfrm& w) {
    w.close();
    return true;
  }));
  click(window, item(window, "Home", "Plan"));
  // Each press is answered by the next step in turn: Cancel for the first, close for the second.
  window.btndel->click();
  window.btndel->click();
  EXPECT_EQ(readFile(table_), before);
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  // The confirmation is centred as left = area.left + (area.width − width) / 2: a 300-wide box on
  // a 1920-wide area starting at 0 sits at 810.
  EXPECT_EQ(confirmation.left(), area.left() + (area.width() - confirmation.width()) / 2);

  // Yes on a title removes both spellings of it, nothing else.
  script.then(on<Tnottitfrm>([](Tnottitfrm& w) {
    w.btnok->click();
    return true;
  }));
  click(window, item(window, "Home", "Plan"));
  window.btndel->click();
  // Titles match ignoring case, so "PLAN" under "home" goes as well. Work's Plan stays because it
  // is in another category.
  EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Home", "  Other", "Work", "  Plan"}));

  // Yes on a category removes it with all its titles.
  script.then(on<Tnotcatfrm>([](Tnotcatfrm& w) {
    EXPECT_EQ(w.Label1->text(), QStringLiteral("You are about to delete category Home"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("This will delete ALL titles under this category!"));
    w.btnok->click();
    return true;
  }));
  click(window, item(window, "Home"));
  window.btndel->click();
  EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Work", "  Plan"}));
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 1u);
  // Record 1 now holds "4", the Work note, so the deleted records are gone from the file and not
  // merely marked.
  EXPECT_EQ(readNoteContent(table_, 1), "4");
  // The window still has the table open exclusively after its deletes.
  EXPECT_TRUE(window.dbf.Exclusive());
  // None of the deletions raised a message box.
  EXPECT_TRUE(script.boxes.empty());
}

TEST_F(NotesWindow, DeleteFindsNotesShownWithLeadingBlanks) {
  // Leading blanks are part of the names: deleting "  Attic"/"  Boxes" must leave the unpadded
  // Attic/Boxes note in place.
  addNote(table_, note("  Attic", "  Boxes", "1"));
  addNote(table_, note("Attic", "Boxes", "2"));
  Tbizfrm& window = open();
  ModalScript script;
  script.then(on<Tnottitfrm>([](Tnottitfrm& w) {
    w.btnok->click();
    return true;
  }));
  click(window, item(window, "  Attic", "  Boxes"));
  window.btndel->click();
  EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Attic", "  Boxes"}));
}

TEST_F(NotesWindow, ConfirmationsShowLongNamesWholeAndTakeEnter) {
  // This title is long enough that the label has to cut its middle to fit.
  const std::string longTitle = "Start of a title " + std::string(50, 'x') + " and its end";
  addNote(table_, note("Home", longTitle, "1"));
  addNote(table_, note("Home", "Short", "2"));
  Tbizfrm& window = open();
  ModalScript script;
  // A long name keeps both ends in view and the whole line as its tooltip; Enter is Yes.
  script.then(on<Tnottitfrm>([&](Tnottitfrm& w) {
    const QString text = w.Label1->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("You are about to delete Start of a title")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("and its end"))) << text.toStdString();
    // The shown text fits the label's width, so the cut falls in the middle while both ends stay
    // visible.
    EXPECT_LE(w.Label1->fontMetrics().horizontalAdvance(text), w.Label1->width());
    EXPECT_EQ(w.Label1->toolTip(),
              QStringLiteral("You are about to delete ") + QString::fromStdString(longTitle));
    // Yes has the focus when the dialog opens, so Return confirms.
    EXPECT_EQ(w.focusWidget(), w.btnok);
    QTest::keyClick(&w, Qt::Key_Return);
    return true;
  }));
  click(window, item(window, "Home", longTitle.c_str()));
  window.btndel->click();
  EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Home", "  Short"}));
  // A short name is shown as it is, with no tooltip; Enter on the focused Cancel cancels.
  script.then(on<Tnottitfrm>([&](Tnottitfrm& w) {
    EXPECT_EQ(w.Label1->text(), QStringLiteral("You are about to delete Short"));
    EXPECT_TRUE(w.Label1->toolTip().isEmpty());
    // Return presses whichever button holds the focus, here Cancel, so the note stays.
    w.btncancel->setFocus();
    QTest::keyClick(&w, Qt::Key_Return);
    return true;
  }));
  click(window, item(window, "Home", "Short"));
  window.btndel->click();
  EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Home", "  Short"}));
}

// The table's files made unwritable for this process: immutable for root (whom file modes
// do not stop), read-only modes for anyone else. Undone when it ends.
class ReadOnlyFiles {
 public:
  // Every path is locked on construction and restored by the destructor, so the files become
  // writable again when the object goes out of scope.
  explicit ReadOnlyFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {
    for (const auto& p : paths_) set(p, true);
  }
  ~ReadOnlyFiles() {
    for (const auto& p : paths_) set(p, false);
  }

 private:
  static void set(const std::string& path, bool readOnly) {
    // Mode bits do not stop root, so for root chattr's immutable flag is set or cleared instead.
    if (::geteuid() == 0) {
      const std::string command =
          std::string("chattr ") + (readOnly ? "+i " : "-i ") + vantor::test::shellQuote(path);
      // A fatal assertion in this void helper returns from set only, and the loop then goes on
      // with the next path.
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    } else {
      // Restoring sets exactly owner read and write, so any other mode bits the file had before
      // are not brought back.
      std::filesystem::permissions(path, readOnly ? std::filesystem::perms::owner_read
                                                  : std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);
    }
  }
  std::vector<std::string> paths_;
};

TEST_F(NotesWindow, ReadOnlyTableIsShownWithTheWritingButtonsGreyed) {
  addNote(table_, note("Home", "Plain", "kept text", "a description"));
  const std::string before = readFile(table_);
  {
    // Both the table and its memo file stay unwritable only for this block.
    ReadOnlyFiles readOnly({table_, memo_});
    Tbizfrm& window = open();
    // A read-only table must not halt the program; the window opens in read-only mode instead.
    EXPECT_TRUE(halts.empty());
    EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Home", "  Plain"}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Jotlets Database (read-only)"));
    for (QToolButton* b : {window.btnadd, window.btnedit, window.btndel}) {
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
      EXPECT_TRUE(b->toolTip().contains(QStringLiteral("read-only")));
    }
    EXPECT_TRUE(window.btnfind->isEnabled());
    click(window, item(window, "Home", "Plain"));  // reading still works
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept text\r\n"));
    window.close();
  }
  // With the files writable again, the bytes must still equal the snapshot, which shows that
  // nothing was written.
  EXPECT_EQ(readFile(table_), before);
}

TEST_F(NotesWindow, StandsInsideTheSiteAreaAndOnTheScreen) {
  addNote(table_, note("Home", "Plan", "1"));
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    QRect siteArea;  // the first site's browser, in screen coordinates
  } cases[] = {
      {"main window maximised",
       QRect(screen.left(), screen.top() + 30, screen.width() - 100, screen.height() - 30)},
      {"site area running past the screen's bottom",
       QRect(screen.left() + 20, screen.top() + 200, 500, screen.height())},
  };
  // Each case builds its own main window and NotesWindows, so no placement carries over from one
  // case to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget mainWindow;
    mainWindow.setGeometry(c.siteArea);
    auto* area = new QWidget(&mainWindow);
    area->setGeometry(0, 0, c.siteArea.width(), c.siteArea.height());
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    NotesContext context;
    context.tablePath = [this] { return table_; };
    context.siteArea = area;
    NotesWindows placed(std::move(context));
    Tbizfrm* window = placed.createNotesWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect frame = window->frameGeometry();
    // The frame must sit strictly inside the site area's left and right edges, flush with its top,
    // and at least 15 pixels shorter than it.
    EXPECT_LT(frame.right(), c.siteArea.right());
    EXPECT_GT(frame.left(), c.siteArea.left());
    EXPECT_EQ(frame.top(), c.siteArea.top());
    EXPECT_LE(frame.height(), c.siteArea.height() - 15);
    // In the second case the area runs past the screen's bottom, so the screen must limit the
    // height as well.
    EXPECT_TRUE(screen.contains(frame)) << frame.bottom() << " " << screen.bottom();
    const QRect buttons(window->Panel1->mapToGlobal(QPoint(0, 0)), window->Panel1->size());
    // The button panel, mapped to global coordinates, must lie wholly on screen.
    EXPECT_TRUE(screen.contains(buttons));
    window->close();
  }
}

// Window managers iconify a dialog together with the window it stands over; the notes
// window undoes that, for itself and for the main window.
TEST_F(NotesWindow, MinimisedWindowComesBackWithTheMainWindow) {
  QWidget mainWindow;
  mainWindow.show();
  NotesContext context;
  context.tablePath = [this] { return table_; };
  // With an owner set, restoring the minimised notes window also brings the owner back.
  context.owner = &mainWindow;
  NotesWindows owned(std::move(context));
  Tbizfrm* window = owned.createNotesWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // nothing to resize or maximise
  // Both windows are minimised together, as a window manager does when it iconifies a dialog with
  // the window it stands over.
  mainWindow.setWindowState(Qt::WindowMinimized);
  window->setWindowState(Qt::WindowMinimized);
  // qWaitFor polls with its default timeout until the window has restored itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized(); }));
  EXPECT_FALSE(mainWindow.isMinimized());
  EXPECT_TRUE(window->isVisible());
  window->close();
}

TEST_F(NotesWindow, FindAndNextGoThroughTheTreeInDisplayOrder) {
  addNote(table_, note("Work", "Budget", "numbers for the year", "plan"));
  addNote(table_, note("Home", "Letter", kRtfLetter, "to a friend"));
  addNote(table_, note("Home", "Parcel", "a box", "sent"));
  Tbizfrm& window = open();
  ModalScript script;
  // Each call builds a step that types the text into the Find field and then presses the given
  // key.
  auto typeAndPress = [](const char* text, Qt::Key key) {
    return on<Tqfindfrm>([text, key](Tqfindfrm& w) {
      EXPECT_EQ(w.windowTitle(), QStringLiteral("Find"));
      QTest::keyClicks(w.Edit1, QString::fromUtf8(text));
      QTest::keyClick(w.Edit1, key);
      return true;
    });
  };
  // "par" is in the RTF codes of Letter, which are not searched, and in the title Parcel.
  script.then(typeAndPress("par", Qt::Key_Return));
  window.btnfind->click();
  ASSERT_TRUE(window.tv->currentItem());
  EXPECT_EQ(window.tv->currentItem()->text(0), QStringLiteral("Parcel"));
  EXPECT_TRUE(window.btnfindnext->isEnabled());
  // Nothing after Parcel matches "par", so Next shows "No match found." and greys itself out.
  window.btnfindnext->click();
  EXPECT_EQ(script.boxes, (std::vector<QString>{QStringLiteral("No match found.")}));
  EXPECT_FALSE(window.btnfindnext->isEnabled());
  // A failed Next keeps the last match current and selected.
  EXPECT_EQ(window.tv->currentItem()->text(0), QStringLiteral("Parcel"));
  EXPECT_TRUE(window.tv->currentItem()->isSelected());

  // Category names are not searched; Escape cancels; Enter on nothing asks for a word.
  script.then(typeAndPress("home", Qt::Key_Return));
  window.btnfind->click();
  // "home" only names a category, so no title or content matches: a second box appears and nothing
  // stays selected.
  EXPECT_EQ(script.boxes.size(), 2u);
  EXPECT_FALSE(window.tv->currentItem() && window.tv->currentItem()->isSelected());
  // Escape closes the dialog without searching, so Next stays disabled.
  script.then(typeAndPress("numbers", Qt::Key_Escape));
  window.btnfind->click();
  EXPECT_FALSE(window.btnfindnext->isEnabled());
  // Return on an empty field shows the reminder and leaves the dialog open, so the next step
  // receives the same dialog.
  script.then(on<Tqfindfrm>([](Tqfindfrm& w) {
    QTest::keyClick(w.Edit1, Qt::Key_Return);  // empty: the reminder, the dialog stays
    return true;
  }));
  script.then(on<Tqfindfrm>([](Tqfindfrm& w) {
    QTest::keyClicks(w.Edit1, QStringLiteral("NUMBERS"));
    // "NUMBERS" finds Budget through its content, which shows the search ignores case.
    // SpeedButton1 runs the search as Return does.
    w.SpeedButton1->click();
    return true;
  }));
  window.btnfind->click();
  EXPECT_EQ(script.boxes.back(),
            QStringLiteral("Please enter the word/phrase you are looking for!"));
  EXPECT_EQ(window.tv->currentItem()->text(0), QStringLiteral("Budget"));
}

TEST_F(NotesWindow, TableFailureHaltsWithTheErrorNumber) {
  addNote(table_, note("Home", "Plan", "1"));
  Tbizfrm& window = open();
  // With the memo file removed, the next open of the table fails with error 2.
  std::filesystem::remove(memo_);  // the memo file goes while the window is open
  ModalScript script;
  // Add reads the categories first, so the failure comes before any editor opens.
  window.btnadd->click();  // the categories are read first: the table cannot be opened
  ASSERT_EQ(halts.size(), 1u);
  // The halt callback receives the error number, and the box text starts with that number and its
  // name.
  EXPECT_EQ(halts[0], 2);
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_TRUE(script.boxes[0].startsWith(QStringLiteral("Error # 2 (File not found)\n")));
  EXPECT_TRUE(script.boxes[0].contains(QStringLiteral("Memo file not found")));
  // After the failure the table is closed and the window hidden.
  EXPECT_FALSE(window.dbf.Active());
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace vantor::notes::testing
