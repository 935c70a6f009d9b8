// The everyday tools of a site browser: full screen, printing, zoom, find in page and the
// right-click menu (embedded_browser.h).

#include <QChildEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "browsing/browser/embedded_browser.h"
#include "browsing/browser/find_bar.h"
#include "browsing/browser/page_keys.h"
#include "browsing/browser/site_tools.h"
#include "browsing/browser/user_input_clock.h"
#include "browsing/page_tools/page_menu.h"
#include "browsing/page_tools/page_zoom.h"

namespace vantor::browsing {
namespace {

constexpr int kZoomShownMs = 1500;

// The items the page carries out itself.
constexpr std::pair<PageMenuItem, PageCommand> kPageCommands[] = {
    {PageMenuItem::Cut, PageCommand::Cut},
    {PageMenuItem::Copy, PageCommand::Copy},
    {PageMenuItem::Paste, PageCommand::Paste},
    {PageMenuItem::SelectAll, PageCommand::SelectAll},
    {PageMenuItem::CopyLinkAddress, PageCommand::CopyLinkAddress},
    {PageMenuItem::SaveLinkAs, PageCommand::SaveLink},  // through the downloads' save dialog
    {PageMenuItem::SaveImageAs, PageCommand::SaveImage},
    {PageMenuItem::CopyImage, PageCommand::CopyImage},
};

QString menuText(PageMenuItem item) {
  const std::string_view text = pageMenuText(item);
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void EmbeddedBrowser::useSiteTools(SiteTools* tools) {
  if (tools_ || !tools) return;
  tools_ = tools;
  addSiteKeys();
}

void EmbeddedBrowser::addSiteHooks(WebViewHooks& hooks) {
  hooks.siteBrowser = true;
  hooks.fullScreenChanged = [this](bool on) {
    if (on && fullScreenWindow()) addFullScreenKeys(fullScreenWindow());
    emit fullScreenChanged(on);
  };
  hooks.printRequested = [this] { printForPage(); };
  hooks.pageMayAsk = [this] { return pageMayAsk(); };
  hooks.pageAskCancelled = [this] { pageAskCancelled(); };
  hooks.printFinished = [this](bool) { printFinished(); };
  hooks.contextMenuRequested = [this](const QPoint& at, const PageSpot& spot) {
    showPageMenu(at, spot);
  };
  hooks.urlChanged = [this](const QUrl& url) { applySiteZoom(url); };
}

// The keys answer while the focus is anywhere in the browser: its page or its find bar.
void EmbeddedBrowser::addSiteKeys() {
  const auto key = [this](const char* keys, auto action) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  key(kPrintKeys, [this] { print(); });
  key(kFindKeys, [this] { openFind(); });
  key(kFindNextKeys, [this] { findAgain(false); });
  key(kFindPreviousKeys, [this] { findAgain(true); });
  for (const char* keys : kZoomInKeys) key(keys, [this] { zoomStep(1); });
  key(kZoomOutKeys, [this] { zoomStep(-1); });
  key(kZoomResetKeys, [this] { zoomStep(0); });
}

// A full-screen page is in a window of its own, outside the browser: the page's keys are
// given to that window too. Printing and finding bring the page back first, since their
// dialog and bar belong to the browser's window; zooming happens in place.
void EmbeddedBrowser::addFullScreenKeys(QWidget* window) {
  const auto key = [this, window](const char* keys, auto action) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  key(kPrintKeys, [this] {
    leaveFullScreen();
    print();
  });
  key(kFindKeys, [this] {
    leaveFullScreen();
    openFind();
  });
  for (const char* keys : kZoomInKeys) key(keys, [this] { zoomStep(1); });
  key(kZoomOutKeys, [this] { zoomStep(-1); });
  key(kZoomResetKeys, [this] { zoomStep(0); });
}

QWidget* EmbeddedBrowser::fullScreenWindow() const {
  return view_ ? view_->fullScreenWindow() : nullptr;
}

void EmbeddedBrowser::leaveFullScreen() {
  if (view_) view_->leaveFullScreen();
}

// One printer dialog of all site browsers at a time; a page asking again meanwhile (or
// asking in a loop) is not heard until the print is done.
void EmbeddedBrowser::print() {
  if (!view_ || !tools_ || tools_->printing()) return;
  tools_->setPrinting(true);
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setDocName(view_->url().host());
  if (!tools_->choosePrinter || !tools_->choosePrinter(*printer_, view_->widget()) || !view_) {
    printFinished();
    return;
  }
  view_->print(printer_.get());
}

// A page calling print() in a loop would bring the dialog back after every Cancel, and a
// page out of sight would bring it up over the site in front.
void EmbeddedBrowser::printForPage() {
  if (!pageMayAsk()) return;
  const bool idle = tools_ && !tools_->printing();
  print();
  // print() ran the dialog through and the page's print is not under way: it was cancelled.
  if (idle && !printer_) pageAskCancelled();
}

// The same holds for every dialog a page brings up by itself (a print, a download's "Save
// File"): none while the page is out of sight, and none after a Cancel until the user acts
// on the page again.
bool EmbeddedBrowser::pageMayAsk() const {
  if (!isVisible() || window()->isMinimized()) return false;
  return !askCancelledAt_ || *askCancelledAt_ != input_->inputCount();
}

void EmbeddedBrowser::pageAskCancelled() { askCancelledAt_ = input_->inputCount(); }

void EmbeddedBrowser::printFinished() {
  printer_.reset();
  if (tools_) tools_->setPrinting(false);
}

void EmbeddedBrowser::openFind() {
  if (!view_ || !tools_) return;
  if (!findBar_) {
    findBar_ = new FindBar(this);
    layout()->addWidget(findBar_);
    connect(findBar_, &FindBar::findRequested, this, [this](const QString& text, bool backward) {
      if (!view_) return;
      view_->findText(text, backward, [bar = QPointer<FindBar>(findBar_)](int matches, int active) {
        if (bar) bar->showCount(matches, active);
      });
    });
    connect(findBar_, &FindBar::closed, this, [this] {
      if (!view_) return;
      view_->findText(QString(), false, nullptr);
      setFocus(Qt::OtherFocusReason);
    });
  }
  findBar_->open();
}

void EmbeddedBrowser::findAgain(bool backward) {
  if (!findBar_ || findBar_->isHidden() || findBar_->text().isEmpty()) {
    openFind();
    return;
  }
  emit findBar_->findRequested(findBar_->text(), backward);
}

int EmbeddedBrowser::zoomPercent() const {
  return view_ ? static_cast<int>(std::lround(view_->zoomFactor() * 100)) : kNormalZoomPercent;
}

void EmbeddedBrowser::zoomStep(int direction) {
  if (!view_ || !tools_) return;
  const int now = zoomPercent();
  const int next = direction > 0   ? zoomInStep(now)
                   : direction < 0 ? zoomOutStep(now)
                                   : kNormalZoomPercent;
  view_->setZoomFactor(next / 100.0);
  zoomHost_ = view_->url().host(QUrl::FullyEncoded).toLower();
  if (!zoomHost_.isEmpty()) tools_->rememberZoom(zoomHost_, next);
  showZoom(next);
}

// A page of another site gets that site's zoom.
void EmbeddedBrowser::applySiteZoom(const QUrl& url) {
  const QString host = url.host(QUrl::FullyEncoded).toLower();
  if (!view_ || host.isEmpty() || host == zoomHost_) return;
  zoomHost_ = host;
  view_->setZoomFactor(tools_->zoomFor(host) / 100.0);
}

// The level in a small label at the top of the page for a moment (of the full-screen window
// while the page is full screen).
void EmbeddedBrowser::showZoom(int percent) {
  QWidget* host = fullScreenWindow() ? fullScreenWindow() : this;
  auto* badge = host->findChild<QLabel*>(QStringLiteral("zoomlevel"), Qt::FindDirectChildrenOnly);
  if (!badge) {
    badge = new QLabel(host);
    badge->setObjectName(QStringLiteral("zoomlevel"));
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setStyleSheet(QStringLiteral(
        "background: rgba(32,32,32,210); color: white; border-radius: 6px; padding: 6px 14px;"));
    QFont font = badge->font();
    font.setPixelSize(16);
    badge->setFont(font);
    auto* timer = new QTimer(badge);
    timer->setObjectName(QStringLiteral("zoomleveltimer"));
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, badge, &QWidget::hide);
  }
  badge->setText(tr("Zoom %1 %").arg(percent));
  badge->adjustSize();
  badge->move((host->width() - badge->width()) / 2, 12);
  badge->raise();
  badge->show();
  badge->findChild<QTimer*>()->start(kZoomShownMs);
}

void EmbeddedBrowser::showPageMenu(const QPoint& globalPosition, const PageSpot& spot) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("pagemenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const PageMenuEntry& entry : pageMenu(spot)) {
    if (entry.separatorBefore) menu->addSeparator();
    QAction* action = nullptr;
    if (entry.item == PageMenuItem::Suggestion) {
      // A correction is the dictionary's word, shown as it is ("&" is no access key).
      QString correction =
          QString::fromStdString(spot.suggestions.at(static_cast<std::size_t>(entry.suggestion)));
      action = menu->addAction(QString(correction).replace(QLatin1Char('&'), QStringLiteral("&&")));
      action->setObjectName(QStringLiteral("pagemenusuggestion"));
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
      connect(action, &QAction::triggered, this, [this, correction] {
        if (view_) view_->replaceMisspelledWord(correction);
      });
      continue;
    }
    if (entry.item == PageMenuItem::AddToDictionary) {
      action = menu->addAction(menuText(entry.item));
      action->setObjectName(QStringLiteral("pagemenuaddword"));
      action->setEnabled(entry.enabled);
      connect(action, &QAction::triggered, this, [this, word = spot.misspelledWord] {
        if (view_) view_->addToDictionary(word);
      });
      continue;
    }
    if (entry.item == PageMenuItem::Zoom) {
      QMenu* zoom = menu->addMenu(menuText(entry.item));
      zoom->setObjectName(QStringLiteral("pagemenuzoom"));
      zoom->addAction(tr("Zoom &in"), this, [this] { zoomStep(1); });
      zoom->addAction(tr("Zoom &out"), this, [this] { zoomStep(-1); });
      zoom->addAction(tr("&Normal size"), this, [this] { zoomStep(0); });
      action = zoom->menuAction();
    } else {
      action = menu->addAction(menuText(entry.item));
    }
    action->setEnabled(entry.enabled);
    action->setData(static_cast<int>(entry.item));
    if (entry.item == PageMenuItem::FillLogin) {
      action->setObjectName(QStringLiteral("pagemenufilllogin"));
      enableFillLogin(action, globalPosition);
      connect(action, &QAction::triggered, this, [this, action] {
        fillPointer_ = action->property("pointer").toPointF();
        emit fillLoginRequested();
      });
      continue;
    }
    connect(action, &QAction::triggered, this, [this, item = entry.item] { runMenuItem(item); });
  }
  menu->popup(globalPosition);
}

void EmbeddedBrowser::runMenuItem(PageMenuItem item) {
  if (!view_) return;
  for (const auto& [menuItem, command] : kPageCommands)
    if (menuItem == item) return view_->runCommand(command);
  switch (item) {
    case PageMenuItem::Back:
      if (view_->canGoBack()) view_->back();
      break;
    case PageMenuItem::Forward:
      if (view_->canGoForward()) view_->forward();
      break;
    case PageMenuItem::Reload:
      Refresh();
      break;
    case PageMenuItem::Print:
      print();
      break;
    case PageMenuItem::Find:
      openFind();
      break;
    case PageMenuItem::SitePermissions:
      emit sitePermissionsRequested();
      break;
    default:
      break;
  }
}

// Ctrl and the wheel zoom, as in any browser. Escape is the page's own (closing its menus
// and boxes) unless the page is loading: then it is the bar's Stop. The engine's view draws
// the page in a child widget that it makes and may make anew; each gets this filter.
bool EmbeddedBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded && view_ && watched == view_->widget()) {
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
      child->installEventFilter(this);
    return false;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !isLoading()) {
      event->accept();  // no shortcut takes it: the key goes on to the page
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!wheel->modifiers().testFlag(Qt::ControlModifier)) return false;
    const int delta = wheel->angleDelta().y();
    if (delta != 0) zoomStep(delta > 0 ? 1 : -1);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor::browsing
