#include "browsing/hidden_view_memory.h"

#include <QEvent>
#include <QVariant>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineView>

namespace vantor::browsing {

namespace {

// A scene that is not persistent is torn down, with its drawing buffers, on every hide.
void makeSceneNonPersistent(QQuickWidget* scene) {
  scene->quickWindow()->setPersistentSceneGraph(false);
  scene->quickWindow()->setPersistentGraphics(false);
}

// Catches each scene the view gets. ChildPolished, not ChildAdded: the scene is constructed
// with the view as parent, so at ChildAdded it is not yet a finished QQuickWidget; it is
// polished before it is first shown.
class SceneWatcher : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished) {
      auto* child = static_cast<QChildEvent*>(event)->child();
      if (auto* scene = qobject_cast<QQuickWidget*>(child)) makeSceneNonPersistent(scene);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void releaseBuffersWhileHidden(QWebEngineView* view) {
  const char* const watched = "vantorReleasesHiddenBuffers";
  if (view->property(watched).toBool()) return;
  view->setProperty(watched, true);
  view->installEventFilter(new SceneWatcher(view));
  for (auto* scene : view->findChildren<QQuickWidget*>()) makeSceneNonPersistent(scene);
}

}  // namespace vantor::browsing
