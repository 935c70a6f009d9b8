// The add and edit dialogs with real widgets: their checks, what they store, and content
// loaded from and saved to files.

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

#include "notes/windows/note_editor.h"
#include "notes_window_util.h"

namespace vantor::notes::testing {
namespace {

using NoteEditors = NotesWindowTest;

// Each step of the script handles the add dialog once, and the single Add click runs all five:
// every OK pressed with a field still empty records one box and the next step sees the dialog
// again, so the four boxes arrive in the order category, title, description, content.
TEST_F(NoteEditors, AddChecksEachFieldThenStoresPlainOrRtf) {
  addNote(table_, note("Home", "Existing", "x"));
  Tbizfrm& window = open();
  ModalScript script;
  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    EXPECT_TRUE(d.rbplain->isChecked());
    EXPECT_FALSE(d.btnBold->isEnabled());
    // Only the one existing note's category, Home, is offered before anything is added.
    EXPECT_EQ(d.cbcat->count(), 1);
    d.btnok->click();  // nothing filled in
    return true;
  }));
  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    d.cbcat->setEditText(QStringLiteral("Garden"));
    d.btnok->click();
    return true;
  }));
  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    d.edtit->setText(QStringLiteral("Roses"));
    d.btnok->click();
    return true;
  }));
  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    d.eddesc->setText(QStringLiteral(" "));  // a blank is enough
    d.btnok->click();
    return true;
  }));
  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    // The content goes in with a bare newline and is read back from the table with CR LF.
    d.rv->setPlainText(QStringLiteral("Water twice a week.\nCut in March."));
    d.btnok->click();
    return true;
  }));
  window.btnadd->click();
  EXPECT_EQ(script.boxes,
            (std::vector<QString>{QStringLiteral("Please enter or select a category!"),
                                  QStringLiteral("Please enter a title!"),
                                  QStringLiteral("Please enter a description!"),
                                  QStringLiteral("Please enter or load content!")}));
  // Categories are listed with their notes two spaces in beneath them, and Garden sorts ahead of
  // the existing Home.
  EXPECT_EQ(treeLines(window),
            (std::vector<std::string>{"Garden", "  Roses", "Home", "  Existing"}));
  auto located = LocateNote(table_, "Garden", "Roses");
  ASSERT_TRUE(located);
  EXPECT_EQ(located->desc, "");  // stored as typed, shown trimmed
  EXPECT_EQ(readNoteContent(table_, located->recNo), "Water twice a week.\r\nCut in March.");

  // RTF Text stores the document's formatting; Cancel afterwards stores nothing.
  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    // Picks the existing category from the list instead of typing it.
    d.cbcat->setCurrentIndex(d.cbcat->findText(QStringLiteral("Home")));
    // The lookup below finds this title by the single byte 0xE9, so the table is expected to hold
    // it in a one-byte encoding, not as UTF-8.
    d.edtit->setText(QStringLiteral("Caf\u00e9"));
    d.eddesc->setText(QStringLiteral("menu"));
    // The formatting buttons start disabled under plain text and are enabled once RTF is chosen.
    d.rbrtf->click();
    EXPECT_TRUE(d.btnBold->isEnabled());
    d.btnBold->click();
    d.rv->insertPlainText(QStringLiteral("Espresso 2 \u20ac"));
    d.btnok->click();
    return true;
  }));
  window.btnadd->click();
  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    d.cbcat->setEditText(QStringLiteral("Never"));
    d.btncancel->click();
    return true;
  }));
  // The cancelled note must leave no trace: the count stays at three, Existing, Roses and the RTF
  // note.
  window.btnadd->click();
  auto rich = LocateNote(table_, "Home", "Caf\xE9");
  ASSERT_TRUE(rich);
  const std::string content = readNoteContent(table_, rich->recNo);
  // A reverse find from position 0 that returns 0 is a starts-with test.
  EXPECT_EQ(content.rfind("{\\rtf", 0), 0u) << content;
  EXPECT_NE(content.find("\\b"), std::string::npos) << content;
  EXPECT_EQ(scanNotes(table_).size(), 3u);
}

