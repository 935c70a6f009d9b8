#include "browsing/engine/full_screen_view.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace vantor::browsing {

FullScreenView::FullScreenView(QWebEngineView* home, QWebEnginePage* page,
                               std::function<void(bool)> changed)
    : home_(home), page_(page), changed_(std::move(changed)) {
  QObject::connect(page_, &QWebEnginePage::fullScreenRequested, home_,
                   [this](QWebEngineFullScreenRequest request) {
                     if (request.toggleOn() == static_cast<bool>(full_)) {
                       request.accept();  // already where the page wants to be
                       return;
                     }
                     if (request.toggleOn() && waitingForInput_) {
                       // The page wants back in by itself. A refused request would stay
                       // pending in the engine and block the page's later ones, the
                       // user's too: it is granted in the page's own view and ended at
                       // once, which the page can't repeat without a gesture.
                       request.accept();
                       QTimer::singleShot(0, home_, [page = QPointer(page_)] {
                         if (page) page->triggerAction(QWebEnginePage::ExitFullScreen);
                       });
                       return;
                     }
                     request.accept();
                     if (request.toggleOn())
                       enter();
                     else
                       giveBack();
                   });
}

FullScreenView::~FullScreenView() {
  if (waitingForInput_) qApp->removeEventFilter(this);
  if (full_) {
    home_->setPage(page_);
    delete full_;
  }
}

QWebEngineView* FullScreenView::current() const { return full_ ? full_.data() : home_; }

QWidget* FullScreenView::window() const { return full_; }

// The page comes back at once (the panic button must not wait for the engine); the
// engine's own exit request that follows finds it back already.
void FullScreenView::leave() {
  if (!full_) return;
  if (!waitingForInput_) qApp->installEventFilter(this);
  waitingForInput_ = true;
  page_->triggerAction(QWebEnginePage::ExitFullScreen);
  giveBack();
}

// A press of the user's (as the window system delivers it) on the page's own view lets the
// page ask for full screen again.
bool FullScreenView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool input = type == QEvent::MouseButtonPress || type == QEvent::TouchBegin ||
                     (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
  if (input && event->spontaneous() && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == home_ || home_->isAncestorOf(widget)) {
      waitingForInput_ = false;
      qApp->removeEventFilter(this);
    }
  }
  return false;
}

// The page moves rather than the program's window: the window keeps its place, size,
// maximised state and bar, so nothing of it has to be put back afterwards.
void FullScreenView::enter() {
  full_ = new QWebEngineView;
  full_->setObjectName(QStringLiteral("fullscreenpage"));
  full_->setAttribute(Qt::WA_DeleteOnClose, false);
  full_->setWindowTitle(home_->window()->windowTitle());
  auto* exit = new QAction(full_);
  exit->setShortcut(Qt::Key_Escape);
  exit->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(exit, &QAction::triggered, full_, [this] { leave(); });
  full_->addAction(exit);
  full_->setPage(page_);
  full_->setGeometry(home_->window()->geometry());
  full_->showFullScreen();
  full_->activateWindow();
  full_->setFocus(Qt::OtherFocusReason);
  showNotice();
  if (changed_) changed_(true);
}

// A page that covers the whole screen could pass for anything, the desktop included: the
// user is told how to get out, as browsers do.
void FullScreenView::showNotice() {
  auto* notice = new QLabel(
      QCoreApplication::translate("FullScreenView", "Press Esc to leave full screen"), full_);
  notice->setObjectName(QStringLiteral("fullscreennotice"));
  notice->setTextFormat(Qt::PlainText);
  notice->setAttribute(Qt::WA_TransparentForMouseEvents);
  notice->setStyleSheet(QStringLiteral(
      "background: rgba(32, 32, 32, 220); color: white; padding: 10px 18px; border-radius: 6px;"));
  notice->adjustSize();
  notice->move((full_->width() - notice->width()) / 2, 24);
  notice->show();
  notice->raise();
  QTimer::singleShot(kNoticeMs, notice, &QLabel::hide);
}

void FullScreenView::giveBack() {
  const bool hadFocus = full_->isActiveWindow();
  home_->setPage(page_);
  full_->hide();
  full_->deleteLater();
  full_.clear();
  if (hadFocus) {
    home_->window()->activateWindow();
    home_->setFocus(Qt::OtherFocusReason);
  }
  if (changed_) changed_(false);
}

}  // namespace vantor::browsing
