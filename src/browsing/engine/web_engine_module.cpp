// The web engine module: Qt WebEngine behind the interfaces of web_engine.h. Built as a
// shared library of its own, which the program loads when browsing starts.

#include "browsing/engine_api/web_engine_module.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QOpenGLContext>
#include <QPrinter>
#include <QQuickWindow>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "browsing/engine/browser_page.h"
#include "browsing/engine/downloads.h"
#include "browsing/engine/engine_permission.h"
#include "browsing/engine/full_screen_view.h"
#include "browsing/engine/hidden_view_memory.h"
#include "browsing/engine/login_scripts.h"
#include "browsing/engine/run_traces.h"
#include "browsing/engine_api/web_engine.h"
#include "browsing/page_tools/user_words.h"
#include "build_config.h"
#include "platform/user_folders.h"

// Qt's setter of the context shared with the windows; Qt's own modules (WebEngine, Quick)
// set it through this exported function too.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace vantor::browsing {
namespace {

QOpenGLContext* unopenedShareContext = nullptr;

void dropUnopenedShareContext() {
  if (QOpenGLContext::globalShareContext() == unopenedShareContext)
    qt_gl_set_global_share_context(nullptr);
  delete unopenedShareContext;
  unopenedShareContext = nullptr;
}

// Compositing in software, the engine uses no OpenGL, but still reads the format of the
// context it would share with the windows. A context that is never opened gives it that
// without loading the OpenGL drivers (about 30 MiB and 120 ms here).
void shareUnopenedContext() {
  if (QOpenGLContext::globalShareContext()) return;
  unopenedShareContext = new QOpenGLContext;
  unopenedShareContext->setFormat(QSurfaceFormat::defaultFormat());
  qt_gl_set_global_share_context(unopenedShareContext);
  qAddPostRoutine(dropUnopenedShareContext);
}

PageProcessEnd processEnd(QWebEnginePage::RenderProcessTerminationStatus status) {
  switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
      return PageProcessEnd::Normal;
    case QWebEnginePage::AbnormalTerminationStatus:
      return PageProcessEnd::Abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
      return PageProcessEnd::Crashed;
    case QWebEnginePage::KilledTerminationStatus:
      return PageProcessEnd::Killed;
  }
  return PageProcessEnd::Abnormal;
}

// The notification with calls back to the page, which keep the engine's object for as long as
// the program keeps one of them.
PageNotification pageNotification(std::unique_ptr<QWebEngineNotification> from) {
  std::shared_ptr<QWebEngineNotification> n(std::move(from));
  PageNotification out;
  out.origin = n->origin();
  out.title = n->title();
  out.message = n->message();
  out.tag = n->tag();
  out.shown = [n] { n->show(); };
  out.clicked = [n] { n->click(); };
  out.closed = [n] { n->close(); };
  return out;
}

class QtWebProfile : public WebProfile {
 public:
  QtWebProfile(const QString& folder, const QString& cacheFolder) {
    // Cookies, storage and history: the user's only (0700), whatever the umask. A folder that
    // can't be made is left to the engine, as it always was.
    try {
      platform::ensurePrivateFolder(folder.toStdString());
    } catch (const std::system_error&) {
    }
    // The storage name only has to be unique per folder; the folder itself says where.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("vantor-") + name);
    profile_->setPersistentStoragePath(folder + QStringLiteral("/storage"));
    profile_->setCachePath(cacheFolder);
    profile_->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    // The engine reads the user's spelling words from this file of its storage folder when
    // it starts, and never writes it unless it drops words it can't take.
    userWords_ = std::make_unique<UserWords>(
        (profile_->persistentStoragePath() + QStringLiteral("/Custom Dictionary.txt"))
            .toStdString());
    keepEngineAnswersForTheRun(profile_.get());
    traces_ = std::make_unique<RunTraces>(profile_.get());
    downloads_ = std::make_unique<Downloads>(profile_.get());
  }

  QWebEngineProfile* engineProfile() override { return profile_.get(); }
  RunTraces* runTraces() override { return traces_.get(); }
  void removeRunTracesSince(const QDateTime& since,
                            const std::vector<VisitedAddress>& moreAddresses) override {
    traces_->removeSince(since, moreAddresses);
  }
  void setNotificationHandler(std::function<void(PageNotification)> handler) override {
    profile_->setNotificationPresenter(
        [handler = std::move(handler)](std::unique_ptr<QWebEngineNotification> notification) {
          if (handler) handler(pageNotification(std::move(notification)));
        });
  }
  void checkSpelling(const QString& language) override {
    profile_->setSpellCheckLanguages(language.isEmpty() ? QStringList() : QStringList{language});
    profile_->setSpellCheckEnabled(!language.isEmpty());
  }

