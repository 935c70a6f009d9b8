#pragma once
// Tstartpwfrm, "Startup Password Required": asks for the startup password before the main
// window shows. A new dialog is made for every attempt; the caller reads StartupAccepted and
// the text of `edpw` after it closes.

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vantor::privacy {

class Tstartpwfrm : public QDialog {
  Q_OBJECT

 public:
  explicit Tstartpwfrm(QWidget* parent = nullptr);

  // True once OK was pressed with something typed; false for Cancel or any other close.
  bool StartupAccepted = false;

  QLabel* Label1 = nullptr;
  QLineEdit* edpw = nullptr;
  QToolButton* SpeedButton2 = nullptr;  // Cancel
  QToolButton* SpeedButton1 = nullptr;  // OK

  void SpeedButton1Click();
  void SpeedButton2Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
};

}  // namespace vantor::privacy
