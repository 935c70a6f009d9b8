#pragma once
// The slim bar at the bottom of a site browser that finds text in its page: Enter finds the
// next match, Shift+Enter the previous one, Escape closes the bar; it shows how many matches
// there are and which one is marked.

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vantor::browsing {

class FindBar : public QWidget {
  Q_OBJECT

 public:
  explicit FindBar(QWidget* parent = nullptr);

  // Shows the bar with its text selected, ready for typing.
  void open();
  QString text() const;
  // The answer to the last search: `matches` in the page, the `active` one marked (1-based).
  void showCount(int matches, int active);

 signals:
  void findRequested(const QString& text, bool backward);
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void close();

  QLineEdit* edit_;
  QLabel* count_;
};

}  // namespace vantor::browsing
