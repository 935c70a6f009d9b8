#pragma once
// The engine's permission requests and its record of answers, the same for every Qt the
// program builds with. Qt 6.8 replaced the page's feature requests by QWebEnginePermission
// objects and began to store answers in the profile; this is the one place that knows which
// Qt it was built with, so the rest of the module asks and answers in the program's terms.

#include <QUrl>
#include <functional>
#include <memory>

#include "browsing/permissions/page_permissions.h"

class QWebEnginePage;
class QWebEngineProfile;

namespace vantor::browsing {

// One open request of a page. Answering it tells the page; answering twice does nothing.
class EnginePermissionRequest {
 public:
  class Answer;  // how this Qt's engine is told
  explicit EnginePermissionRequest(std::shared_ptr<Answer> answer, QUrl origin,
                                   PagePermission permission);

  const QUrl& origin() const { return origin_; }
  PagePermission permission() const { return permission_; }
  // The user's answer, or a remembered one: the engine may keep it for the run.
  void answer(bool granted) const;
  // A refusal nobody chose (questions held, a kind never asked): the page is refused now and
  // the engine keeps nothing, so the page's next request is asked again.
  void refuseForNow() const;

 private:
  std::shared_ptr<Answer> answer_;
  QUrl origin_;
  PagePermission permission_;
};

// Every device or data request `page` makes from now on goes to `requested`.
void onPermissionRequested(QWebEnginePage* page,
                           std::function<void(const EnginePermissionRequest&)> requested);

// A page's screen capture starts with the choice of what to capture (Qt 6.7 and later ask
// the program): the whole first screen, as older engines took, or nothing where there is no
// screen. The permission question follows as for any other kind. Once per page.
void chooseScreenSources(QWebEnginePage* page);

// What the engine should hold for `origin` and `permission` this run: granted or refused
// (told for notifications and location only, which a page reads before it asks), or nothing:
// the engine forgets any answer of that kind it holds, so the page's next request asks.
enum class EngineAnswer { Granted, Refused, None };
void setEngineAnswer(QWebEnginePage* page, const QUrl& origin, PagePermission permission,
                     EngineAnswer answer);

// The engine keeps answers for the run only: the program's answers file is the one record
// that outlives it (Qt 6.8 and later would store them in the profile's folder).
void keepEngineAnswersForTheRun(QWebEngineProfile* profile);

}  // namespace vantor::browsing
