// The main window from the keyboard. The bar's buttons carry their own shortcuts (see
// bar_texts); F6 moves the focus between the page in front and the bar, where the arrow keys
// go from button to button and Enter or Space presses one. A ring marks the focused button.
// Shortcuts belong to the main window: while a modal dialog is open they don't fire, and a
// shortcut only ever does what a click on its button does, so the panic decoy's rules hold.

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>

#include "browsing/browser/embedded_browser.h"
#include "shell/windows/bar_texts.h"
#include "shell/windows/main_window.h"
#include "vault/windows/vault_buttons.h"

namespace vantor::shell {
namespace {

// Moves the focus along the bar's visible, enabled buttons, top to bottom.
class BarArrowKeys : public QObject {
 public:
  explicit BarArrowKeys(QWidget* bar) : QObject(bar), bar_(bar) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      button->click();
      return true;
    }
    const QList<QToolButton*> buttons = reachable();
    const qsizetype at = buttons.indexOf(button);
    if (buttons.isEmpty() || at < 0) return false;
    qsizetype next = -1;
    if (key == Qt::Key_Down) next = (at + 1) % buttons.size();
    if (key == Qt::Key_Up) next = (at + buttons.size() - 1) % buttons.size();
    if (key == Qt::Key_Home) next = 0;
    if (key == Qt::Key_End) next = buttons.size() - 1;
    if (next < 0) return false;
    buttons[next]->setFocus(Qt::TabFocusReason);
    return true;
  }

  QList<QToolButton*> reachable() const {
    QList<QToolButton*> buttons;
    for (QToolButton* b : bar_->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (b->isVisible() && b->isEnabled()) buttons.append(b);
    std::stable_sort(buttons.begin(), buttons.end(), [](QToolButton* a, QToolButton* b) {
      return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return buttons;
  }

 private:
  QWidget* bar_;
};

}  // namespace

void TForm1::buildBarKeyboard() {
  auto* arrows = new BarArrowKeys(Panel1);
  for (QToolButton* b : Panel1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    b->installEventFilter(arrows);

  auto* f6 = new QShortcut(QKeySequence(QString::fromLatin1(kBarFocusKeys)), this);
  f6->setObjectName(QStringLiteral("barfocuskey"));
  connect(f6, &QShortcut::activated, this, [this] {
    if (Panel1->isAncestorOf(QApplication::focusWidget()))
      focusPageInFront();
    else
      focusBar();
  });
  // The lock key works from the login window too; like every shortcut it rests while a modal
  // dialog is open.
  auto* lock = new QShortcut(QKeySequence(QString::fromLatin1(kLockVaultKeys)), this);
  lock->setObjectName(QStringLiteral("lockvaultkey"));
  lock->setContext(Qt::ApplicationShortcut);
  connect(lock, &QShortcut::activated, this, &TForm1::lockVaultNow);

  // A page that comes to the front takes the focus, so that its keys work at once; the
  // decoy page takes it away from the page it hides.
  connect(pages, &QStackedWidget::currentChanged, this, [this] {
    if (pages->currentWidget() == phidden)
      btnpanic->setFocus(Qt::OtherFocusReason);
    else if (pages->currentWidget() != st)
      focusPageInFront();
  });
}

void TForm1::focusPageInFront() {
  QWidget* page = pages->currentWidget();
  if (page == phidden) return;
  if (auto* browser = page->findChild<browsing::EmbeddedBrowser*>()) {
    browser->setFocus(Qt::OtherFocusReason);
  } else if (page == st && btnstart->isEnabled()) {
    btnstart->setFocus(Qt::OtherFocusReason);
  }
}

// The bar's focus lands on the button of the site in front, else on the bar's first button.
void TForm1::focusBar() {
  if (Panel1->isHidden()) return;
  const int site = GetpageIndex();
  QToolButton* target = site >= 0 && site < settings::kSiteCount ? siteButton(site + 1) : nullptr;
  if (!target || !target->isEnabled()) target = btnmin;
  target->setFocus(Qt::TabFocusReason);
}

// Locks the login vault at once: its windows close and the master password must be given
// again before a record can be read or copied.
void TForm1::lockVaultNow() {
  closeVaultWindows();
  lockVault();
}

}  // namespace vantor::shell
