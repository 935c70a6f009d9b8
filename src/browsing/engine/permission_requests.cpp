#include "browsing/engine/permission_requests.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <map>
#include <string_view>

#include "browsing/engine/engine_permission.h"
#include "browsing/engine/permission_question_dialog.h"
#include "browsing/permissions/permission_questions.h"
#include "browsing/permissions/permission_store.h"

namespace vantor::browsing {
namespace {

QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QWebEngineView* viewOf(const QPointer<QWebEnginePage>& page) {
  return page ? QWebEngineView::forPage(page) : nullptr;
}

// Whether the user sees the page: its view shown (its site in front, not behind the decoy,
// the window not hidden in the tray) and its window not minimised.
bool inSight(const QWebEngineView* view) {
  return view && view->isVisible() && !view->window()->isMinimized();
}

// The program's one place where permission questions wait and show, for every page.
class QuestionDesk {
 public:
  struct Request {
    QPointer<QWebEnginePage> page;
    EnginePermissionRequest engine;  // the engine's request, answered through it
    std::string origin;              // as answers are kept
    PagePermission permission;
    PermissionAsking asking;
  };

  void ask(Request request) {
    const void* key = request.page.data();
    QWebEngineView* view = viewOf(request.page);
    if (view) watchSight(view, key);
    switch (questions_.add({key, request.origin, request.permission}, inSight(view))) {
      case PermissionQuestions::Step::AskNow:
        requests_.insert_or_assign(key, std::move(request));
        if (!show(key)) showNext();
        break;
      case PermissionQuestions::Step::Wait:
        requests_.insert_or_assign(key, std::move(request));
        break;
      case PermissionQuestions::Step::SameAnswer:
        break;  // the engine hands the coming answer to every request of this kind
      case PermissionQuestions::Step::Refuse:
        request.engine.refuseForNow();
        break;
    }
  }

  // The page went: its question goes, unanswered; the next one shows.
  void pageGone(const void* key) {
    requests_.erase(key);
    if (!questions_.dropPage(key)) return;
    closeDialog();
    showNext();
  }

  void pageLoading(const void* key) { questions_.pageLoading(key); }

  // A page came into sight: its waiting question shows, unless another is open.
  void pageShown() {
    if (!questions_.open()) showNext();
  }

  // A page went out of sight: its open question goes with it, to come back when it is shown.
  void pageHidden(const void* key) {
    const std::optional<PermissionQuestion>& open = questions_.open();
    if (!open || open->page != key) return;
    closeDialog();
    questions_.setOpenAside();
    showNext();
  }

 private:
  // Tells the desk when `view` is shown or hidden, once per view.
  void watchSight(QWebEngineView* view, const void* key) {
    static constexpr char kWatched[] = "vantorQuestionSightWatched";
    if (view->property(kWatched).toBool()) return;
    view->setProperty(kWatched, true);
    view->installEventFilter(new SightWatcher(this, key, view));
  }

  class SightWatcher : public QObject {
   public:
    SightWatcher(QuestionDesk* desk, const void* key, QObject* parent)
        : QObject(parent), desk_(desk), key_(key) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) {
        // After the event is done, so that the view counts as shown.
        QTimer::singleShot(0, this, [this] {
          if (inSight(qobject_cast<QWebEngineView*>(parent())))
            desk_->pageShown();
          else
            desk_->pageHidden(key_);
        });
      } else if (event->type() == QEvent::Hide) {
        desk_->pageHidden(key_);
      }
      return false;
    }

   private:
    QuestionDesk* desk_;
    const void* key_;
  };

  bool pageInSight(const void* key) const {
    const auto it = requests_.find(key);
    return it != requests_.end() && inSight(viewOf(it->second.page));
  }

  void closeDialog() {
    if (!dialog_) return;
    QObject::disconnect(dialog_, nullptr, nullptr, nullptr);
    dialog_->hide();
    dialog_->deleteLater();
  }

  // Shows the question of `key`'s page; false when it was answered without one (an answer
  // remembered meanwhile, questions held) or its page is gone.
  bool show(const void* key) {
    const auto it = requests_.find(key);
    if (it == requests_.end() || !it->second.page) {
      if (it != requests_.end()) requests_.erase(it);
      return false;
    }
    Request& r = it->second;
    PermissionStore* store = r.asking.store ? r.asking.store() : nullptr;
    const PermissionAnswer answer = answerPermission(r.permission, r.origin, store);
    const bool held = r.asking.held && r.asking.held();
    if (answer != PermissionAnswer::Ask || held) {
      if (answer == PermissionAnswer::Ask)
        r.engine.refuseForNow();
      else
        r.engine.answer(answer == PermissionAnswer::Grant);
      requests_.erase(it);
      return false;
    }
    QWebEngineView* view = viewOf(r.page);
    dialog_ = new PermissionQuestionDialog(r.asking.siteName ? r.asking.siteName() : QString(),
                                           latin1(r.origin), r.permission,
                                           view ? view->window() : nullptr);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the bar, the panic key and the other sites stay in use while it is open.
    dialog_->setWindowModality(Qt::NonModal);
    QObject::connect(dialog_, &QDialog::finished,
                     [this, key](int result) { answered(key, result == QDialog::Accepted); });
    dialog_->show();
    if (r.asking.dialogShown) r.asking.dialogShown(dialog_);
    return true;
  }

