/*
 * Builds the read-only content viewer: a wrapping label, a read-only text editor, and Print and
 * Exit buttons at fixed positions. FormInit places the viewer beside the notes window, resets the
 * editor and loads the stored content, and words the label by whether loadNoteContent returns
 * true. Print runs a print dialog on the printer_ member and prints a copy of the document fitted
 * to that printer's page. done passes the result to QDialog and then calls onClosed, which lets
 * the owner react to every way the viewer can close.
 */
#include "notes/windows/note_viewer.h"

#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

#include "notes/windows/minimise_refusal.h"
#include "notes/windows/notes_window_style.h"
#include "notes/windows/rich_content.h"

namespace vantor::notes {
namespace {

// The margin applies to each of the four sides.
constexpr qreal kMarginMm = 20;

}  // namespace

Tbizviewfrm::Tbizviewfrm(QWidget* parent) : QDialog(parent, kDialogFlags) {
  setObjectName(QStringLiteral("Tbizviewfrm"));
  setWindowTitle(QStringLiteral("Content"));
  setFont(dialogFont());
  setFixedSize(434, 372);
  refuseMinimising(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 8, 417, 33);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  rv = new QTextEdit(this);
  rv->setObjectName(QStringLiteral("rv"));
  rv->setGeometry(8, 48, 417, 289);
  rv->setReadOnly(true);
  rv->setAccessibleName(QStringLiteral("Content"));
  btnprint = addButton(this, "btnprint", "Print", QRect(283, 342, 70, 25));
  SpeedButton1 = addButton(this, "SpeedButton1", "Exit", QRect(355, 342, 70, 25));
  connect(btnprint, &QToolButton::clicked, this, [this] { btnprintClick(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { reject(); });
}

void Tbizviewfrm::FormInit(const QWidget* notesWindow, const std::string& content) {
  placeLeftOf(this, notesWindow);
  // The reset runs before every load, because the same viewer is refilled for each note.
  resetRichView(*rv);
  // A true result from loadNoteContent gets the RTF wording in the label, and false gets the
  // plain-text wording.
  if (loadNoteContent(*rv->document(), content))
    Label1->setText(
        QStringLiteral("The RTF Text below was copied into the clipboard. You can paste the RTF "
                       "Text with CTRL-V into any RTF Compatible Editor."));
  else
    Label1->setText(
        QStringLiteral("The Text below was copied into the clipboard. You can paste the Text with "
                       "CTRL-V into any Text Editor."));
}

void Tbizviewfrm::btnprintClick() {
  // printer_ lives as long as the viewer, so choices made in one print dialog are the defaults the
  // next time.
  QPrintDialog printersetup(&printer_, this);
  printersetup.setObjectName(QStringLiteral("printersetup"));
  if (printersetup.exec() != QDialog::Accepted) return;
  printTo(printer_);
}

void Tbizviewfrm::printTo(QPrinter& printer) {
  printer.setDocName(QString());
  printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                         QPageLayout::Millimeter);
  // A document with no page size of its own adds a 2 cm margin and page numbers when it
  // prints: give it the printable area and no margin of its own.
  std::unique_ptr<QTextDocument> document(rv->document()->clone());
  document->setDocumentMargin(0);
  // The page size is the printer's page rectangle in points, measured after the 20 mm margins are
  // set.
  document->setPageSize(printer.pageRect(QPrinter::Point).size());
  document->print(&printer);
}

void Tbizviewfrm::done(int result) {
  // Exit, the system menu and Escape all end here; the viewer is only hidden.
  QDialog::done(result);
  // onClosed may be empty, so it is checked before it is called.
  if (onClosed) onClosed();
}

}  // namespace vantor::notes
