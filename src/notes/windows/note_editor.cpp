/*
 * The note editor behind the Add and Edit dialogs: a category combo box, title and description
 * fields, and a rich-text view with a toolbar, placed from the Layout each dialog passes. The
 * toolbar's format buttons change the view's current character or paragraph format, and the view's
 * format and cursor signals set the buttons' check marks back. The RTF and Plain radio buttons
 * choose how note() stores the content, and they enable the format buttons only for RTF. Each
 * Forminit fills the fields and then calls filled(), so only the user's later typing counts as a
 * change when Escape is pressed. OK checks the fields, tries the ANSI conversion and only then
 * accepts.
 */
#include "notes/windows/note_editor.h"

#include <algorithm>

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include "notes/windows/minimise_refusal.h"
#include "notes/windows/notes_window_style.h"
#include "notes/windows/rich_content.h"
#include "platform/codepage.h"
#include "rich/plain_text_export.h"
#include "rich/rtf_reader.h"
#include "rich/rtf_writer.h"
#include "ui/ansi_text.h"

namespace vantor::notes {
namespace {

// A 22 by 21 button on the toolbar's top edge at x; the caller gives it either a glyph or an icon.
QToolButton* toolButton(QWidget* panel, const char* name, int x, const QString& glyph,
                        const char* hint = nullptr) {
  QToolButton* button = addButton(panel, name, nullptr, QRect(x, 0, 22, 21));
  button->setText(glyph);
  if (hint) button->setToolTip(QString::fromLatin1(hint));
  return button;
}

QLabel* boldLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
  QLabel* label = addLabel(parent, name, text, x, y);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  // Resized after the font turns bold, so the wider text is not cut off.
  label->adjustSize();
  return label;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QRect& place) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(place);
  return edit;
}

// Escape in a dialog that holds typing: the user says whether it may go.
bool askDiscard(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, parent->windowTitle(),
                  QStringLiteral("Discard what you typed?"), QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.setObjectName(QStringLiteral("discardBox"));
  // No is the default, so Enter in the box keeps the typing.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// The usual paragraph alignment picture: the icon theme's, else four lines drawn here.
QIcon alignmentIcon(const char* themeName, Qt::Alignment alignment) {
  QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
  if (!themed.isNull()) return themed;
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 1));
  const int widths[] = {14, 9, 14, 9};
  for (int i = 0; i < 4; ++i) {
    const int width = alignment == Qt::AlignJustify ? 14 : widths[i];
    // Fallback lines lie at y 3, 6, 9 and 12 and are 14 and 9 pixels long by turns, or all 14 when
    // justified. A right-aligned line starts at 15 - width, so it ends at x 14; a centred 9-pixel
    // line starts at (16 - 9) / 2 = 3.
    const int left = alignment == Qt::AlignRight     ? 15 - width
                     : alignment == Qt::AlignHCenter ? (16 - width) / 2
                                                     : 1;
    painter.drawLine(left, 3 + 3 * i, left + width - 1, 3 + 3 * i);
  }
  return QIcon(picture);
}

}  // namespace

NoteEditor::NoteEditor(QWidget* parent, const Layout& layout, const Messages& messages)
    : QDialog(parent, kDialogFlags), messages_(messages) {
  setObjectName(QString::fromLatin1(layout.className));
  setWindowTitle(QString::fromLatin1(layout.caption));
  setFont(dialogFont());
  setFixedSize(402, layout.height);
  refuseMinimising(this);

  cbcat = new QComboBox(this);
  cbcat->setObjectName(QStringLiteral("cbcat"));
  // Editable so a new category can be typed; NoInsert keeps typed text out of the list.
  cbcat->setEditable(true);
  cbcat->setInsertPolicy(QComboBox::NoInsert);
  cbcat->setGeometry(8, layout.category, 209, 23);
  boldLabel(this, "Label3", "Title:", 8, layout.titleLabels);
  addLabel(this, "Label4", "Enter the title below", 41, layout.titleLabels);
  edtit = lineEdit(this, "edtit", QRect(8, layout.title, 209, 23));
  boldLabel(this, "Label5", "Description:", 8, layout.descLabels);
  addLabel(this, "Label6", "Enter a short description below", 80, layout.descLabels);
  eddesc = lineEdit(this, "eddesc", QRect(8, layout.desc, 385, 23));
  boldLabel(this, "Label7", "Content:", 8, layout.contentLabels);
  addLabel(this, "Label8", "You can type the content below or load the content from a file", 8,
           layout.contentHint);
  buildToolbar(layout.toolbar);
  rv = new QTextEdit(this);
  rv->setObjectName(QStringLiteral("rv"));
  rv->setGeometry(8, layout.editor, 385, 193);
  rv->setAcceptRichText(true);
  // These two signals keep the toolbar's check marks in step with the text at the cursor.
  connect(rv, &QTextEdit::currentCharFormatChanged, this, [this] { rvCurTextStyleChanged(); });
  connect(rv, &QTextEdit::cursorPositionChanged, this, [this] { rvCurParaStyleChanged(); });
  btncancel = addButton(this, "btncancel", "Cancel", QRect(240, layout.buttons, 73, 25));
  btnok = addButton(this, "btnok", "OK", QRect(320, layout.buttons, 73, 25));
  // Runs after every control it names has been created.
  describeControls();
  connect(btnok, &QToolButton::clicked, this, [this] { btnokClick(); });
  connect(btncancel, &QToolButton::clicked, this, [this] { btncancelClick(); });
  // Starts the view from the base style, with the buttons matching it.
  btnNewClick();
}

