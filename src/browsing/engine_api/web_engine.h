#pragma once
// The web engine as the program sees it: profiles and page views made by a module that is
// loaded only when browsing starts (web_engine_module.cpp). The engine's libraries are large;
// the program's own files never link them, so the start page shows before any of them is
// loaded. Everything the program asks of the engine goes through these interfaces.

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "browsing/engine_setup/engine_age.h"
#include "browsing/navigation/navigation_guard.h"
#include "browsing/page_tools/login_fields.h"
#include "browsing/page_tools/page_menu.h"
#include "browsing/permissions/page_permissions.h"

class QPoint;
class QPointF;
class QPrinter;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace vantor::browsing {

class PermissionStore;
class RunTraces;

// A visited address and when the visit was.
struct VisitedAddress {
  QUrl address;
  QDateTime when;
};

// Why a page's process ended.
enum class PageProcessEnd { Normal, Abnormal, Crashed, Killed };

// What the right-click menu and the keys ask a site browser's page to do.
enum class PageCommand {
  Cut,
  Copy,
  Paste,
  SelectAll,
  CopyLinkAddress,
  SaveLink,
  SaveImage,
  CopyImage
};

// What a view tells its browser.
struct WebViewHooks {
  // Whether an input event of the user's in the browser waits to start a navigation; uses
  // it up.
  std::function<bool()> takeUserInput;
  // The browser hands the user's mail links out itself: the engine must report a click on
  // one (an address it can't load) instead of dropping it unasked.
  bool reportsMailLinks = false;
  // Every navigation of the page and its frames before it happens; set `cancel` to stop it.
  std::function<void(const QUrl& url, const NavigationContext& context, bool& cancel)>
      navigationRequested;
  // The history can (no longer) go back or forward.
  std::function<void(bool enabled)> canGoBackChanged;
  std::function<void(bool enabled)> canGoForwardChanged;
  // The page's process ended (crash, out of memory, killed): the view shows nothing until
  // it is loaded again.
  std::function<void(PageProcessEnd why, int exitCode)> processEnded;

  // A site browser's view (the news window's is not): its page may go full screen, its
  // alert, confirm and prompt boxes name the site and can be stopped, and a right-click asks
  // the browser for its menu instead of showing the engine's.
  bool siteBrowser = false;
  // The page went full screen in a window of its own, or came back.
  std::function<void(bool on)> fullScreenChanged;
  // The page asked to be printed (window.print()).
  std::function<void()> printRequested;
  // A print started with print() ended.
  std::function<void(bool ok)> printFinished;
  // A right-click at `globalPosition` on what `spot` describes (site browsers only).
  std::function<void(const QPoint& globalPosition, const PageSpot& spot)> contextMenuRequested;
  // The page's address changed.
  std::function<void(const QUrl& url)> urlChanged;
  // The page's title changed.
  std::function<void(const QString& title)> titleChanged;
  // The user's answers to permission requests. A browser given them asks the user about
  // what they don't answer yet (page_permissions.h); one without refuses every request
  // without asking. Asked for when first needed.
  std::function<PermissionStore*()> permissions;
  // While this says so, no permission question shows (the panic button hides the pages):
  // a request that would ask is refused, and nothing is remembered.
  std::function<bool()> questionsHeld;
  // What the user calls the page's site (its button's text), for the questions it asks.
  std::function<QString()> siteName;
  // A dialog of the page's came up over the program's window (a permission question, a
  // script box): the program's keys that must work above it (the panic key) are added to it.
  std::function<void(QWidget* dialog)> pageDialogShown;
  // Whether the page may bring up a dialog of its own now (a download's "Save File"): it is
  // in front, and the user acted on it since the last such dialog was cancelled. Unset: it
  // may.
  std::function<bool()> pageMayAsk;
  // The user cancelled such a dialog: the page asks again only after the user acts on it.
  std::function<void()> pageAskCancelled;
};

// The fields a login could go into, as a script found them in the page and in the frames
// its own script can reach (same origin, by the browser's rules). The script keeps the
// fields it found, out of the page's reach, for one fillLogin naming `probe`.
struct LoginProbe {
  int probe = 0;
  // Each frame's origin as the frame itself says (window.origin), the page's first.
  std::vector<std::string> frameOrigins;
  std::vector<PageField> fields;
};

// A notification a page shows, handed to the program (WebProfile::setNotificationHandler).
// The three calls tell the page what became of it; they do nothing once the page is gone.
struct PageNotification {
  QUrl origin;
  QString title;
  QString message;
  QString tag;  // a page's later notification with the same tag replaces this one
  std::function<void()> shown;
  std::function<void()> clicked;
  std::function<void()> closed;
};

// One page in its view.
class WebView {
 public:
  virtual ~WebView() = default;
  // The widget that shows the page.
  virtual QWidget* widget() = 0;
  // The engine's own view, for the engine module and the tests.
  virtual QWebEngineView* engineView() = 0;
  virtual void load(const QUrl& address) = 0;
  // Starts the page's renderer on its empty document without loading anything, so the first
  // load finds it running. Leaves no history entry.
  virtual void startRenderer() = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual void back() = 0;
  virtual void forward() = 0;
  virtual void reload() = 0;
  virtual void stop() = 0;
  // Whether the page is loading (from the start of a load to its end).
  virtual bool isLoading() const = 0;
  virtual QUrl url() const = 0;
  virtual QString title() const = 0;
  virtual bool isAudioMuted() const = 0;
  virtual void setAudioMuted(bool muted) = 0;
  // The back and forward history, then empties it (the page itself stays).
  virtual std::vector<VisitedAddress> takeHistory() = 0;
  // Drops what the engine holds of an answer to `origin`'s request for `permission` this
  // run, so its next request asks again.
  virtual void forgetPermission(const QUrl& origin, PagePermission permission) = 0;

