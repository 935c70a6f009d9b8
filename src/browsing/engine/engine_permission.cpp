#include "browsing/engine/engine_permission.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtGlobal>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAbstractListModel>
#include <QWebEngineDesktopMediaRequest>
#include <QWebEnginePermission>
#endif

namespace vantor::browsing {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

namespace {

using Type = QWebEnginePermission::PermissionType;

PagePermission permissionOf(Type type) {
  switch (type) {
    case Type::Notifications:
      return PagePermission::Notifications;
    case Type::Geolocation:
      return PagePermission::Location;
    case Type::MediaAudioCapture:
      return PagePermission::Microphone;
    case Type::MediaVideoCapture:
      return PagePermission::Camera;
    case Type::MediaAudioVideoCapture:
      return PagePermission::CameraAndMicrophone;
    case Type::MouseLock:
      return PagePermission::PointerLock;
    case Type::DesktopVideoCapture:
      return PagePermission::ScreenCapture;
    case Type::DesktopAudioVideoCapture:
      return PagePermission::ScreenAndAudioCapture;
    case Type::ClipboardReadWrite:
      return PagePermission::ClipboardRead;
    default:
      return PagePermission::Other;
  }
}

// The engine's type for a kind the program knows; nothing for the program's own kinds.
std::optional<Type> typeOf(PagePermission permission) {
  switch (permission) {
    case PagePermission::Notifications:
      return Type::Notifications;
    case PagePermission::Location:
      return Type::Geolocation;
    case PagePermission::Microphone:
      return Type::MediaAudioCapture;
    case PagePermission::Camera:
      return Type::MediaVideoCapture;
    case PagePermission::CameraAndMicrophone:
      return Type::MediaAudioVideoCapture;
    case PagePermission::ScreenCapture:
      return Type::DesktopVideoCapture;
    case PagePermission::ScreenAndAudioCapture:
      return Type::DesktopAudioVideoCapture;
    case PagePermission::PointerLock:
      return Type::MouseLock;
    case PagePermission::ClipboardRead:
      return Type::ClipboardReadWrite;
    default:
      return std::nullopt;
  }
}

// Answers to the kinds the engine keeps for the run without a profile call to reach them
// (devices, pointer lock, the clipboard): only the request they answered can reset them. Kept
// per profile, the engine's own scope, so that an answer the user forgets goes from the
// engine too, whichever page asked.
class RunAnswers {
 public:
  void keep(QWebEngineProfile* profile, const QWebEnginePermission& answer) {
    std::vector<QWebEnginePermission>& answers = profiles_[profile];
    if (answers.empty())
      QObject::connect(profile, &QObject::destroyed, [this, profile] { profiles_.erase(profile); });
    std::erase_if(answers, [&](const QWebEnginePermission& a) {
      return same(a, answer.origin(), answer.permissionType());
    });
    answers.push_back(answer);
  }
  void forget(QWebEngineProfile* profile, const QUrl& origin, Type type) {
    const auto it = profiles_.find(profile);
    if (it == profiles_.end()) return;
    std::erase_if(it->second, [&](const QWebEnginePermission& a) {
      if (!same(a, origin, type)) return false;
      a.reset();
      return true;
    });
  }

 private:
  // Origins compared as the program keeps them: the engine gives them with a trailing
  // slash, the program's answers without.
  static bool same(const QWebEnginePermission& a, const QUrl& origin, Type type) {
    return a.permissionType() == type && originKey(a.origin()) == originKey(origin);
  }
  static std::string originKey(const QUrl& origin) {
    return permissionOrigin(origin.toString(QUrl::FullyEncoded).toStdString());
  }
  std::map<QWebEngineProfile*, std::vector<QWebEnginePermission>> profiles_;
};

RunAnswers& runAnswers() {
  static RunAnswers answers;
  return answers;
}

}  // namespace

class EnginePermissionRequest::Answer {
 public:
  Answer(QWebEnginePage* page, QWebEnginePermission permission)
      : page_(page), permission_(std::move(permission)) {}
  void give(bool granted, bool keep) {
    if (given_) return;
    given_ = true;
    granted ? permission_.grant() : permission_.deny();
    const bool persistent = QWebEnginePermission::isPersistent(permission_.permissionType());
    if (!keep) {
      // The engine would keep the refusal and refuse the page's next request without
      // asking: forget it again at once.
      permission_.reset();
    } else if (!persistent && page_) {
      runAnswers().keep(page_->profile(), permission_);
    }
  }

