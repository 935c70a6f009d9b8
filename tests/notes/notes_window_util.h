#pragma once
// The Jotlets windows on a scratch notes table, driven by object names, with a script that
// answers the modal windows they open.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "notes/windows/notes_windows.h"
#include "notes_test_util.h"
#include "support/modal_watcher.h"

// Failures print the text, not its UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace vantor::notes::testing {

// Answers modal windows in turn. Message boxes are recorded and closed with OK. Every other
// modal window goes to the first step left, run from the event loop (so that the boxes it
// opens get answered too); a step returns true when it is done, and the next window or the
// same one, still open, goes to the next step. With no step left a window is closed.
class ModalScript {
 public:
  using Step = std::function<bool(QWidget*)>;
  ModalScript() : watcher_([this](QWidget* modal) { return answer(modal); }) {}
  void then(Step step) { steps_.push_back(std::move(step)); }
  std::vector<QString> boxes;
  // Buttons to press in the next message boxes that have them, in turn; other boxes get OK.
  std::deque<QMessageBox::StandardButton> replies;

 private:
  bool answer(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes.push_back(box->text());
      if (!replies.empty() && box->button(replies.front())) {
        box->button(replies.front())->click();
        replies.pop_front();
        return true;
      }
      box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
      return true;
    }
    if (busy_) return false;
    if (steps_.empty()) return true;
    busy_ = true;
    QPointer<QWidget> window(modal);
    QTimer::singleShot(0, [this, window] {
      if (window && window->isVisible() && steps_.front()(window)) steps_.pop_front();
      busy_ = false;
    });
    return false;
  }
  std::deque<Step> steps_;
  bool busy_ = false;
  vantor::test::ModalWatcher watcher_;
};

// A step for a window of class T.
template <typename T>
ModalScript::Step on(std::function<bool(T&)> act) {
  return [act](QWidget* modal) {
    auto* window = qobject_cast<T*>(modal);
    if (!window) {
      ADD_FAILURE() << "unexpected window " << modal->metaObject()->className();
      return true;
    }
    return act(*window);
  };
}

class NotesWindowTest : public NotesFolder {
 public:
  void SetUp() override {
    NotesFolder::SetUp();
    NotesContext context;
    context.tablePath = [this] { return table_; };
    context.halt = [this](int code) { halts.push_back(code); };
    windows = std::make_unique<NotesWindows>(std::move(context));
  }
  void TearDown() override {
    windows.reset();
    NotesFolder::TearDown();
  }

  // The notes window, shown (not modally) on the table as it is now.
  Tbizfrm& open() {
    Tbizfrm* window = windows->createNotesWindow();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return *window;
  }

  // The tree as lines: categories as they are, titles indented by two blanks.
  static std::vector<std::string> treeLines(const Tbizfrm& window) {
    std::vector<std::string> lines;
    for (int i = 0; i < window.tv->topLevelItemCount(); ++i) {
      QTreeWidgetItem* category = window.tv->topLevelItem(i);
      lines.push_back(category->text(0).toStdString());
      for (int j = 0; j < category->childCount(); ++j)
        lines.push_back("  " + category->child(j)->text(0).toStdString());
    }
    return lines;
  }

  static QTreeWidgetItem* item(const Tbizfrm& window, const char* cat, const char* tit = nullptr) {
    for (int i = 0; i < window.tv->topLevelItemCount(); ++i) {
      QTreeWidgetItem* category = window.tv->topLevelItem(i);
      if (category->text(0) != QString::fromUtf8(cat)) continue;
      if (!tit) return category;
      for (int j = 0; j < category->childCount(); ++j)
        if (category->child(j)->text(0) == QString::fromUtf8(tit)) return category->child(j);
    }
    ADD_FAILURE() << "no node " << cat << " / " << (tit ? tit : "");
    return nullptr;
  }

  static void click(Tbizfrm& window, QTreeWidgetItem* node,
                    Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(window.tv->viewport(), button, {}, window.tv->visualItemRect(node).center());
  }

  std::vector<int> halts;
  std::unique_ptr<NotesWindows> windows;
};

}  // namespace vantor::notes::testing