  UserWords& userWords() { return *userWords_; }

 private:
  std::unique_ptr<UserWords> userWords_;
  std::unique_ptr<RunTraces> traces_;  // outlives the profile, which calls its recorder
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<Downloads> downloads_;  // goes before the profile it listens to
};

// What lies under the pointer of a right-click, for the browser's menu.
PageSpot spotOf(const QWebEngineContextMenuRequest& request, const QWebEngineHistory& history,
                UserWords& userWords) {
  const auto web = [](const QUrl& url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
  };
  const auto flags = request.editFlags();
  PageSpot spot;
  spot.canGoBack = history.canGoBack();
  spot.canGoForward = history.canGoForward();
  spot.onLink = web(request.linkUrl());
  spot.onImage = request.mediaType() == QWebEngineContextMenuRequest::MediaTypeImage &&
                 request.mediaUrl().isValid() &&
                 imageSavableFrom(request.mediaUrl().toString(QUrl::FullyEncoded).toStdString());
  spot.canCut = flags.testFlag(QWebEngineContextMenuRequest::CanCut);
  spot.canCopy =
      flags.testFlag(QWebEngineContextMenuRequest::CanCopy) || !request.selectedText().isEmpty();
  spot.canPaste = flags.testFlag(QWebEngineContextMenuRequest::CanPaste);
  spot.editable = request.isContentEditable();
  spot.misspelledWord = request.misspelledWord().toStdString();
  for (const QString& suggestion : request.spellCheckerSuggestions())
    spot.suggestions.push_back(suggestion.toStdString());
  spot.wordAdded = !spot.misspelledWord.empty() && userWords.contains(spot.misspelledWord);
  return spot;
}

QWebEnginePage::WebAction webAction(PageCommand command) {
  switch (command) {
    case PageCommand::Cut:
      return QWebEnginePage::Cut;
    case PageCommand::Copy:
      return QWebEnginePage::Copy;
    case PageCommand::Paste:
      return QWebEnginePage::Paste;
    case PageCommand::SelectAll:
      return QWebEnginePage::SelectAll;
    case PageCommand::CopyLinkAddress:
      return QWebEnginePage::CopyLinkToClipboard;
    case PageCommand::SaveLink:
      return QWebEnginePage::DownloadLinkToDisk;
    case PageCommand::SaveImage:
      return QWebEnginePage::DownloadImageToDisk;
    case PageCommand::CopyImage:
      return QWebEnginePage::CopyImageToClipboard;
  }
  return QWebEnginePage::NoWebAction;
}

