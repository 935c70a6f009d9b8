#pragma once
// A page's alert, confirm and prompt boxes, counted so that a page can't trap its user in an
// endless row of them: from the fourth box of a page in a row on, the box offers to stop the
// page's boxes; once the user takes it, the page's further boxes are answered as dismissed
// without showing. The count holds across the loads the page makes itself (a page that
// reloads after each box can't escape it); a load the program makes for the user (an
// address, a button, Refresh, Back or Forward) starts afresh.

namespace vantor::browsing {

class ScriptDialogFlood {
 public:
  // Boxes of one page shown before the offer to stop them appears.
  static constexpr int kBoxesBeforeOffer = 3;

  enum class Next { Show, ShowWithStopOffer, Dismiss };

  // What to do with the page's next box; counts it when it is shown.
  Next nextBox();
  // The user ticked "Don't let this page open more dialogs" on the box just shown.
  void stopBoxes() { stopped_ = true; }
  // The program loaded the browser's page anew for the user.
  void pageLoaded();

 private:
  int shown_ = 0;
  bool stopped_ = false;
};

}  // namespace vantor::browsing
