#pragma once
// Tqfindfrm: asks for the word or phrase Find looks for.

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vantor::notes {

class Tqfindfrm : public QDialog {
  Q_OBJECT

 public:
  explicit Tqfindfrm(QWidget* parent = nullptr);

  bool Confirmed = false;

  void SpeedButton1Click();  // OK
  void SpeedButton2Click();  // Cancel

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vantor::notes
