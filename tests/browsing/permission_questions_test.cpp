// One permission question at a time across all pages, and no page piling questions up.

#include "browsing/permission_questions.h"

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

TEST(PermissionQuestions, OnePageAsksOneThingAtATime) {
  PermissionQuestions q;
  EXPECT_EQ(q.add(aCamera), Step::AskNow);
  EXPECT_EQ(q.open(), aCamera);
  // The same request again waits for the same answer; anything else of the page is refused.
  EXPECT_EQ(q.add(aCamera), Step::SameAnswer);
  EXPECT_EQ(q.add(aNotes), Step::Refuse);
  EXPECT_EQ(q.add(aCameraElsewhere), Step::Refuse);
  // Other pages' questions wait their turn, with the same rule for each.
  EXPECT_EQ(q.add(bNotes), Step::Wait);
  EXPECT_EQ(q.add(bNotes), Step::SameAnswer);
  EXPECT_EQ(q.add(bLocation), Step::Refuse);
  EXPECT_EQ(q.add(cCamera), Step::Wait);

  EXPECT_EQ(q.next(), bNotes);
  EXPECT_EQ(q.open(), bNotes);
  // Page A's question was answered: it may ask something else now, after the others.
  EXPECT_EQ(q.add(aNotes), Step::Wait);
  EXPECT_EQ(q.next(), cCamera);
  EXPECT_EQ(q.next(), aNotes);
  EXPECT_EQ(q.next(), std::nullopt);
  EXPECT_EQ(q.open(), std::nullopt);
  EXPECT_EQ(q.add(bLocation), Step::AskNow);
}

TEST(PermissionQuestions, AGonePageTakesItsQuestionsAlong) {
  PermissionQuestions q;
  q.add(aCamera);
  q.add(bNotes);
  q.add(cCamera);
  EXPECT_FALSE(q.dropPage(&pageB));  // waiting: just gone
  EXPECT_TRUE(q.dropPage(&pageA));   // open: the caller closes it and moves on
  EXPECT_EQ(q.next(), cCamera);
  EXPECT_EQ(q.add(bNotes), Step::Wait);  // the same address may come back as a new page
  EXPECT_FALSE(q.dropPage(&pageA));
}

}  // namespace
