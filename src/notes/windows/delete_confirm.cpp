/*
 * Two fixed-size confirmation dialogs built on one base, which lays out the Cancel and Yes buttons
 * and answers Enter itself. Each derived constructor adds its labels and calls FormCreate.
 * FormInit then writes the name line and clears Confirmed, so the dialog can be shown again and
 * only a Yes during that showing sets it. Yes sets Confirmed before accepting; Cancel, Escape and
 * closing only reject.
 */
#include "notes/windows/delete_confirm.h"

#include <algorithm>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "notes/windows/minimise_refusal.h"
#include "notes/windows/notes_window_style.h"

namespace vantor::notes {
namespace {

// "<prefix><name>" on the label's one line; a name too long for it loses its middle, so both
// of its ends stay visible, and the whole line is the tooltip.
void setNameLine(QLabel* label, const QString& prefix, const QString& name) {
  // Uses the label's current width, so the label must already have its geometry, as
  // addCentredLabel gives it.
  const QFontMetrics metrics(label->font());
  const int room = label->width() - metrics.horizontalAdvance(prefix);
  // When the prefix alone is wider than the label, the negative room is clamped to zero.
  const QString shown = metrics.elidedText(name, Qt::ElideMiddle, std::max(room, 0));
  label->setText(prefix + shown);
  // The tooltip stays empty when the whole name fits.
  label->setToolTip(shown == name ? QString() : prefix + name);
}

}  // namespace

DeleteConfirmation::DeleteConfirmation(QWidget* parent, const char* className, const char* caption,
                                       int height, int buttonsTop)
    : QDialog(parent, kDialogFlags) {
  setObjectName(QString::fromLatin1(className));
  setWindowTitle(QString::fromLatin1(caption));
  setFont(dialogFont());
  setFixedSize(394, height);
  refuseMinimising(this);
  btncancel = addButton(this, "btncancel", "Cancel", QRect(121, buttonsTop, 73, 25));
  btnok = addButton(this, "btnok", "Yes", QRect(201, buttonsTop, 73, 25));
  connect(btnok, &QToolButton::clicked, this, [this] { btnokClick(); });
  connect(btncancel, &QToolButton::clicked, this, [this] { btncancelClick(); });
}

QLabel* DeleteConfirmation::addCentredLabel(const char* name, int y, bool warning, int x,
                                            int width) {
  auto* label = new QLabel(this);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setGeometry(x, y, width, 18);
  // Warning labels get a bold 10-point Arial; the others keep the dialog font.
  if (warning) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

void DeleteConfirmation::FormCreate() { centreOnWorkArea(this); }

void DeleteConfirmation::showEvent(QShowEvent* event) {
  // The frame is known only now: centre the window as the user sees it.
  QDialog::showEvent(event);
  centreOnWorkArea(this);
  btnok->setFocus();  // Enter answers Yes until the user moves to Cancel
}

void DeleteConfirmation::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only a bare Enter is handled here, and Escape and every other key go to QDialog, which rejects
  // on Escape; Enter clicks Cancel only while Cancel has the focus, and Yes in every other case.
  if (!enter || event->modifiers() != Qt::NoModifier) return QDialog::keyPressEvent(event);
  (focusWidget() == btncancel ? btncancel : btnok)->click();
}

void DeleteConfirmation::btnokClick() {
  Confirmed = true;
  accept();
}

void DeleteConfirmation::btncancelClick() { reject(); }

Tnotcatfrm::Tnotcatfrm(QWidget* parent)
    : DeleteConfirmation(parent, "Tnotcatfrm", "Delete Category", 133, 91) {
  Label1 = addCentredLabel("Label1", 16, true);
  Label3 = addCentredLabel("Label3", 40, true);
  Label2 = addCentredLabel("Label2", 64, false, 13, 369);
  // Only the two warning lines turn red; the question below them keeps the default colour.
  for (QLabel* red : {Label1, Label3}) red->setStyleSheet(QStringLiteral("color: red;"));
  Label3->setText(QStringLiteral("This will delete ALL titles under this category!"));
  Label2->setText(QStringLiteral("Are you sure you want to continue?"));
  FormCreate();
}

void Tnotcatfrm::FormInit(const QString& category) {
  setNameLine(Label1, QStringLiteral("You are about to delete category "), category);
  // Reset at every FormInit, so a Yes from an earlier showing does not carry over.
  Confirmed = false;
}

Tnottitfrm::Tnottitfrm(QWidget* parent)
    : DeleteConfirmation(parent, "Tnottitfrm", "Delete Title", 120, 75) {
  Label1 = addCentredLabel("Label1", 16, true);
  Label2 = addCentredLabel("Label2", 40, false, 13, 369);
  Label2->setText(QStringLiteral("Are you sure you want to continue?"));
  FormCreate();
}

void Tnottitfrm::FormInit(const QString& title) {
  setNameLine(Label1, QStringLiteral("You are about to delete "), title);
  Confirmed = false;
}

}  // namespace vantor::notes