// The page can move into a full-screen view and back, so everything but the printing and
// the right-click goes to the page, not to a view.
class QtWebView : public WebView {
 public:
  QtWebView(QtWebProfile& webProfile, QWidget* parent, WebViewHooks hooks)
      : view_(new QWebEngineView(parent)), userWords_(webProfile.userWords()) {
    QWebEngineProfile* profile = webProfile.engineProfile();
    std::function<bool()> takeInput = std::move(hooks.takeUserInput);
    if (!takeInput) takeInput = [] { return false; };
    page_ = new BrowserPage(
        profile, std::move(takeInput),
        PermissionAsking{std::move(hooks.permissions), std::move(hooks.questionsHeld),
                         std::move(hooks.siteName), hooks.pageDialogShown},
        view_);
    page_->setAskingRules(std::move(hooks.pageMayAsk), std::move(hooks.pageAskCancelled));
    QWebEngineSettings* s = page_->settings();
    // An address the engine can't load (mailto:, a program's own scheme) would be handed to
    // the desktop by the engine itself. It does so only for the user's click and only once
    // acceptNavigationRequest has let it go, which the guard never does: the user's mail
    // links are handed out by the guard instead. With no such addresses allowed at all, the
    // engine drops even the user's mail link unasked, which is right for a browser that
    // hands nothing out.
    s->setUnknownUrlSchemePolicy(hooks.reportsMailLinks
                                     ? QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction
                                     : QWebEngineSettings::DisallowUnknownUrlSchemes);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, hooks.siteBrowser);
    view_->setPage(page_);
    // Nine of the ten sites are hidden at any time: their drawing buffers go while hidden.
    releaseBuffersWhileHidden(view_);
    QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_,
                     [f = std::move(hooks.processEnded)](
                         QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                       if (f) f(processEnd(status), exitCode);
                     });
    QObject::connect(page_, &BrowserPage::navigationRequested, view_,
                     [f = std::move(hooks.navigationRequested)](
                         const QUrl& url, const NavigationContext& context, bool& cancel) {
                       if (f) f(url, context, cancel);
                     });
    QObject::connect(page_->action(QWebEnginePage::Forward), &QAction::enabledChanged, view_,
                     [f = std::move(hooks.canGoForwardChanged)](bool on) {
                       if (f) f(on);
                     });
    QObject::connect(page_->action(QWebEnginePage::Back), &QAction::enabledChanged, view_,
                     [f = std::move(hooks.canGoBackChanged)](bool on) {
                       if (f) f(on);
                     });
    QObject::connect(page_, &QWebEnginePage::urlChanged, view_,
                     [f = std::move(hooks.urlChanged)](const QUrl& url) {
                       if (f) f(url);
                     });
    QObject::connect(page_, &QWebEnginePage::titleChanged, view_,
                     [f = std::move(hooks.titleChanged)](const QString& title) {
                       if (f) f(title);
                     });
    QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] { loading_ = true; });
    QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this] { loading_ = false; });
    if (hooks.siteBrowser) useSiteTools(std::move(hooks));
  }
  ~QtWebView() override {
    fullScreen_.reset();
    delete view_;
  }

  QWidget* widget() override { return view_; }
  QWebEngineView* engineView() override { return view_; }
  void load(const QUrl& address) override { page_->load(address); }
  // Running a script makes the engine set the page up, renderer included; the empty
  // document it runs in is no history entry.
  void startRenderer() override { page_->runJavaScript(QString()); }
  bool canGoBack() const override { return page_->history()->canGoBack(); }
  bool canGoForward() const override { return page_->history()->canGoForward(); }
  void back() override {
    page_->expectProgramNavigation();
    page_->triggerAction(QWebEnginePage::Back);
  }
  void forward() override {
    page_->expectProgramNavigation();
    page_->triggerAction(QWebEnginePage::Forward);
  }
  void reload() override {
    page_->expectProgramNavigation();
    page_->triggerAction(QWebEnginePage::Reload);
  }
  void stop() override { page_->triggerAction(QWebEnginePage::Stop); }
  bool isLoading() const override { return loading_; }
  QUrl url() const override { return page_->url(); }
  QString title() const override { return page_->title(); }
  bool isAudioMuted() const override { return page_->isAudioMuted(); }
  void setAudioMuted(bool muted) override { page_->setAudioMuted(muted); }
  std::vector<VisitedAddress> takeHistory() override {
    std::vector<VisitedAddress> visited;
    QWebEngineHistory* history = page_->history();
    for (const QWebEngineHistoryItem& item : history->items())
      visited.push_back({item.url(), item.lastVisited()});
    history->clear();
    return visited;
  }
  void forgetPermission(const QUrl& origin, PagePermission permission) override {
    forgetEnginePermission(page_, origin, permission);
  }

  double zoomFactor() const override { return page_->zoomFactor(); }
  void setZoomFactor(double factor) override { page_->setZoomFactor(factor); }
  void findText(const QString& text, bool backward,
                std::function<void(int matches, int active)> done) override {
    page_->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
                    [done = std::move(done)](const QWebEngineFindTextResult& result) {
                      if (done) done(result.numberOfMatches(), result.activeMatch());
                    });
  }
  // "Print to File (PDF)" is written by the engine itself, which keeps the page's text as
  // text; a printer gets pages drawn by the view.
  void print(QPrinter* printer) override {
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
      page_->printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
    else
      currentView()->print(printer);
  }
  void runCommand(PageCommand command) override { page_->triggerAction(webAction(command)); }
  void replaceMisspelledWord(const QString& correction) override {
    page_->replaceMisspelledWord(correction);
  }
  bool addToDictionary(const std::string& word) override { return userWords_.add(word); }
  void findLoginFields(const QPointF* pointerAt, std::function<void(LoginProbe)> done) override {
    std::optional<QPointF> css;
    if (pointerAt) css = *pointerAt / std::max(page_->zoomFactor(), 0.01);
    browsing::findLoginFields(page_, css, std::move(done));
  }
  void fillLoginFields(std::string& arguments, std::function<void(int)> done) override {
    browsing::fillLoginFields(page_, arguments, std::move(done));
  }
  QWidget* fullScreenWindow() override { return fullScreen_ ? fullScreen_->window() : nullptr; }
  void leaveFullScreen() override {
    if (fullScreen_) fullScreen_->leave();
  }

 private:
  QWebEngineView* currentView() const { return fullScreen_ ? fullScreen_->current() : view_; }

  // Full screen, script boxes that name the site, and the browser's own right-click menu
  // and print handling.
  void useSiteTools(WebViewHooks hooks) {
    page_->useSiteDialogs();
    fullScreen_ =
        std::make_unique<FullScreenView>(view_, page_, std::move(hooks.fullScreenChanged));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto menu = std::make_shared<std::function<void(const QPoint&, const PageSpot&)>>(
        std::move(hooks.contextMenuRequested));
    auto printRequested = std::make_shared<std::function<void()>>(std::move(hooks.printRequested));
    auto printFinished =
        std::make_shared<std::function<void(bool)>>(std::move(hooks.printFinished));
    // The full-screen view is made anew each time; the page's signals come from whichever
    // view shows it.
    const auto wire = [this, menu, printRequested, printFinished](QWebEngineView* view) {
      QObject::connect(
          view, &QWidget::customContextMenuRequested, view, [view, menu, this](const QPoint& at) {
            if (auto* request = view->lastContextMenuRequest(); request && *menu)
              (*menu)(view->mapToGlobal(at), spotOf(*request, *page_->history(), userWords_));
          });
      QObject::connect(view, &QWebEngineView::printRequested, view, [printRequested] {
        if (*printRequested) (*printRequested)();
      });
      QObject::connect(view, &QWebEngineView::printFinished, view, [printFinished](bool ok) {
        if (*printFinished) (*printFinished)(ok);
      });
    };
    wire(view_);
    QObject::connect(page_, &QWebEnginePage::pdfPrintingFinished, view_,
                     [printFinished](const QString&, bool ok) {
                       if (*printFinished) (*printFinished)(ok);
                     });
    QObject::connect(page_, &QWebEnginePage::fullScreenRequested, view_, [this, wire] {
      // Connected after FullScreenView's own handler, so the new view exists by now.
      if (QWebEngineView* full = fullScreen_->current();
          full != view_ && !full->property("wired").toBool()) {
        full->setProperty("wired", true);
        full->setContextMenuPolicy(Qt::CustomContextMenu);
        wire(full);
      }
    });
  }

  QWebEngineView* view_;
  UserWords& userWords_;  // the profile's, which outlives its views
  BrowserPage* page_;
  bool loading_ = false;
  std::unique_ptr<FullScreenView> fullScreen_;  // site browsers only
};

