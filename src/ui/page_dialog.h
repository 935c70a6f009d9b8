#pragma once
// A dialog a web page brought up (a script box, a printer or "Save File" dialog) belongs to
// that page: it blocks the program's windows, but the keys that must work above everything
// (the panic key) are added to it before it waits, and it goes away with the page when the
// page is hidden (the panic button, another site in front).

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <functional>

namespace vantor::ui {

// Dismisses `dialog` when `page` hides.
class DismissWithPage : public QObject {
 public:
  DismissWithPage(QDialog* dialog, QWidget* page) : QObject(dialog), dialog_(dialog) {
    if (page) page->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide && dialog_) dialog_->reject();
    return false;
  }

 private:
  QPointer<QDialog> dialog_;
};

// Runs `dialog` for `page` as above; `shown` is told of it once it is on screen.
inline int runPageDialog(QDialog& dialog, QWidget* page,
                         const std::function<void(QWidget*)>& shown) {
  new DismissWithPage(&dialog, page);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  if (shown) shown(&dialog);
  return dialog.exec();
}

}  // namespace vantor::ui
