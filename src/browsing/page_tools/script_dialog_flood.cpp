/*
 * Counts a page's shown boxes, offers to stop them from the fourth on, and dismisses every box
 * once stopped, until pageLoaded resets both.
 */
#include "browsing/page_tools/script_dialog_flood.h"

namespace vantor::browsing {

ScriptDialogFlood::Next ScriptDialogFlood::nextBox() {
  if (stopped_) return Next::Dismiss;
  ++shown_;
  // shown_ 4 is the first above 3, so the fourth box is the first to carry the offer.
  return shown_ > kBoxesBeforeOffer ? Next::ShowWithStopOffer : Next::Show;
}

void ScriptDialogFlood::pageLoaded() {
  shown_ = 0;
  stopped_ = false;
}

}  // namespace vantor::browsing
