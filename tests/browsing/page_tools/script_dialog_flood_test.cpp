/*
 * Checks the per-page count of script dialog boxes: the first three show plainly, every later one
 * also offers to stop them, and once stopped each box is dismissed until pageLoaded starts the
 * count over.
 */
#include "browsing/page_tools/script_dialog_flood.h"

#include <gtest/gtest.h>

using vantor::browsing::ScriptDialogFlood;
using Next = ScriptDialogFlood::Next;

TEST(ScriptDialogFlood, OffersToStopFromTheFourthBoxOn) {
  ScriptDialogFlood flood;
  EXPECT_EQ(flood.nextBox(), Next::Show);
  EXPECT_EQ(flood.nextBox(), Next::Show);
  EXPECT_EQ(flood.nextBox(), Next::Show);
  EXPECT_EQ(flood.nextBox(), Next::ShowWithStopOffer);
  EXPECT_EQ(flood.nextBox(), Next::ShowWithStopOffer);  // not taken: offered again
}

TEST(ScriptDialogFlood, StoppedPageIsAnsweredUntilItLoadsAgain) {
  ScriptDialogFlood flood;
  // Four boxes reach the stop offer before the user takes it.
  for (int i = 0; i < 4; ++i) flood.nextBox();
  flood.stopBoxes();
  EXPECT_EQ(flood.nextBox(), Next::Dismiss);
  EXPECT_EQ(flood.nextBox(), Next::Dismiss);
  flood.pageLoaded();
  EXPECT_EQ(flood.nextBox(), Next::Show);  // a new page starts its count afresh
  EXPECT_EQ(flood.nextBox(), Next::Show);
}
