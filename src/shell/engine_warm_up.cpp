#include "shell/engine_warm_up.h"

#include <QEvent>

#include "browsing/site_pages.h"
#include "shell/main_window.h"

namespace vantor::shell {
namespace {

class FirstPaintWatcher : public QObject {
 public:
  explicit FirstPaintWatcher(TForm1& form) : QObject(&form), form_(form) { form.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_ && event->type() == QEvent::Paint) {
      form_.removeEventFilter(this);
      // The warm-up's steps are queued: they run after this paint is on screen.
      form_.sitePages().warmUp();
      deleteLater();
    }
    return false;
  }

 private:
  TForm1& form_;
};

}  // namespace

void warmUpAfterFirstPaint(TForm1& form) { new FirstPaintWatcher(form); }

}  // namespace vantor::shell