// What a screen reader calls the fields and the toolbar's glyph buttons.
void NoteEditor::describeControls() {
  const std::pair<QWidget*, const char*> names[] = {{cbcat, "Category"},
                                                    {edtit, "Title"},
                                                    {eddesc, "Description"},
                                                    {rv, "Content"},
                                                    {btnNew, "New"},
                                                    {btnOpen, "Open a file"},
                                                    {btnSave, "Save to a file"},
                                                    {btnFont, "Font"},
                                                    {btnFontColor, "Font colour"},
                                                    {btnBold, "Bold"},
                                                    {btnItalic, "Italic"},
                                                    {btnUnderline, "Underline"},
                                                    {btnLeft, "Align left"},
                                                    {btnCenter, "Centre"},
                                                    {btnRight, "Align right"}};
  for (const auto& [control, name] : names) control->setAccessibleName(QString::fromLatin1(name));
  // Typing happens in the combo box's line edit, so it gets the same name.
  cbcat->lineEdit()->setAccessibleName(cbcat->accessibleName());  // the field inside the list
}

void NoteEditor::buildToolbar(int top) {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(8, top, 385, 23);
  QStyle* style = this->style();
  // Buttons stand 22 pixels apart from x 0, each 22 wide, so they touch.
  btnNew = toolButton(Panel1, "btnNew", 0, {}, "Clear the current page");
  btnNew->setIcon(style->standardIcon(QStyle::SP_FileIcon));
  btnOpen = toolButton(Panel1, "btnOpen", 22, {}, "Open a Document");
  btnOpen->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
  btnSave = toolButton(Panel1, "btnSave", 44, {}, "Save Document");
  btnSave->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
  btnFont = toolButton(Panel1, "btnFont", 66, QStringLiteral("F"));
  btnFontColor = toolButton(Panel1, "btnFontColor", 88, QStringLiteral("A"));
  // Red only while it can be used; greyed like the other buttons when not.
  btnFontColor->setStyleSheet(
      QStringLiteral("QToolButton { font-weight: bold; } QToolButton:enabled { color: red; }"));
  btnBold = toolButton(Panel1, "btnBold", 110, QStringLiteral("B"));
  btnItalic = toolButton(Panel1, "btnItalic", 132, QStringLiteral("I"));
  btnUnderline = toolButton(Panel1, "btnUnderline", 154, QStringLiteral("U"));
  QFont glyph = btnBold->font();
  glyph.setBold(true);
  btnBold->setFont(glyph);
  glyph.setBold(false);
  glyph.setItalic(true);
  btnItalic->setFont(glyph);
  glyph.setItalic(false);
  glyph.setUnderline(true);
  btnUnderline->setFont(glyph);
  btnLeft = toolButton(Panel1, "btnLeft", 176, {});
  btnLeft->setIcon(alignmentIcon("format-justify-left", Qt::AlignLeft));
  btnCenter = toolButton(Panel1, "btnCenter", 198, {});
  btnCenter->setIcon(alignmentIcon("format-justify-center", Qt::AlignHCenter));
  btnRight = toolButton(Panel1, "btnRight", 220, {});
  btnRight->setIcon(alignmentIcon("format-justify-right", Qt::AlignRight));
  // Only the style and alignment buttons hold a checked state, which the rvCur...StyleChanged
  // methods set from the view.
  for (QToolButton* b : {btnBold, btnItalic, btnUnderline, btnLeft, btnCenter, btnRight})
    b->setCheckable(true);
  rbrtf = new QRadioButton(QStringLiteral("RTF Text"), Panel1);
  rbrtf->setObjectName(QStringLiteral("rbrtf"));
  rbrtf->setGeometry(247, 3, 65, 17);
  rbrtf->setToolTip(QStringLiteral("Check if you want to store the text as RTF text."));
  rbplain = new QRadioButton(QStringLiteral("Plain Text"), Panel1);
  rbplain->setObjectName(QStringLiteral("rbplain"));
  rbplain->setGeometry(317, 3, 65, 17);
  rbplain->setToolTip(QStringLiteral("Check if you want to store the text as plain text"));
  fitStorageButtons();

  connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
  connect(btnOpen, &QToolButton::clicked, this, [this] { btnOpenClick(); });
  connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
  connect(rbrtf, &QRadioButton::clicked, this, [this] { rbrtfClick(); });
  connect(rbplain, &QRadioButton::clicked, this, [this] { rbplainClick(); });
  connect(btnFont, &QToolButton::clicked, this, [this] {
    bool ok = false;
    // Starts from the current font; a cancelled dialog changes nothing.
    QFont font = QFontDialog::getFont(&ok, rv->currentFont(), this);
    if (!ok) return;
    QTextCharFormat format;
    format.setFont(font);
    applyCharFormat(format);
  });
  connect(btnFontColor, &QToolButton::clicked, this, [this] {
    QColor colour = QColorDialog::getColor(rv->textColor(), this);
    // An invalid colour means the dialog was cancelled.
    if (!colour.isValid()) return;
    QTextCharFormat format;
    format.setForeground(colour);
    applyCharFormat(format);
  });
  // down is the button's checked state after the click, so a second click turns the style off
  // again.
  connect(btnBold, &QToolButton::clicked, this, [this](bool down) {
    QTextCharFormat format;
    format.setFontWeight(down ? QFont::Bold : QFont::Normal);
    applyCharFormat(format);
  });
  connect(btnItalic, &QToolButton::clicked, this, [this](bool down) {
    QTextCharFormat format;
    format.setFontItalic(down);
    applyCharFormat(format);
  });
  connect(btnUnderline, &QToolButton::clicked, this, [this](bool down) {
    QTextCharFormat format;
    format.setFontUnderline(down);
    applyCharFormat(format);
  });
  connect(btnLeft, &QToolButton::clicked, this, [this] {
    rv->setAlignment(Qt::AlignLeft);
    // The check marks are set straight away to the alignment just chosen.
    rvCurParaStyleChanged();
  });
  connect(btnCenter, &QToolButton::clicked, this, [this] {
    rv->setAlignment(Qt::AlignHCenter);
    rvCurParaStyleChanged();
  });
  connect(btnRight, &QToolButton::clicked, this, [this] {
    rv->setAlignment(Qt::AlignRight);
    rvCurParaStyleChanged();
  });
}