class QtWebEngine : public WebEngine {
 public:
  explicit QtWebEngine(Compositing compositing) : compositing_(compositing) {}

  void prepare() override {
    if (prepared_) return;
    prepared_ = true;
    if (compositing_ == Compositing::Software) {
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
      shareUnopenedContext();
    } else {
      // The context the engine shares with the windows; made now, after the start page.
      QtWebEngineQuick::initialize();
    }
  }

  using WebEngine::makeProfile;
  std::unique_ptr<WebProfile> makeProfile(const QString& folder,
                                          const QString& cacheFolder) override {
    prepare();
    return std::make_unique<QtWebProfile>(folder, cacheFolder);
  }

  std::unique_ptr<WebView> makeView(WebProfile& profile, QWidget* parent,
                                    WebViewHooks hooks) override {
    // Every profile is this module's own.
    return std::make_unique<QtWebView>(static_cast<QtWebProfile&>(profile), parent,
                                       std::move(hooks));
  }

  EngineVersions versions() const override {
    return {qWebEngineVersion(), qWebEngineChromiumVersion(),
            qWebEngineChromiumSecurityPatchVersion()};
  }

 private:
  const Compositing compositing_;
  bool prepared_ = false;
};

}  // namespace
}  // namespace vantor::browsing

vantor::browsing::WebEngine* vantor_web_engine(vantor::browsing::Compositing compositing) {
  static vantor::browsing::QtWebEngine engine(compositing);
  return &engine;
}

bool vantor_web_engine_handshake(const char* programVersion, const char** moduleVersion) {
  if (moduleVersion) *moduleVersion = vantor::build::kVersion;
  return programVersion && std::strcmp(programVersion, vantor::build::kVersion) == 0;
}
