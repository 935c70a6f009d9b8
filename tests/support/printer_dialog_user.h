#pragma once
// Answers Qt's printer dialog as a user does: picks a printer by name, opens its properties
// and sets the paper and margins there, then prints. For a ModalWatcher's answer.

#include <QPageSize>
#include <QString>
#include <utility>

class QWidget;

namespace vantor::test {

// What the user picks in the printer dialog.
struct PrinterChoice {
  QPageSize::PageSizeId size;
  double widthPt, heightPt;         // the paper's size in points
  double left, top, right, bottom;  // margins in millimetres
};

class PrinterDialogUser {
 public:
  PrinterDialogUser(QString printer, const PrinterChoice& choice)
      : printer_(std::move(printer)), choice_(choice) {}

  // The answer for the modal window in front: the printer dialog, then its properties, then
  // the printer dialog again. True once it has closed the window.
  bool answer(QWidget* modal);

  int printDialogs = 0;  // times the printer dialog came up

 private:
  QString printer_;
  PrinterChoice choice_;
  bool propertiesSet_ = false;
  int screens_ = 0;
};

}  // namespace vantor::test