void NoteEditor::fitStorageButtons() {
  // Their labels whole: a point smaller than the dialog's font, wider than the classic 65
  // pixels where the font needs it, moved left into the gap after the alignment buttons
  // rather than past the toolbar's right edge.
  QFont small = font();
  small.setPointSize(8);
  rbrtf->setFont(small);
  rbplain->setFont(small);
  const int rtfWidth = std::max(65, rbrtf->sizeHint().width());
  const int plainWidth = std::max(65, rbplain->sizeHint().width());
  // Example with both widths 65 and the 385-pixel toolbar: plainX = min(max(317, 315), 320) = 317;
  // the Right button ends at 241, so rtfX = max(243, min(247, 249)) = 247, and plainX stays 317.
  int plainX = std::min(std::max(317, 247 + rtfWidth + 3), Panel1->width() - plainWidth);
  const int rtfX = std::max(btnRight->geometry().right() + 2, std::min(247, plainX - 3 - rtfWidth));
  plainX = std::max(plainX, rtfX + rtfWidth + 2);
  // Still too narrow: the toolbar takes the few pixels up to the dialog's right margin.
  const int maxWidth = width() - Panel1->x() - 2;
  // Example: the 402-pixel dialog with the toolbar at x 8 gives maxWidth 392. The toolbar only
  // ever grows here, and never past that width.
  Panel1->resize(std::min(std::max(Panel1->width(), plainX + plainWidth), maxWidth),
                 Panel1->height());
  rbrtf->setGeometry(rtfX, 3, rtfWidth, 17);
  rbplain->setGeometry(plainX, 3, plainWidth, 17);
}

