/*
 * Builds a hidden one-row bar that searches the page as the user types and reports the result
 * through showCount. Each edit of the text emits findRequested forward; the previous and next
 * buttons, Enter and Shift+Enter emit it with the current text and a direction. The owner answers
 * with showCount. close hides the bar, clears the count and emits closed. An event filter on the
 * text field keeps Enter and Escape away from window shortcuts.
 */
#include "browsing/browser/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace vantor::browsing {
namespace {

// Makes the three glyph buttons; the tooltip is also the accessible name, since the button text is
// only a symbol.
QToolButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("findbar"));
  setAutoFillBackground(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // the page keeps the rest
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(4);
  auto* label = new QLabel(tr("Find:"), this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("findtext"));
  edit_->setAccessibleName(tr("Find in page"));
  edit_->setMaximumWidth(260);
  edit_->setClearButtonEnabled(true);
  // The bar filters its own text field so that Enter and Escape reach eventFilter before the field
  // or any shortcut sees them.
  edit_->installEventFilter(this);
  label->setBuddy(edit_);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("findcount"));
  count_->setMinimumWidth(90);
  QToolButton* previous =
      button(this, "findprevious", QStringLiteral("\u25B2"), tr("Previous match (Shift+Enter)"));
  QToolButton* next = button(this, "findnext", QStringLiteral("\u25BC"), tr("Next match (Enter)"));
  QToolButton* done = button(this, "findclose", QStringLiteral("\u2715"), tr("Close (Escape)"));
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(previous);
  layout->addWidget(next);
  layout->addWidget(count_);
  layout->addStretch(1);
  layout->addWidget(done);
  // Every edit searches again, so the count follows the typing; an emptied field still emits, and
  // showCount then clears the count.
  connect(edit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { emit findRequested(text, false); });
  connect(previous, &QToolButton::clicked, this, [this] { emit findRequested(text(), true); });
  connect(next, &QToolButton::clicked, this, [this] { emit findRequested(text(), false); });
  connect(done, &QToolButton::clicked, this, &FindBar::close);
  hide();
}

void FindBar::open() {
  show();
  edit_->setFocus(Qt::ShortcutFocusReason);
  edit_->selectAll();
}

QString FindBar::text() const { return edit_->text(); }

void FindBar::showCount(int matches, int active) {
  // An empty search text clears the label whatever the numbers are; otherwise, for example,
  // matches 5 and active 2 show "2 of 5".
  if (text().isEmpty())
    count_->clear();
  else if (matches == 0)
    count_->setText(tr("No matches"));
  else
    count_->setText(tr("%1 of %2").arg(active).arg(matches));
}

void FindBar::close() {
  hide();
  count_->clear();
  emit closed();
}

// Enter and Escape belong to the bar while its text has the focus, before any shortcut of
// the window (where Escape stops loading the page).
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ ||
      (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
    return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Any other key goes on to the line edit untouched.
  if (!enter && key->key() != Qt::Key_Escape) return false;
  // Accepting the ShortcutOverride keeps window shortcuts from taking the key, so the KeyPress
  // that follows comes back to this filter and is handled below.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (enter)
    emit findRequested(text(), key->modifiers().testFlag(Qt::ShiftModifier));
  else
    close();
  return true;
}

}  // namespace vantor::browsing