 private:
  QPointer<QWebEnginePage> page_;
  QWebEnginePermission permission_;
  bool given_ = false;
};

void chooseScreenSources(QWebEnginePage* page) {
  // A page that asks to capture the screen first needs a source chosen: the whole first
  // screen, as older engines took without asking. Choosing starts nothing: the engine then
  // asks for the permission like any other, and capture begins only when it is granted.
  // Without a screen (or without this) the request would wait for ever.
  QObject::connect(page, &QWebEnginePage::desktopMediaRequested, page,
                   [](const QWebEngineDesktopMediaRequest& request) {
                     QAbstractListModel* screens = request.screensModel();
                     if (screens && screens->rowCount() > 0)
                       request.selectScreen(screens->index(0, 0));
                     else
                       request.cancel();
                   });
}

void onPermissionRequested(QWebEnginePage* page,
                           std::function<void(const EnginePermissionRequest&)> requested) {
  QObject::connect(
      page, &QWebEnginePage::permissionRequested, page,
      [page, requested = std::move(requested)](QWebEnginePermission permission) {
        const QUrl origin = permission.origin();
        const PagePermission kind = permissionOf(permission.permissionType());
        requested(EnginePermissionRequest(
            std::make_shared<EnginePermissionRequest::Answer>(page, std::move(permission)), origin,
            kind));
      });
}

void setEngineAnswer(QWebEnginePage* page, const QUrl& origin, PagePermission permission,
                     EngineAnswer answer) {
  const auto type = typeOf(permission);
  if (!type) return;
  if (!QWebEnginePermission::isPersistent(*type)) {
    // Kept for the run without a way in: told nothing ahead, forgotten through its request.
    if (answer == EngineAnswer::None) runAnswers().forget(page->profile(), origin, *type);
    return;
  }
  const bool told =
      permission == PagePermission::Notifications || permission == PagePermission::Location;
  if (answer != EngineAnswer::None && !told) return;
  const QWebEnginePermission kept = page->profile()->queryPermission(origin, *type);
  if (!kept.isValid()) return;
  switch (answer) {
    case EngineAnswer::Granted:
      kept.grant();
      break;
    case EngineAnswer::Refused:
      kept.deny();
      break;
    case EngineAnswer::None:
      kept.reset();
      break;
  }
}

void keepEngineAnswersForTheRun(QWebEngineProfile* profile) {
  profile->setPersistentPermissionsPolicy(
      QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
}

#else  // Qt 6.4 to 6.7: feature requests on the page, answers kept by the engine for the run

namespace {

using Feature = QWebEnginePage::Feature;

PagePermission permissionOf(Feature feature) {
  switch (feature) {
    case QWebEnginePage::Notifications:
      return PagePermission::Notifications;
    case QWebEnginePage::Geolocation:
      return PagePermission::Location;
    case QWebEnginePage::MediaAudioCapture:
      return PagePermission::Microphone;
    case QWebEnginePage::MediaVideoCapture:
      return PagePermission::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
      return PagePermission::CameraAndMicrophone;
    case QWebEnginePage::MouseLock:
      return PagePermission::PointerLock;
    case QWebEnginePage::DesktopVideoCapture:
      return PagePermission::ScreenCapture;
    case QWebEnginePage::DesktopAudioVideoCapture:
      return PagePermission::ScreenAndAudioCapture;
  }
  return PagePermission::Other;
}

std::optional<Feature> keptFeature(PagePermission permission) {
  if (permission == PagePermission::Notifications) return QWebEnginePage::Notifications;
  if (permission == PagePermission::Location) return QWebEnginePage::Geolocation;
  return std::nullopt;
}

QWebEnginePage::PermissionPolicy policy(bool granted) {
  return granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser;
}

}  // namespace

class EnginePermissionRequest::Answer {
 public:
  Answer(QWebEnginePage* page, QUrl origin, Feature feature)
      : page_(page), origin_(std::move(origin)), feature_(feature) {}
  void give(bool granted, bool /*keep*/) {
    if (given_ || !page_) return;
    given_ = true;
    page_->setFeaturePermission(origin_, feature_, policy(granted));
  }

 private:
  QPointer<QWebEnginePage> page_;
  QUrl origin_;
  Feature feature_;
  bool given_ = false;
};

void onPermissionRequested(QWebEnginePage* page,
                           std::function<void(const EnginePermissionRequest&)> requested) {
  QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                   [page, requested = std::move(requested)](const QUrl& origin, Feature feature) {
                     requested(EnginePermissionRequest(
                         std::make_shared<EnginePermissionRequest::Answer>(page, origin, feature),
                         origin, permissionOf(feature)));
                   });
}

void setEngineAnswer(QWebEnginePage* page, const QUrl& origin, PagePermission permission,
                     EngineAnswer answer) {
  const auto feature = keptFeature(permission);
  if (!feature) return;
  page->setFeaturePermission(origin, *feature,
                             answer == EngineAnswer::None
                                 ? QWebEnginePage::PermissionUnknown
                                 : policy(answer == EngineAnswer::Granted));
}

void keepEngineAnswersForTheRun(QWebEngineProfile*) {}  // this engine keeps none beyond the run

void chooseScreenSources(QWebEnginePage*) {}  // this engine chooses the screen itself

#endif

EnginePermissionRequest::EnginePermissionRequest(std::shared_ptr<Answer> answer, QUrl origin,
                                                 PagePermission permission)
    : answer_(std::move(answer)), origin_(std::move(origin)), permission_(permission) {}

void EnginePermissionRequest::answer(bool granted) const { answer_->give(granted, true); }

void EnginePermissionRequest::refuseForNow() const { answer_->give(false, false); }

}  // namespace vantor::browsing
