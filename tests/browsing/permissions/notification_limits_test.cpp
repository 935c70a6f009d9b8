// The limits on a site's notifications: how many per origin in a while, and where a long
// title or text is cut.

#include "browsing/permissions/notification_limits.h"

#include <gtest/gtest.h>

using namespace vantor::browsing;

namespace {

// A burst is cut at the limit, per origin; the window slides, so the limit holds over any
// stretch of that length, and an origin refused meanwhile gains nothing by asking.
TEST(NotificationRate, AFewPerOriginInAWhile) {
  NotificationRate rate;
  struct Step {
    const char* origin;
    std::int64_t at;
    bool admitted;
  };
  const Step steps[] = {
      {"https://a.test", 0, true},
      {"https://a.test", 10, true},
      {"https://a.test", 20, true},
      {"https://a.test", 30, true},
      {"https://a.test", 40, true},
      {"https://a.test", 50, false},
      {"https://b.test", 60, true},  // another origin has its own count
      {"https://a.test", 9999, false},
      {"https://a.test", 10000, true},  // the first one left the window
      {"https://a.test", 10001, false},
      {"https://a.test", 10010, true},
      {"https://a.test", 30000, true},
  };
  for (const Step& s : steps)
    EXPECT_EQ(rate.admit(s.origin, s.at), s.admitted) << s.origin << " at " << s.at;
}

TEST(NotificationCut, KeepsWholeCharacters) {
  struct Case {
    std::u16string text;
    std::size_t most;
    std::size_t kept;
  };
  const std::u16string pair = u"\U0001F600";  // one character, two code units
  const Case cases[] = {
      {u"", 5, 0},
      {u"short", 5, 5},
      {u"longer", 5, 5},
      {u"abcd" + pair, 5, 4},        // the pair doesn't fit: dropped whole
      {u"abc" + pair + u"x", 5, 5},  // the pair fits
      {pair, 1, 0},
      {std::u16string(600001, u'x'), kNotificationTextLength, kNotificationTextLength},
  };
  for (const Case& c : cases)
    EXPECT_EQ(notificationCut(c.text, c.most), c.kept) << c.text.size() << " cut to " << c.most;
}

}  // namespace