  virtual double zoomFactor() const = 0;
  virtual void setZoomFactor(double factor) = 0;
  // Finds `text` in the page (the next match, or the previous one when `backward`) and marks
  // it; `done` gets the number of matches and which one is marked (1-based; 0 for none). An
  // empty text takes the marks away.
  virtual void findText(const QString& text, bool backward,
                        std::function<void(int matches, int active)> done) = 0;
  // Prints the page to `printer`, which must live until printFinished.
  virtual void print(QPrinter* printer) = 0;
  virtual void runCommand(PageCommand command) = 0;
  // Replaces the misspelled word of the last right-click with `correction`.
  virtual void replaceMisspelledWord(const QString& correction) = 0;
  // Adds `word` (UTF-8) to the user's spelling words, which all pages of the profile share:
  // the menu offers no corrections for it from now on, and the engine stops marking it from
  // its next start. False when it is no word the list can hold; throws std::system_error
  // when the list can't be saved.
  virtual bool addToDictionary(const std::string& word) = 0;
  // Looks for login fields in the page and the frames it can reach; `pointerAt` (in the
  // view's pixels) gives each field's distance to the pointer. `done` gets nothing of a page
  // that gives no answer (its process busy or gone) and what was found otherwise.
  virtual void findLoginFields(const QPointF* pointerAt, std::function<void(LoginProbe)> done) = 0;
  // Fills fields the last probe found, with `arguments` as loginFillArguments writes them;
  // each field only while its frame still has the origin named there. The page's scripts
  // see input and change events, as for typing; nothing is submitted. `arguments` is
  // wiped; `done` gets the number of fields filled.
  virtual void fillLoginFields(std::string& arguments, std::function<void(int filled)> done) = 0;
  // The window the page shows in while full screen; null when it isn't.
  virtual QWidget* fullScreenWindow() = 0;
  // Brings a full-screen page back into its browser; nothing when it isn't full screen.
  virtual void leaveFullScreen() = 0;
};

// The profile all views of a copy share: cookies, storage and cache in `folder`, and the
// record of what this run leaves in it.
class WebProfile {
 public:
  virtual ~WebProfile() = default;
  virtual QWebEngineProfile* engineProfile() = 0;
  // The run's record, for the engine module and the tests.
  virtual RunTraces* runTraces() = 0;
  // Removes the cookies, visited addresses (with `moreAddresses`) and cached files this run
  // changed at or after `since`.
  virtual void removeRunTracesSince(const QDateTime& since,
                                    const std::vector<VisitedAddress>& moreAddresses) = 0;
  // Every notification the profile's pages show goes to `handler`; without one none shows.
  virtual void setNotificationHandler(std::function<void(PageNotification)> handler) = 0;
  // Checks the spelling in the pages' text fields with the dictionary of `language` (as its
  // file in the engine's dictionary folder is named, "en-US"); an empty one checks none.
  virtual void checkSpelling(const QString& language) = 0;
};

// How the engine composites its pages. The program decides once per run
// (browsing/engine_setup/graphics_choice.h) and the module is given that decision when it is
// loaded.
enum class Compositing { OpenGl, Software };

class WebEngine {
 public:
  virtual ~WebEngine() = default;
  // Readies the engine in the running application: the graphics it shares with the windows,
  // for the compositing it was loaded with. Called once, before the first profile; the first
  // makeProfile calls it when not done yet.
  virtual void prepare() = 0;
  // A profile keeping cookies and storage in `folder` and its caches in `cacheFolder`.
  virtual std::unique_ptr<WebProfile> makeProfile(const QString& folder,
                                                  const QString& cacheFolder) = 0;
  // A profile keeping everything in `folder`, its caches in its "cache" folder.
  std::unique_ptr<WebProfile> makeProfile(const QString& folder) {
    return makeProfile(folder, folder + QStringLiteral("/cache"));
  }
  virtual std::unique_ptr<WebView> makeView(WebProfile& profile, QWidget* parent,
                                            WebViewHooks hooks) = 0;
  // The engine's version, its Chromium's and its security patch level, as its libraries
  // (not the headers the module was built with) say.
  virtual EngineVersions versions() const = 0;
};

// The engine module could not be loaded (missing, or a library it needs is missing).
class WebEngineUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The run's compositing, set by the program before the engine is first used. A program that
// doesn't set it (the tests) gets the same rule's answer when the module is loaded.
void setEngineCompositing(Compositing compositing);

// The branding's choice about V8's just-in-time compiler, set by the program before the
// engine is first used; without it the engine's age decides (engine_age.h).
void setScriptJitChoice(JitChoice choice);

// The branding's choice about spell checking, set by the program before the engine is first
// used; without it spelling is checked.
void setSpellChecking(bool on);
// The language the site browsers' spelling is checked in: chosen when the engine starts,
// from the user's locale among the dictionaries found (spell_dictionaries.h), en-US when
// none fits; empty when spell checking is off or no dictionary was found.
QString spellCheckLanguage();

// The engine, loading its module the first time; throws WebEngineUnavailable. The first
// call also applies the JIT choice, names the spelling dictionaries' folder, and says on
// standard error when pages will run without the engine's sandbox.
WebEngine& webEngine();
// The engine's versions, loading the module if needed but starting nothing; throws
// WebEngineUnavailable.
EngineVersions webEngineVersions();
// Whether the module is loaded already.
bool webEngineLoaded();

}  // namespace vantor::browsing
