#pragma once
// Tbizviewfrm ("Content"): shows a note's content read-only and prints it. Created on first
// use and only hidden when closed, so the next note refills the same window.

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <string>

class QLabel;
class QTextEdit;
class QToolButton;

namespace vantor::notes {

class Tbizviewfrm : public QDialog {
  Q_OBJECT

 public:
  explicit Tbizviewfrm(QWidget* parent = nullptr);

  // Places the viewer next to `notesWindow` and fills it with stored content.
  void FormInit(const QWidget* notesWindow, const std::string& content);
  void btnprintClick();
  // Lays the document out on `printer`'s pages with 20 mm margins and prints one copy.
  void printTo(QPrinter& printer);

  // Called whenever the viewer closes (Exit or the system menu).
  std::function<void()> onClosed;
  // The printer the setup dialog configures; kept for the run.
  QPrinter& printer() { return printer_; }

  QLabel* Label1 = nullptr;
  QTextEdit* rv = nullptr;
  QToolButton* btnprint = nullptr;
  QToolButton* SpeedButton1 = nullptr;

 protected:
  void done(int result) override;

 private:
  QPrinter printer_;
};

}  // namespace vantor::notes
