#pragma once
// Tmyexitupfrm: the small window that says the exit-time check is running. It has no close
// button; the check closes it.

#include <QWidget>

class QLabel;

namespace vantor::update {

class Tmyexitupfrm : public QWidget {
  Q_OBJECT

 public:
  explicit Tmyexitupfrm(QWidget* parent = nullptr);

  // Centres the window on the main window's rectangle.
  void FormCreate(const QRect& mainWindow);

  QLabel* Label1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace vantor::update
