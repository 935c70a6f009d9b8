#pragma once
// A page shown full screen (a video player's or a slide show's full-screen button): the page
// moves into a view of its own that covers the whole screen, above the program's window,
// which itself stays exactly as it was. Escape, or the page's own exit, gives the page back
// to the view it came from. On entering, a notice tells how to leave. Once the user (or the
// program) has taken the page out of full screen, the page can't go back by itself: its
// next request counts only after a new click or key of the user's on it.

#include <QObject>
#include <QPointer>
#include <functional>

class QWebEnginePage;
class QLabel;
class QWebEngineView;
class QWidget;

namespace vantor::browsing {

class FullScreenView : public QObject {
 public:
  // How long the notice on entering stays.
  static constexpr int kNoticeMs = 4000;

  // `home` is the view the page lives in; `changed` hears when the page goes full screen and
  // when it comes back.
  FullScreenView(QWebEngineView* home, QWebEnginePage* page, std::function<void(bool on)> changed);
  ~FullScreenView();
  FullScreenView(const FullScreenView&) = delete;
  FullScreenView& operator=(const FullScreenView&) = delete;

  // The view that shows the page now: the full-screen one, else the home view.
  QWebEngineView* current() const;
  QWidget* window() const;
  // Tells the page to leave full screen and brings it back.
  void leave();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void enter();
  void giveBack();
  void showNotice();

  QWebEngineView* home_;
  QWebEnginePage* page_;
  std::function<void(bool)> changed_;
  QPointer<QWebEngineView> full_;
  bool waitingForInput_ = false;  // left by the user or program: no re-entry until input
};

}  // namespace vantor::browsing