// The second note is filed under lower-case home, while the list shows Home; the dialog and the
// saved record both take the list's spelling.
TEST_F(NoteEditors, EditShowsTheNoteAndSavesItInPlace) {
  addNote(table_, note("Home", "First", "one"));
  addNote(table_, note("home", "Plan", "{\\rtf1\\ansi \\b bold\\b0  words\\par}", "old"));
  addNote(table_, note("Work", "Last", "three"));
  Tbizfrm& window = open();
  click(window, item(window, "Home", "Plan"));
  ModalScript script;
  script.then(on<Tbizedfrm>([](Tbizedfrm& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit a Jotlet"));
    EXPECT_EQ(d.cbcat->currentText(), QStringLiteral("Home"));  // the list's spelling
    EXPECT_EQ(d.edtit->text(), QStringLiteral("Plan"));
    EXPECT_EQ(d.eddesc->text(), QStringLiteral("old"));
    EXPECT_TRUE(d.rbrtf->isChecked());
    EXPECT_TRUE(d.btnok->isVisible());
    EXPECT_EQ(d.rv->toPlainText(), QStringLiteral("bold words"));
    d.eddesc->setText(QStringLiteral("new"));
    // Switching to plain before OK stores only the text of the RTF document, and the note keeps
    // its record number, with its neighbours untouched.
    d.rbplain->click();
    d.btnok->click();
    return true;
  }));
  window.btnedit->click();
  auto notes = scanNotes(table_);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[1].cat, "Home");
  EXPECT_EQ(notes[1].desc, "new");
  EXPECT_EQ(readNoteContent(table_, 2), "bold words");
  EXPECT_EQ(readNoteContent(table_, 3), "three");
  EXPECT_EQ(treeLines(window),
            (std::vector<std::string>{"Home", "  First", "  Plan", "Work", "  Last"}));
}

// For loading, filter 1 is all formats, 2 is text and 3 is RTF; under a specific filter the name's
// extension is replaced by the filter's own, so asking for report.dat reads report.txt.
TEST_F(NoteEditors, ContentFilesFollowTheChosenFilter) {
  writeFile(folder_ + "/report.txt", "from the text file\r\nline two");
  writeFile(folder_ + "/report.dat", "never loaded");
  writeFile(folder_ + "/letter.rtf", "{\\rtf1\\ansi \\i slanted\\i0\\par}");
  ModalScript script;
  Tbizaddfrm add;
  Tbizedfrm edit;
  const QString dat = QString::fromStdString(folder_ + "/report.dat");
  add.loadContentFile(dat, 2);  // Txt filter: report.txt
  EXPECT_EQ(add.rv->toPlainText(), QStringLiteral("from the text file\nline two"));
  EXPECT_TRUE(add.rbplain->isChecked());
  // The upper-case extension still loads the RTF content and switches the dialog to RTF.
  add.loadContentFile(QString::fromStdString(folder_ + "/letter.RTF"), 1);
  EXPECT_EQ(add.rv->toPlainText(), QStringLiteral("slanted"));
  EXPECT_TRUE(add.rbrtf->isChecked());
  EXPECT_TRUE(add.btnItalic->isEnabled());
  add.loadContentFile(dat, 1);  // all formats: .dat is no kind
  // A refused load leaves the content empty.
  EXPECT_TRUE(add.rv->toPlainText().isEmpty());
  add.loadContentFile(dat, 3);  // Rtf filter: report.rtf is missing
  edit.loadContentFile(dat, 1);
  edit.loadContentFile(dat, 4);
  // One box is recorded per failed load, in call order; the edit dialog's two failures use its own
  // wording.
  EXPECT_EQ(script.boxes, (std::vector<QString>{QStringLiteral("Unable to load this kind of file!"),
                                                QStringLiteral("Unable to load the file!"),
                                                QStringLiteral("Unable to load thi skind of file!"),
                                                QStringLiteral("Unable to of the file!")}));

  // Saving with the Rtf filter a name typed as .txt writes .rtf.
  script.boxes.clear();
  // For saving, filter 1 gives .txt and filter 2 gives .rtf, so the indexes differ from the load
  // dialog's.
  add.loadContentFile(QString::fromStdString(folder_ + "/letter.rtf"), 3);
  add.saveContentFile(QString::fromStdString(folder_ + "/note.txt"), 2);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/note.txt"));
  EXPECT_EQ(readFile(folder_ + "/note.rtf").rfind("{\\rtf", 0), 0u);
  // A name without an extension takes the filter's, and RTF content saved as text keeps only its
  // words.
  add.saveContentFile(QString::fromStdString(folder_ + "/note"), 1);
  EXPECT_EQ(readFile(folder_ + "/note.txt"), "slanted");
  edit.saveContentFile(QString::fromStdString(folder_ + "/other.txt"), 1);
  EXPECT_EQ(
      script.boxes,
      (std::vector<QString>{
          QStringLiteral("Content saved as ") + QString::fromStdString(folder_ + "/note.rtf"),
          QStringLiteral("Content saved as ") + QString::fromStdString(folder_ + "/note.txt"),
          QStringLiteral("Contenbt saved as ") + QString::fromStdString(folder_ + "/other.txt")}));
}

