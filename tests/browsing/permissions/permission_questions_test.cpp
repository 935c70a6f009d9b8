// One permission question at a time across all pages, only over a page in sight, and no
// page piling questions up.

#include "browsing/permissions/permission_questions.h"

#include <gtest/gtest.h>

using namespace vantor::browsing;
using Step = PermissionQuestions::Step;

namespace {

int pageA = 1, pageB = 2, pageC = 3;  // three pages, told apart by address
const PermissionQuestion aCamera{&pageA, "https://a.test", PagePermission::Camera};
const PermissionQuestion aNotes{&pageA, "https://a.test", PagePermission::Notifications};
const PermissionQuestion aCameraElsewhere{&pageA, "https://frame.test", PagePermission::Camera};
const PermissionQuestion bNotes{&pageB, "https://b.test", PagePermission::Notifications};
const PermissionQuestion bLocation{&pageB, "https://b.test", PagePermission::Location};
const PermissionQuestion cCamera{&pageC, "https://c.test", PagePermission::Camera};
const auto anyPage = [](const void*) { return true; };

TEST(PermissionQuestions, OnePageAsksOneThingAtATime) {
  PermissionQuestions q;
  EXPECT_EQ(q.add(aCamera, true), Step::AskNow);
  EXPECT_EQ(q.open(), aCamera);
  // The same request again waits for the same answer; anything else of the page is refused.
  EXPECT_EQ(q.add(aCamera, true), Step::SameAnswer);
  EXPECT_EQ(q.add(aNotes, true), Step::Refuse);
  EXPECT_EQ(q.add(aCameraElsewhere, true), Step::Refuse);
  // Other pages' questions wait their turn, with the same rule for each.
  EXPECT_EQ(q.add(bNotes, true), Step::Wait);
  EXPECT_EQ(q.add(bNotes, true), Step::SameAnswer);
  EXPECT_EQ(q.add(bLocation, true), Step::Refuse);
  EXPECT_EQ(q.add(cCamera, true), Step::Wait);

  EXPECT_EQ(q.next(anyPage), bNotes);
  EXPECT_EQ(q.open(), bNotes);
  // Page A's question was answered: it may ask something else now, after the others.
  EXPECT_EQ(q.add(aNotes, true), Step::Wait);
  EXPECT_EQ(q.next(anyPage), cCamera);
  EXPECT_EQ(q.next(anyPage), aNotes);
  EXPECT_EQ(q.next(anyPage), std::nullopt);
  EXPECT_EQ(q.open(), std::nullopt);
  EXPECT_EQ(q.add(bLocation, true), Step::AskNow);
}

TEST(PermissionQuestions, AGonePageTakesItsQuestionsAlong) {
  PermissionQuestions q;
  q.add(aCamera, true);
  q.add(bNotes, true);
  q.add(cCamera, true);
  EXPECT_FALSE(q.dropPage(&pageB));  // waiting: just gone
  EXPECT_TRUE(q.dropPage(&pageA));   // open: the caller closes it and moves on
  EXPECT_EQ(q.next(anyPage), cCamera);
  EXPECT_EQ(q.add(bNotes, true), Step::Wait);  // the same address may come back as a new page
  EXPECT_FALSE(q.dropPage(&pageA));
}

// A page out of sight asks nothing over another: its question waits until the page is
// shown, behind none of the pages in sight; an open question whose page goes out of sight
// waits again, first in line.
TEST(PermissionQuestions, OnlyAPageInSightAsks) {
  PermissionQuestions q;
  const void* inSight = &pageB;
  const auto sight = [&](const void* page) { return page == inSight; };
  EXPECT_EQ(q.add(aCamera, false), Step::Wait);
  EXPECT_EQ(q.open(), std::nullopt);
  EXPECT_EQ(q.add(aCamera, false), Step::SameAnswer);
  EXPECT_EQ(q.add(aNotes, false), Step::Refuse);
  EXPECT_EQ(q.add(bNotes, true), Step::AskNow);
  EXPECT_EQ(q.next(sight), std::nullopt);  // B answered; A still out of sight
  inSight = &pageA;
  EXPECT_EQ(q.next(sight), aCamera);

  EXPECT_EQ(q.add(cCamera, false), Step::Wait);
  inSight = &pageC;  // the user brings C to the front while A's question is open
  q.setOpenAside();
  EXPECT_EQ(q.open(), std::nullopt);
  EXPECT_EQ(q.next(sight), cCamera);
  EXPECT_EQ(q.add(aCamera, false), Step::SameAnswer);  // still waiting
  inSight = &pageA;
  EXPECT_EQ(q.next(sight), aCamera);
  EXPECT_EQ(q.next(sight), std::nullopt);
}

// A few questions per page and load, answered one after the other; beyond them the page's
// requests are refused unasked until it loads again. Other pages keep their own count.
TEST(PermissionQuestions, AFewQuestionsPerPageAndLoad) {
  PermissionQuestions q;
  const PagePermission kinds[] = {PagePermission::Camera, PagePermission::Microphone,
                                  PagePermission::Location, PagePermission::Notifications,
                                  PagePermission::ScreenCapture};
  const auto ask = [&](const void* page, int origin, PagePermission kind) {
    const Step step = q.add({page, "https://o" + std::to_string(origin) + ".test", kind}, true);
    if (step == Step::AskNow) q.next(anyPage);  // answered
    return step;
  };
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ask(&pageA, i, kinds[i]),
              i < PermissionQuestions::kQuestionsPerLoad ? Step::AskNow : Step::Refuse)
        << i;
  EXPECT_EQ(ask(&pageB, 9, PagePermission::Camera), Step::AskNow);
  q.pageLoading(&pageA);
  EXPECT_EQ(ask(&pageA, 7, PagePermission::Camera), Step::AskNow);
}

}  // namespace
