#include "browsing/engine/hidden_view_memory.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QVariant>
#include <QWebEngineView>

namespace vantor::browsing {

namespace {

// A scene that is not persistent is torn down, with its drawing buffers, on every hide.
void makeSceneNonPersistent(QQuickWidget* scene) {
  scene->quickWindow()->setPersistentSceneGraph(false);
  scene->quickWindow()->setPersistentGraphics(false);
}

// The released buffers are a few MiB each; the C library keeps such freed blocks in its heap
// for the next allocation unless asked to give them back. Asked once, a while after the last
// hide, so that a switch between sites does not wait for it.
void trimHeapSoon() {
#ifdef __GLIBC__
  static QTimer* const timer = [] {
    auto* t = new QTimer(QCoreApplication::instance());
    t->setSingleShot(true);
    t->setInterval(2000);
    QObject::connect(t, &QTimer::timeout, [] { malloc_trim(0); });
    return t;
  }();
  timer->start();
#endif
}

// Marks each scene of the view before it is hidden. The view gets its Hide event before its
// children get theirs, whether the view itself or one of its parents is hidden; a scene the
// view has just been given is marked at once too.
class SceneWatcher : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Hide:
        for (auto* scene : watched->findChildren<QQuickWidget*>()) makeSceneNonPersistent(scene);
        trimHeapSoon();
        break;
      case QEvent::ChildAdded:
      case QEvent::ChildPolished:
        // While a child is still being constructed it is not yet a QQuickWidget: the cast
        // fails then, and its ChildPolished comes later.
        if (auto* scene = qobject_cast<QQuickWidget*>(static_cast<QChildEvent*>(event)->child()))
          makeSceneNonPersistent(scene);
        break;
      default:
        break;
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