void NoteEditor::applyCharFormat(const QTextCharFormat& format) {
  // Merges into the selection, or into the format for the next typed text when nothing is
  // selected; the focus goes back to the view so typing can go on.
  rv->mergeCurrentCharFormat(format);
  rv->setFocus();
}

// btnokClick calls this once before accepting, to learn whether any of these conversions throws
// platform::CodepageError.
EditedNote NoteEditor::note() const {
  EditedNote note;
  // currentText holds typed text as well as a chosen entry.
  note.cat = ui::toAnsi(cbcat->currentText());
  note.tit = ui::toAnsi(edtit->text());
  note.desc = ui::toAnsi(eddesc->text());
  // Plain storage keeps only the exported text, so any formatting in the view is dropped.
  note.content = storesRtf() ? writeRtf(*rv->document()) : plainContent(*rv->document());
  return note;
}

bool NoteEditor::storesRtf() const { return rbrtf->isChecked(); }

bool NoteEditor::hasUserChanges() const {
  // True after any user typing in the four fields since the last filled().
  return edtit->isModified() || eddesc->isModified() || cbcat->lineEdit()->isModified() ||
         rv->document()->isModified();
}

void NoteEditor::filled() {
  // Called once a dialog has been filled by code, so pressing Escape right after opening asks
  // nothing.
  edtit->setModified(false);
  eddesc->setModified(false);
  cbcat->lineEdit()->setModified(false);
  rv->document()->setModified(false);
  rv->moveCursor(QTextCursor::Start);
  rv->ensureCursorVisible();
}

void NoteEditor::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier) {
    // A focused button acts on Enter as on Space; anywhere else Enter means OK.
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    (focused && isAncestorOf(focused) ? focused : btnok)->click();
    return;
  }
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Without changes, Escape cancels at once; answering No leaves the dialog open as it is.
    if (hasUserChanges() && !askDiscard(this)) return;
    btncancelClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void NoteEditor::btnokClick() {
  // Only the first empty field in this order is reported, and the dialog stays open.
  const char* missing = nullptr;
  // Both dialogs need a category: a note without one can be neither viewed nor edited.
  if (cbcat->currentText().isEmpty())
    missing = "Please enter or select a category!";
  else if (edtit->text().isEmpty())
    missing = "Please enter a title!";
  else if (eddesc->text().isEmpty())
    missing = "Please enter a description!";
  else if (plainTextExport(*rv->document()).isEmpty())
    missing = "Please enter or load content!";
  if (missing) {
    showInformation(this, QString::fromLatin1(missing));
    return;
  }
  // The table holds the ANSI code page: a character it lacks is refused here, never replaced.
  try {
    (void)note();
  } catch (const platform::CodepageError& e) {
    showInformation(this, QStringLiteral("This text holds a character that cannot be stored in "
                                         "the notes table (code page %1); please remove it.")
                              .arg(QString::fromLatin1(platform::ansiCodepage())));
    return;
  }
  // Set only after every check has passed.
  Confirmed = true;
  accept();
}

void NoteEditor::btncancelClick() { reject(); }

void NoteEditor::btnNewClick() {
  // resetRichView sets the view's base style, and the check marks are then read back from the
  // view.
  resetRichView(*rv);
  rvCurTextStyleChanged();
  rvCurParaStyleChanged();
}

void NoteEditor::rbrtfClick() { selectStorage(true); }
void NoteEditor::rbplainClick() { selectStorage(false); }

void NoteEditor::selectStorage(bool rtf) {
  rbrtf->setChecked(rtf);
  // Both buttons are set explicitly, because loading and Forminit call this without any click.
  rbplain->setChecked(!rtf);
  setFormattingEnabled(rtf);
}

