#include "browsing/page_tools/activity_badge.h"

#include <gtest/gtest.h>

using namespace vantor::browsing;

TEST(ActivityBadge, CountsInTitles) {
  struct Case {
    const char* title;
    std::optional<int> count;
  };
  const Case cases[] = {
      {"(3) Inbox", 3},
      {"[12] Chat", 12},
      {"{4} Board", 4},
      {"(99+) Mail", 99},
      {"  (5) Feed", 5},
      {"Inbox (7) - ann@mail.test - Mail", 7},
      {"INBOX (2)", 2},
      {"(123456) Big", 9999},
      {"(0) Inbox", std::nullopt},
      {"Inbox", std::nullopt},
      {"Harry (2001) - Films", std::nullopt},
      {"Sandbox (3)", std::nullopt},  // "inbox" inside a word
      {"(3 Inbox", std::nullopt},
      {"() Inbox", std::nullopt},
      {"(1234567) Too long", std::nullopt},
      {"(-3) Inbox", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(titleCount(c.title), c.count) << c.title;
}

// One site's mark through a day: shown, hidden, news, shown again.
TEST(ActivityBadge, MarksNewsOutOfSightAndClearsWhenShown) {
  ActivityBadge b;
  b.shown("(2) Inbox");  // the user has seen 2
  b.titleChanged("(2) Inbox", false, false);
  EXPECT_FALSE(b.marked()) << "nothing new since the user looked";
  b.titleChanged("(3) Inbox", false, false);
  EXPECT_EQ(b.count(), 3);
  EXPECT_EQ(b.text(), "3");
  EXPECT_EQ(b.spoken(), "3 new");
  b.titleChanged("(1) Inbox", false, false);
  EXPECT_EQ(b.count(), 1) << "a marked count follows the title";
  b.titleChanged("Inbox", false, false);
  EXPECT_FALSE(b.marked()) << "read elsewhere";
  b.titleChanged("(1) Inbox", false, false);
  EXPECT_EQ(b.count(), 1) << "after reaching 0, any count is news";
  b.titleChanged("(150) Inbox", false, false);
  EXPECT_EQ(b.text(), "99+");

  b.shown("(150) Inbox");
  EXPECT_FALSE(b.marked());
  EXPECT_EQ(b.spoken(), "");
  b.titleChanged("(151) Inbox", true, false);
  EXPECT_FALSE(b.marked()) << "in front: no mark";

  b.notified(false, false);
  EXPECT_TRUE(b.marked());
  EXPECT_EQ(b.text(), "");
  EXPECT_EQ(b.spoken(), "new activity");
  b.titleChanged("(152) Inbox", false, false);
  EXPECT_EQ(b.spoken(), "152 new") << "a count says more than the dot";
  b.shown("(152) Inbox");
  EXPECT_FALSE(b.marked());
}

TEST(ActivityBadge, NothingWhileThePagesAreHidden) {
  ActivityBadge b;
  b.shown("Inbox");
  b.titleChanged("(4) Inbox", false, true);
  b.notified(false, true);
  EXPECT_FALSE(b.marked());
  b.notified(true, false);
  EXPECT_FALSE(b.marked()) << "a notification of the site in front";
}
