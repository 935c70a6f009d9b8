#pragma once
// The two confirmations before notes are deleted: a whole category (Tnotcatfrm) or one
// title (Tnottitfrm). Only Yes confirms; Cancel and the system menu's close do not.

#include <QDialog>

class QKeyEvent;
class QLabel;
class QToolButton;

namespace vantor::notes {

class DeleteConfirmation : public QDialog {
  Q_OBJECT

 public:
  bool Confirmed = false;

  void btnokClick();
  void btncancelClick();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QToolButton* btncancel = nullptr;
  QToolButton* btnok = nullptr;

 protected:
  DeleteConfirmation(QWidget* parent, const char* className, const char* caption, int height,
                     int buttonsTop);
  QLabel* addCentredLabel(const char* name, int y, bool warning, int x = 16, int width = 361);
  void FormCreate();
  void showEvent(QShowEvent* event) override;
  // Enter answers with the focused button, Yes when neither has the focus.
  void keyPressEvent(QKeyEvent* event) override;
};

class Tnotcatfrm : public DeleteConfirmation {
  Q_OBJECT

 public:
  explicit Tnotcatfrm(QWidget* parent = nullptr);
  void FormInit(const QString& category);

  QLabel* Label3 = nullptr;
};

class Tnottitfrm : public DeleteConfirmation {
  Q_OBJECT

 public:
  explicit Tnottitfrm(QWidget* parent = nullptr);
  void FormInit(const QString& title);
};

}  // namespace vantor::notes
