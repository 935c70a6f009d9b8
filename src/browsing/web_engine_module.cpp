// The web engine module: Qt WebEngine behind the interfaces of web_engine.h. Built as a
// shared library of its own, which the program loads when browsing starts.

#include "browsing/web_engine_module.h"

#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEngineHistory>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <cstdlib>
#include <cstring>

#include "browsing/browser_page.h"
#include "browsing/downloads.h"
#include "browsing/hidden_view_memory.h"
#include "browsing/run_traces.h"
#include "browsing/web_engine.h"
#include "build_config.h"

// Qt's setter of the context shared with the windows; Qt's own modules (WebEngine, Quick)
// set it through this exported function too.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace vantor::browsing {
namespace {

QOpenGLContext* unopenedShareContext = nullptr;

void dropUnopenedShareContext() {
  if (QOpenGLContext::globalShareContext() == unopenedShareContext) qt_gl_set_global_share_context(nullptr);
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
    QDir().mkpath(folder);
    // The storage name only has to be unique per folder; the folder itself says where.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("vantor-") + name);
    profile_->setPersistentStoragePath(folder + QStringLiteral("/storage"));
    profile_->setCachePath(cacheFolder);
    profile_->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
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

 private:
  std::unique_ptr<RunTraces> traces_;  // outlives the profile, which calls its recorder
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<Downloads> downloads_;  // goes before the profile it listens to
};

class QtWebView : public WebView {
 public:
  QtWebView(QWebEngineProfile* profile, QWidget* parent, WebViewHooks hooks)
      : view_(new QWebEngineView(parent)) {
    std::function<bool()> takeInput = std::move(hooks.takeUserInput);
    if (!takeInput) takeInput = [] { return false; };
    page_ = new BrowserPage(profile, std::move(takeInput),
                            PermissionAsking{std::move(hooks.permissions), std::move(hooks.questionsHeld)},
                            view_);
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
                     [f = std::move(hooks.canGoForwardChanged)](bool on) { if (f) f(on); });
    QObject::connect(page_->action(QWebEnginePage::Back), &QAction::enabledChanged, view_,
                     [f = std::move(hooks.canGoBackChanged)](bool on) { if (f) f(on); });
  }
  ~QtWebView() override { delete view_; }

  QWidget* widget() override { return view_; }
  QWebEngineView* engineView() override { return view_; }
  void load(const QUrl& address) override { view_->load(address); }
  // Running a script makes the engine set the page up, renderer included; the empty
  // document it runs in is no history entry.
  void startRenderer() override { page_->runJavaScript(QString()); }
  bool canGoBack() const override { return view_->history()->canGoBack(); }
  bool canGoForward() const override { return view_->history()->canGoForward(); }
  void back() override {
    page_->expectProgramNavigation();
    view_->back();
  }
  void forward() override {
    page_->expectProgramNavigation();
    view_->forward();
  }
  void reload() override {
    page_->expectProgramNavigation();
    view_->reload();
  }
  void stop() override { view_->stop(); }
  QUrl url() const override { return view_->url(); }
  bool isAudioMuted() const override { return page_->isAudioMuted(); }
  void setAudioMuted(bool muted) override { page_->setAudioMuted(muted); }
  std::vector<VisitedAddress> takeHistory() override {
    std::vector<VisitedAddress> visited;
    QWebEngineHistory* history = view_->history();
    for (const QWebEngineHistoryItem& item : history->items())
      visited.push_back({item.url(), item.lastVisited()});
    history->clear();
    return visited;
  }
  void forgetPermission(const QUrl& origin, PagePermission permission) override {
    forgetEnginePermission(page_, origin, permission);
  }

 private:
  QWebEngineView* view_;
  BrowserPage* page_;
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
  std::unique_ptr<WebProfile> makeProfile(const QString& folder, const QString& cacheFolder) override {
    prepare();
    return std::make_unique<QtWebProfile>(folder, cacheFolder);
  }

  std::unique_ptr<WebView> makeView(WebProfile& profile, QWidget* parent, WebViewHooks hooks) override {
    return std::make_unique<QtWebView>(profile.engineProfile(), parent, std::move(hooks));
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
