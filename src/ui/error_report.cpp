/*
 * Sends an error's text to a replaceable sink or, when none is set, to a modal critical message
 * box over the active window.
 */
#include "ui/error_report.h"

#include <QApplication>
#include <QMessageBox>

namespace vantor::ui {
namespace {

std::function<void(const QString&)>& sink() {
  static std::function<void(const QString&)> instance;
  return instance;
}

}  // namespace

void reportError(const QString& text) {
  if (sink()) {
    sink()(text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void setErrorSink(std::function<void(const QString&)> newSink) { sink() = std::move(newSink); }

}  // namespace vantor::ui
