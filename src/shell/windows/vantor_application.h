#pragma once
// The application object: an error that escapes an event handler ends that handler only;
// its text is shown and the program goes on.

#include <QApplication>

namespace vantor::shell {

class VantorApplication : public QApplication {
 public:
  VantorApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vantor::shell
