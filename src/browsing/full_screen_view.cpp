#include "browsing/full_screen_view.h"

#include <QAction>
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
                     request.accept();
                     if (request.toggleOn())
                       enter();
                     else
                       giveBack();
                   });
}

FullScreenView::~FullScreenView() {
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
  page_->triggerAction(QWebEnginePage::ExitFullScreen);
  giveBack();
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
  if (changed_) changed_(true);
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