  void answered(const void* key, bool allowed) {
    const auto it = requests_.find(key);
    if (it != requests_.end()) {
      Request r = std::move(it->second);
      requests_.erase(it);
      PermissionStore* store = r.asking.store ? r.asking.store() : nullptr;
      if (store) {
        try {
          store->remember(r.origin, r.permission, allowed);
        } catch (const PermissionStoreError& e) {
          QMessageBox::warning(dialog_ ? dialog_->parentWidget() : nullptr,
                               QObject::tr("Site permission"),
                               QObject::tr("The answer holds until the program ends, but it "
                                           "could not be remembered:\n%1")
                                   .arg(QString::fromLocal8Bit(e.what())));
        }
      }
      if (r.page) r.engine.answer(allowed);
    }
    showNext();
  }

  void showNext() {
    const auto sight = [this](const void* page) { return pageInSight(page); };
    while (const std::optional<PermissionQuestion> next = questions_.next(sight))
      if (show(next->page)) return;
  }

  PermissionQuestions questions_;
  std::map<const void*, Request> requests_;  // the open question's and the waiting ones
  QPointer<PermissionQuestionDialog> dialog_;
};

QuestionDesk& questionDesk() {
  static QuestionDesk desk;
  return desk;
}

PermissionStore* storeOf(const PermissionAsking& asking) {
  return asking.store ? asking.store() : nullptr;
}

// The engine learns the remembered notification and location answers, so a page sees them
// (Notification.permission) before it asks.
void tellRememberedAnswers(QWebEnginePage* page, const PermissionAsking& asking) {
  const PermissionStore* store = storeOf(asking);
  if (!store) return;
  for (const RememberedPermission& a : store->answers())
    setEngineAnswer(page, QUrl(QString::fromStdString(a.origin)), a.permission,
                    a.allowed ? EngineAnswer::Granted : EngineAnswer::Refused);
}

// Requests the engine asks in one go, never the user: only a remembered answer grants.
bool granted(PagePermission permission, const QUrl& origin, const PermissionAsking& asking) {
  const std::string key = permissionOrigin(origin.toString(QUrl::FullyEncoded).toStdString());
  return answerPermission(permission, key, storeOf(asking)) == PermissionAnswer::Grant;
}

void answerRequest(QWebEnginePage* page, const PermissionAsking& asking,
                   const EnginePermissionRequest& request) {
  const PagePermission permission = request.permission();
  const std::string key =
      permissionOrigin(request.origin().toString(QUrl::FullyEncoded).toStdString());
  const PermissionAnswer answer = answerPermission(permission, key, storeOf(asking));
  if (answer == PermissionAnswer::Ask) {
    if (asking.held && asking.held())
      request.refuseForNow();
    else
      questionDesk().ask({page, request, key, permission, asking});
    return;
  }
  request.answer(answer == PermissionAnswer::Grant);
}

}  // namespace

void answerPermissionRequests(QWebEnginePage* page, PermissionAsking asking) {
  QWebEngineSettings* settings = page->settings();
  // Reading the clipboard is switched on by a setting for every page at once, never asked;
  // screen capture, also a setting, is on where its requests are asked about.
  const bool clipboard = granted(PagePermission::ClipboardRead, QUrl(), asking);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, clipboard);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, clipboard);
  settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, static_cast<bool>(asking.store));

  if (asking.store)
    QObject::connect(page, &QWebEnginePage::loadStarted, page,
                     [page, asking] { tellRememberedAnswers(page, asking); });
  const void* key = page;
  QObject::connect(page, &QObject::destroyed, [key] { questionDesk().pageGone(key); });
  QObject::connect(page, &QWebEnginePage::loadStarted, page,
                   [key] { questionDesk().pageLoading(key); });
  chooseScreenSources(page);
  onPermissionRequested(page, [page, asking](const EnginePermissionRequest& request) {
    answerRequest(page, asking, request);
  });
  QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
                   [asking](QWebEngineRegisterProtocolHandlerRequest request) {
                     if (granted(PagePermission::ProtocolHandler, request.origin(), asking))
                       request.accept();
                     else
                       request.reject();
                   });
  QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
                   [asking](QWebEngineFileSystemAccessRequest request) {
                     if (granted(PagePermission::FileSystemAccess, request.origin(), asking))
                       request.accept();
                     else
                       request.reject();
                   });
}

void forgetEnginePermission(QWebEnginePage* page, const QUrl& origin, PagePermission permission) {
  setEngineAnswer(page, origin, permission, EngineAnswer::None);
}

}  // namespace vantor::browsing
