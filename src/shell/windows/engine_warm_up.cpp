#include "shell/windows/engine_warm_up.h"

#include <QEvent>
#include <QTimer>

#include "browsing/engine_api/web_engine.h"
#include "browsing/windows/site_pages.h"
#include "shell/crash_report.h"
#include "shell/windows/main_window.h"

namespace vantor::shell {
namespace {

// The warm-up keeps the processor busy for a few hundred milliseconds; started this long
// after the first paint, it leaves the display server the time to put the start page on
// screen. The user can't have read the start page before.
constexpr int kAfterFirstPaintMs = 200;

// A crash from now on may be in the engine: its report names the engine's version.
void nameEngineInCrashReports() {
  if (!browsing::webEngineLoaded()) return;
  try {
    setCrashReportEngine(browsing::engineVersionLine(browsing::webEngineVersions()));
  } catch (const browsing::WebEngineUnavailable&) {
  }
}

class FirstPaintWatcher : public QObject {
 public:
  explicit FirstPaintWatcher(TForm1& form) : QObject(&form), form_(form) {
    form.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_ && event->type() == QEvent::Paint) {
      form_.removeEventFilter(this);
      QTimer::singleShot(0, &form_, [form = &form_] { form->loadAfterFirstPaint(); });
      QTimer::singleShot(kAfterFirstPaintMs, &form_, [form = &form_] {
        form->sitePages().warmUp();
        // Queued after the warm-up's own first step, which loads the engine.
        QTimer::singleShot(0, form, nameEngineInCrashReports);
      });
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