// Each radio button must be at least as wide as its preferred size and lie inside Panel1, placed
// right of btnRight with RTF before plain, so no label is clipped.
TEST_F(NoteEditors, ToolbarShowsEveryLabelWhole) {
  Tbizaddfrm add;
  Tbizedfrm edit;
  for (NoteEditor* d : {static_cast<NoteEditor*>(&add), static_cast<NoteEditor*>(&edit)}) {
    for (QRadioButton* rb : {d->rbrtf, d->rbplain}) {
      EXPECT_GE(rb->width(), rb->sizeHint().width()) << rb->text().toStdString();
      EXPECT_TRUE(d->Panel1->rect().contains(rb->geometry())) << rb->text().toStdString();
    }
    EXPECT_GT(d->rbrtf->x(), d->btnRight->geometry().right());
    EXPECT_GT(d->rbplain->x(), d->rbrtf->geometry().right());
  }
}

// Two hundred lines make the content taller than the view, so an editor opened anywhere but the
// top would show a nonzero cursor or scroll position.
TEST_F(NoteEditors, EditRefusesAnEmptyCategoryAndOpensAtTheTop) {
  std::string longText;
  for (int i = 1; i <= 200; ++i) longText += "line " + std::to_string(i) + "\r\n";
  addNote(table_, note("Home", "Long", longText));
  Tbizfrm& window = open();
  click(window, item(window, "Home", "Long"));
  ModalScript script;
  script.then(on<Tbizedfrm>([](Tbizedfrm& d) {
    EXPECT_EQ(d.rv->textCursor().position(), 0);
    EXPECT_EQ(d.rv->verticalScrollBar()->value(), 0);
    d.cbcat->setEditText(QString());
    d.btnok->click();
    // A refused OK keeps the dialog open so the second try in the same step can save.
    EXPECT_TRUE(d.isVisible());
    d.cbcat->setEditText(QStringLiteral("Work"));
    d.btnok->click();
    return true;
  }));
  window.btnedit->click();
  EXPECT_EQ(script.boxes,
            (std::vector<QString>{QStringLiteral("Please enter or select a category!")}));
  // The note moves from Home to Work, and the emptied Home disappears from the tree.
  EXPECT_EQ(treeLines(window), (std::vector<std::string>{"Work", "  Long"}));
}

TEST_F(NoteEditors, EditOfANoteRemovedMeanwhileIsOfferedAsANewNote) {
  Tbizfrm& window = open();
  for (auto reply : {QMessageBox::No, QMessageBox::Yes}) {
    // Both files are removed so each round starts from the same three fresh records.
    std::filesystem::remove(table_);
    std::filesystem::remove(memo_);
    for (const char* tit : {"One", "Two", "Three"}) addNote(table_, note("Cat", tit, tit));
    window.BuildTreeview();
    click(window, item(window, "Cat", "Two"));
    ModalScript script;
    script.replies.push_back(reply);
    script.then(on<Tbizedfrm>([this](Tbizedfrm& d) {
      // The note disappears while the dialog is open, so the save cannot find the record it was
      // opened for.
      deleteNotes(table_, "Cat", "Two");  // another program, meanwhile
      d.eddesc->setText(QStringLiteral("mine"));
      d.btnok->click();
      return true;
    }));
    window.btnedit->click();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_TRUE(script.boxes[0].contains(QStringLiteral("changed or removed by another program")));
    std::vector<std::string> left;
    for (const auto& n : scanNotes(table_)) left.push_back(n.tit + "=" + n.desc);
    const std::vector<std::string> kept = {"One=description", "Three=description"};
    const std::vector<std::string> added = {"One=description", "Three=description", "Two=mine"};
    // No keeps only the untouched notes; Yes stores the edited note again as a new record with the
    // typed description.
    EXPECT_EQ(left, reply == QMessageBox::Yes ? added : kept);
  }
}

