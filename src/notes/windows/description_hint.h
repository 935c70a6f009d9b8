#pragma once
// Tdeschintfrm: the small pale-yellow window that shows a note's description under the mouse
// for a few seconds after a click on its title.

#include <QWidget>

class QLabel;

namespace vantor::notes {

class Tdeschintfrm : public QWidget {
  Q_OBJECT

 public:
  explicit Tdeschintfrm(QWidget* owner);

  // Shows `description` with the window's top-left corner at `topLeft` (screen pixels).
  void showDescription(const QString& description, const QPoint& topLeft);

  QLabel* desclabel = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantor::notes
