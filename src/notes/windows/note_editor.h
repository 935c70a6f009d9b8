#pragma once
// The two note editors: Tbizaddfrm ("Add a Jotlet") and Tbizedfrm ("Edit a Jotlet"). Each
// holds the category, title and description lines and a rich-text editor with a toolbar;
// two radio buttons choose whether the content is stored as RTF or as plain text. The two
// differ in their layout and in the spelling of some of their messages.

#include <QDialog>
#include <QStringList>
#include <string>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class QWidget;

namespace vantor::notes {

// What an editor gives when it is confirmed, as ANSI bytes ready for the table.
struct EditedNote {
  std::string cat, tit, desc, content;
};

class NoteEditor : public QDialog {
  Q_OBJECT

 public:
  bool Confirmed = false;

  // The note as the dialog holds it: the RTF export of the document for RTF Text, its plain
  // text export for Plain Text. Throws platform::CodepageError for a character the table's
  // code page cannot hold.
  EditedNote note() const;
  bool storesRtf() const;
  // Whether the user changed anything since the dialog was filled.
  bool hasUserChanges() const;

  void btnokClick();
  void btncancelClick();
  void btnNewClick();
  void btnOpenClick();
  void btnSaveClick();
  void rbrtfClick();
  void rbplainClick();
  void rvCurTextStyleChanged();
  void rvCurParaStyleChanged();

  // Loading and saving as the open and save dialogs end: the file chosen and the number of
  // the filter chosen (from 1, as the dialogs list them).
  void loadContentFile(const QString& chosen, int filter);
  void saveContentFile(const QString& chosen, int filter);

  QLabel* Label1 = nullptr;
  QComboBox* cbcat = nullptr;
  QLineEdit* edtit = nullptr;
  QLineEdit* eddesc = nullptr;
  QWidget* Panel1 = nullptr;
  QTextEdit* rv = nullptr;
  QToolButton* btnNew = nullptr;
  QToolButton* btnOpen = nullptr;
  QToolButton* btnSave = nullptr;
  QToolButton* btnFont = nullptr;
  QToolButton* btnFontColor = nullptr;
  QToolButton* btnBold = nullptr;
  QToolButton* btnItalic = nullptr;
  QToolButton* btnUnderline = nullptr;
  QToolButton* btnLeft = nullptr;
  QToolButton* btnCenter = nullptr;
  QToolButton* btnRight = nullptr;
  QRadioButton* rbrtf = nullptr;
  QRadioButton* rbplain = nullptr;
  QToolButton* btncancel = nullptr;
  QToolButton* btnok = nullptr;

 protected:
  // Enter confirms (outside the content, where it starts a new line); Escape cancels, after
  // asking when something was typed.
  void keyPressEvent(QKeyEvent* event) override;
  // Marks what the dialog now holds as unchanged and shows the content from its top.
  void filled();

  // Tops of the rows that move between the two layouts.
  struct Layout {
    const char* className;
    const char* caption;
    int height;
    int category, titleLabels, title, descLabels, desc, contentLabels, contentHint, toolbar, editor,
        buttons;
  };
  // Messages the two dialogs spell differently.
  struct Messages {
    const char* unknownKind;
    const char* missingFile;
    const char* saved;
  };
  NoteEditor(QWidget* parent, const Layout& layout, const Messages& messages);
  // Selects a storage and enables or disables the formatting buttons to match.
  void selectStorage(bool rtf);
  void loadContent(const std::string& content, bool rtf);
  // Selects the storage that fits what was loaded and updates the formatting buttons.
  void contentLoaded(bool rtf);

 private:
  void buildToolbar(int top);
  void fitStorageButtons();
  void describeControls();
  void setFormattingEnabled(bool enabled);
  void applyCharFormat(const QTextCharFormat& format);

  Messages messages_;
  QString lastOpened_;  // the last file loaded, where the save dialog starts
  QString openFolder_;
};

class Tbizaddfrm : public NoteEditor {
  Q_OBJECT

 public:
  explicit Tbizaddfrm(QWidget* parent = nullptr);
  void FormCreate();
  // Places the dialog next to `notesWindow`, clears it and selects Plain Text.
  void Forminit(const QWidget* notesWindow, const QStringList& categories);

  QLabel* Label2 = nullptr;
};

class Tbizedfrm : public NoteEditor {
  Q_OBJECT

 public:
  explicit Tbizedfrm(QWidget* parent = nullptr);
  // Places the dialog next to `notesWindow` and fills it with the note.
  void Forminit(const QWidget* notesWindow, const QString& cat, const QString& tit,
                const QString& desc, const QStringList& categories, const std::string& content,
                bool rtf);
};

}  // namespace vantor::notes