TEST_F(NoteEditors, EnterConfirmsAndEscapeAsksOnlyAfterTyping) {
  Tbizfrm& window = open();
  ModalScript script;
  // Untouched: Escape closes at once.
  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    // With nothing typed, Escape closes without asking, so no box is recorded.
    QTest::keyClick(&d, Qt::Key_Escape);
    return true;
  }));
  window.btnadd->click();
  EXPECT_TRUE(script.boxes.empty());

  script.then(on<Tbizaddfrm>([](Tbizaddfrm& d) {
    QTest::keyClicks(d.edtit, QStringLiteral("Typed"));
    // The script has no reply queued for this box, and the dialog stays open after it.
    QTest::keyClick(d.edtit, Qt::Key_Escape);  // asked; the box's No keeps the dialog
    EXPECT_TRUE(d.isVisible());
    d.cbcat->setEditText(QStringLiteral("Cat"));
    d.eddesc->setText(QStringLiteral("d"));
    QTest::keyClicks(d.rv, QStringLiteral("first"));
    // Return in the content only breaks the line; Return in a one-line field confirms the dialog.
    QTest::keyClick(d.rv, Qt::Key_Return);  // a new line in the content
    QTest::keyClicks(d.rv, QStringLiteral("second"));
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.eddesc, Qt::Key_Return);  // OK
    return true;
  }));
  window.btnadd->click();
  EXPECT_EQ(script.boxes, (std::vector<QString>{QStringLiteral("Discard what you typed?")}));
  auto added = LocateNote(table_, "Cat", "Typed");
  ASSERT_TRUE(added);
  EXPECT_EQ(readNoteContent(table_, added->recNo), "first\r\nsecond");

  // In the edit dialog too, and Yes lets the typing go.
  script.boxes.clear();
  // Yes discards the typing, so the stored content stays as it was.
  script.replies.push_back(QMessageBox::Yes);
  click(window, item(window, "Cat", "Typed"));
  script.then(on<Tbizedfrm>([](Tbizedfrm& d) {
    QTest::keyClicks(d.rv, QStringLiteral("more"));
    QTest::keyClick(d.rv, Qt::Key_Escape);
    return true;
  }));
  window.btnedit->click();
  EXPECT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(readNoteContent(table_, added->recNo), "first\r\nsecond");
}

// A text file is decoded as UTF-8 when valid, with a leading byte order mark dropped; otherwise it
// is read in the ANSI code page, where the test expects bytes 0xE9 and 0x80 as é and €. CR LF
// shows as a bare newline.
TEST_F(NoteEditors, TextFilesAreReadAsUtf8ElseAnsiAndWrittenAsUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"UTF-8", "Caf\xC3\xA9 \xE2\x82\xAC", QStringLiteral("Caf\u00e9 \u20ac")},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBFna\xC3\xAFve", QStringLiteral("na\u00efve")},
      {"ANSI: not valid UTF-8", "Caf\xE9 \x80", QStringLiteral("Caf\u00e9 \u20ac")},
      {"ASCII", "plain\r\nlines", QStringLiteral("plain\nlines")},
  };
  ModalScript script;
  Tbizaddfrm add;
  for (const auto& c : cases) {
    writeFile(folder_ + "/in.txt", c.bytes);
    add.loadContentFile(QString::fromStdString(folder_ + "/in.txt"), 2);
    EXPECT_EQ(add.rv->toPlainText(), c.shown) << c.name;
  }
  // Saved as UTF-8, also what the ANSI code page cannot hold.
  add.rv->setPlainText(QStringLiteral("Caf\u00e9 \u0416"));
  add.saveContentFile(QString::fromStdString(folder_ + "/out.txt"), 1);
  EXPECT_EQ(readFile(folder_ + "/out.txt"), "Caf\xC3\xA9 \xD0\x96");
}

}  // namespace
}  // namespace vantor::notes::testing
