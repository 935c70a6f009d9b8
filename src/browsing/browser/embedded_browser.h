#pragma once
// One embedded web browser of the main window. The widget exists from the start, so the
// page model and every rule can count on all thirteen browsers; the web view inside it is
// created on the first navigation, so a browser never used costs no web engine process.
//
// The engine's events are turned into the two the program's rules are written against:
// beforeNavigate (every navigation of the page or of a frame inside it, which the handler
// may cancel) and commandStateChange (command 1: can go forward, command 2: can go back).
// A browser given navigation rules applies them itself instead: the policy's decision,
// passed through the guard of navigation_guard.h, which alone may hand an address out.
// A browser without rules lets only web addresses load (decideWebOnlyNavigation) and hands
// nothing out. No browser lets the engine start another program for an address it can't
// load itself.
//
// When the page's process ends, the browser says so in place of the page and offers to
// reload it; showing the browser again reloads it too.
//
// A site browser (useSiteTools) also offers what any browser does: full screen for the page
// that asks, printing, zoom remembered per site, find in page, its own right-click menu, and
// script boxes that name the site and can be stopped.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "browsing/engine_api/web_engine.h"
#include "browsing/navigation/navigation_guard.h"

class QPrinter;
class QWebEngineView;

namespace vantor::browsing {

class FindBar;
class SiteTools;
class StoppedPagePanel;
class UserInputClock;

class EmbeddedBrowser : public QWidget {
  Q_OBJECT

 public:
  // `profile` gives the shared profile when the web view is first needed.
  EmbeddedBrowser(const QString& objectName, std::function<WebProfile*()> profile,
                  QWidget* parent = nullptr);
  ~EmbeddedBrowser() override;

  static constexpr int kCommandForward = 1;
  static constexpr int kCommandBack = 2;

  // Every navigation from now on is decided by `policy` and the guard; what they hand out
  // goes to `openOutside`. The policy is asked at the time of each navigation.
  void setNavigationRules(NavigationGuard::Policy policy,
                          std::function<void(const std::string& address)> openOutside);

  // The page's requests for devices and notifications are put to the user, their answers
  // kept in `permissions` (made when first needed); none while `questionsHeld` says so. The
  // questions name the site by `siteName`, when given. Without this, every request is
  // refused unasked. Set before the first navigation.
  void setPermissionAsking(std::function<PermissionStore*()> permissions,
                           std::function<bool()> questionsHeld,
                           std::function<QString()> siteName = {});
  // Drops the engine's own record of an answer, after the user forgot it.
  void forgetPermission(const std::string& origin, PagePermission permission);

  // Starts loading `address`; an address that is empty once blanks are trimmed does nothing.
  void navigate(const QString& address);
  // Move in the browser's history; an error (no history that way) is thrown, for the
  // application's error handling to show.
  void GoBack();
  void GoForward();
  void Refresh();  // never fails
  void Stop();

  // Makes the web view and starts its renderer, so that the first navigation finds them
  // ready; nothing is loaded and no history is made.
  void warmUp();

  bool hasView() const { return view_ != nullptr; }
  // Whether the page's process has ended and the page was not loaded again since.
  bool pageStopped() const;
  // The engine's view, for the tests; null before the first navigation.
  QWebEngineView* view() const { return view_ ? view_->engineView() : nullptr; }
  QString currentAddress() const;
  // The page's origin in permissionOrigin's form; empty without one.
  std::string currentOrigin() const;
  bool isAudioMuted() const { return view_ && view_->isAudioMuted(); }
  void setAudioMuted(bool muted);
  // The back and forward history, which is emptied.
  std::vector<VisitedAddress> takeHistory();
  // Drops the web view (and its page) before the profile goes.
  void releaseView();

  // Makes this a site browser sharing `tools` with the others; before its first navigation.
  void useSiteTools(SiteTools* tools);
  // Prints the page through the printer dialog, unless a print is under way already.
  void print();
  // The page's own print() (a script's): not while the page is out of sight, and after the
  // user cancelled the printer dialog, not until the user acts on the page again.
  void printForPage();
  // Opens the find bar; the next or previous match of its text.
  void openFind();
  void findAgain(bool backward);
  // Zooms the page a step in (+1) or out (-1), or back to normal size (0), and remembers the
  // level for the page's site.
  void zoomStep(int direction);
  int zoomPercent() const;
  bool isFullScreen() const { return fullScreenWindow() != nullptr; }
  // The window a full-screen page shows in; null when the page isn't full screen.
  QWidget* fullScreenWindow() const;
  void leaveFullScreen();

 signals:
  // Raised for every navigation of the page and its frames that a browser without rules lets
  // load (web addresses only); set `cancel` to stop it.
  void beforeNavigate(const QString& address, bool& cancel);
  void commandStateChange(int command, bool enable);
  // "Site permissions..." was chosen in the right-click menu.
  void sitePermissionsRequested();
  // The page went full screen, or came back.
  void fullScreenChanged(bool on);
  // A dialog of the page's came up (a permission question, a script box), over the
  // browser's window.
  void pageDialogShown(QWidget* dialog);

 private:
  void placeView();
  bool pageMayAsk() const;
  void pageAskCancelled();
  WebView& ensureView();
  void navigationRequested(const QUrl& url, const NavigationContext& context, bool& cancel);
  void showStopped(PageProcessEnd why, int exitCode);
  void reloadStopped();
  void addSiteHooks(WebViewHooks& hooks);
  void addSiteKeys();
  void applySiteZoom(const QUrl& url);
  void showZoom(int percent);
  void showPageMenu(const QPoint& globalPosition, const PageSpot& spot);
  void runMenuItem(PageMenuItem item);
  void printFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<WebProfile*()> profile_;
  NavigationGuard::Policy policy_;
  std::function<void(const std::string&)> openOutside_;
  std::function<PermissionStore*()> permissions_;
  std::function<bool()> questionsHeld_;
  std::function<QString()> siteName_;
  NavigationGuard guard_;
  UserInputClock* input_ = nullptr;
  StoppedPagePanel* stopped_ = nullptr;  // made when a page first stops
  std::unique_ptr<WebView> view_;
  SiteTools* tools_ = nullptr;  // site browsers only
  FindBar* findBar_ = nullptr;  // made when first opened
  QWidget* zoomBadge_ = nullptr;
  QString zoomHost_;                   // the site whose zoom the page has
  std::unique_ptr<QPrinter> printer_;  // while this browser prints
  // The user's input count when a dialog the page brought up was cancelled.
  std::optional<quint64> askCancelledAt_;
};

}  // namespace vantor::browsing