void NoteEditor::setFormattingEnabled(bool enabled) {
  // Plain storage greys the format buttons; text that is already formatted in the view keeps its
  // look while editing goes on.
  for (QToolButton* b :
       {btnFont, btnFontColor, btnBold, btnItalic, btnUnderline, btnLeft, btnCenter, btnRight})
    b->setEnabled(enabled);
}

void NoteEditor::rvCurTextStyleChanged() {
  const QTextCharFormat format = rv->currentCharFormat();
  // Any weight from Bold up counts as bold.
  btnBold->setChecked(format.fontWeight() >= QFont::Bold);
  btnItalic->setChecked(format.fontItalic());
  btnUnderline->setChecked(format.fontUnderline());
}

void NoteEditor::rvCurParaStyleChanged() {
  const Qt::Alignment alignment = rv->alignment() & Qt::AlignHorizontal_Mask;
  // Justified text has no button, so it leaves the three check marks as they were.
  if (alignment & Qt::AlignJustify) return;  // justified changes no button
  btnLeft->setChecked(alignment == Qt::AlignLeft || alignment == Qt::AlignLeading);
  btnCenter->setChecked(alignment == Qt::AlignHCenter);
  btnRight->setChecked(alignment == Qt::AlignRight || alignment == Qt::AlignTrailing);
}

void NoteEditor::loadContent(const std::string& content, bool rtf) {
  // loadRtfContent can throw RtfError, and then contentLoaded is not reached, so the storage
  // choice and the buttons stay as they were.
  if (rtf)
    loadRtfContent(*rv->document(), content);
  else
    loadPlainContent(*rv->document(), content);
  contentLoaded(rtf);
}

void NoteEditor::contentLoaded(bool rtf) {
  selectStorage(rtf);
  rvCurTextStyleChanged();
  rvCurParaStyleChanged();
}

Tbizaddfrm::Tbizaddfrm(QWidget* parent)
    : NoteEditor(
          parent,
          {"Tbizaddfrm", "Add a Jotlet", 456, 42, 72, 88, 120, 136, 168, 184, 202, 224, 424},
          {"Unable to load this kind of file!", "Unable to load the file!", "Content saved as "}) {
  Label1 = boldLabel(this, "Label1", "Add to Category:", 8, 8);
  Label2 = addLabel(this, "Label2", "Type a new category name, or choose one from the list", 8, 24);
  FormCreate();
}

void Tbizaddfrm::FormCreate() {
  // Leaves the list empty and no category typed.
  cbcat->clear();
  cbcat->setEditText(QString());
}

void Tbizaddfrm::Forminit(const QWidget* notesWindow, const QStringList& categories) {
  placeLeftOf(this, notesWindow);
  cbcat->addItems(categories);
  cbcat->setEditText(QString());
  btnNewClick();
  edtit->clear();
  eddesc->clear();
  // New notes start as plain text, with the format buttons greyed.
  selectStorage(false);
  // Called after every field is set, so none of them counts as the user's change.
  filled();
}

Tbizedfrm::Tbizedfrm(QWidget* parent)
    : NoteEditor(
          parent,
          {"Tbizedfrm", "Edit a Jotlet", 441, 24, 56, 72, 104, 120, 152, 168, 186, 208, 408},
          {"Unable to load thi skind of file!", "Unable to of the file!", "Contenbt saved as "}) {
  Label1 = boldLabel(this, "Label1", "Category:", 8, 8);
}

void Tbizedfrm::Forminit(const QWidget* notesWindow, const QString& cat, const QString& tit,
                         const QString& desc, const QStringList& categories,
                         const std::string& content, bool rtf) {
  placeLeftOf(this, notesWindow);
  cbcat->setEditText(QString());
  cbcat->clear();
  cbcat->addItems(categories);
  // The list's own spelling of the note's category shows.
  const int entry = cbcat->findText(cat, Qt::MatchFixedString);
  if (entry >= 0)
    cbcat->setCurrentIndex(entry);
  else
    cbcat->setEditText(QString());
  // Every load starts from the base style, so no formatting from an earlier note remains.
  btnNewClick();
  edtit->setText(tit);
  eddesc->setText(desc);
  // A plain note that only mentions {\rtf is refused by the RTF reader: it opens as the
  // plain text it is.
  try {
    loadContent(content, rtf);
  } catch (const RtfError&) {
    // The plain load starts from the same base style as the failed RTF attempt did.
    btnNewClick();
    loadContent(content, false);
  }
  filled();
}

}  // namespace vantor::notes
