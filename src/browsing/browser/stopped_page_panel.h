#pragma once
// What a browser shows in place of its page when the page's process has ended (a crash, the
// system out of memory, the process killed): the view would stay blank, so this says what
// happened and offers to load the page again.

#include <QWidget>

#include "browsing/engine_api/web_engine.h"

class QLabel;

namespace vantor::browsing {

class StoppedPagePanel : public QWidget {
  Q_OBJECT

 public:
  explicit StoppedPagePanel(QWidget* parent = nullptr);

  // Says why the page stopped.
  void setReason(PageProcessEnd why, int exitCode);

  static QString reasonText(PageProcessEnd why, int exitCode);

 signals:
  void reloadRequested();

 private:
  QLabel* reason_;
};

}  // namespace vantor::browsing
