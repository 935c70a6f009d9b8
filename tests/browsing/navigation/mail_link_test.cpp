#include "browsing/navigation/mail_link.h"

#include <gtest/gtest.h>

#include <string>

using vantor::browsing::kMaxMailLinkLength;
using vantor::browsing::safeMailLink;

TEST(SafeMailLink, KeepsRecipientsSubjectAndBodyOnly) {
  struct Case {
    const char* what;
    std::string address;
    std::string expected;
  };
  const Case cases[] = {
      {"plain address", "mailto:me@site.test", "mailto:me@site.test"},
      {"scheme in any case", "MailTo:me@site.test", "mailto:me@site.test"},
      {"the four fields, in a fixed order",
       "mailto:a@x.test?body=B&Subject=S&cc=c@x.test&TO=t@x.test",
       "mailto:a@x.test?to=t@x.test&cc=c@x.test&subject=S&body=B"},
      {"attachments and headers go",
       "mailto:victim@x.test?attach=/etc/passwd&attachment=file:///root/.ssh/id_rsa"
       "&subject=Hi&bcc=spy@evil.test&from=boss@x.test&X-Header=1&In-Reply-To=%3Cid%3E",
       "mailto:victim@x.test?subject=Hi"},
      {"escaped field names count as those names", "mailto:a@x.test?%61ttach=/etc/passwd&%62ody=x",
       "mailto:a@x.test?body=x"},
      {"the first of a field counts", "mailto:a@x.test?subject=one&subject=two",
       "mailto:a@x.test?subject=one"},
      {"a value can't end its field", "mailto:a@x.test?subject=a%26attach%3D%2Fetc%2Fpasswd",
       "mailto:a@x.test?subject=a%26attach%3D%2Fetc%2Fpasswd"},
      {"an escaped '?' in the recipients stays escaped", "mailto:a@x.test%3Fattach=/etc/passwd",
       "mailto:a@x.test%3Fattach%3D%2Fetc%2Fpasswd"},
      {"bytes re-encoded the same way", "mailto:a@x.test?body=line%0D%0Anext+%c3%bc ok",
       "mailto:a@x.test?body=line%0D%0Anext%2B%C3%BC%20ok"},
      {"fragment and fields without '=' dropped", "mailto:a@x.test?subject&body=x#frag",
       "mailto:a@x.test?body=x"},
      {"recipients only in the fields", "mailto:?to=a@x.test", "mailto:?to=a@x.test"},
      {"no mail address", "https://site.test/?mailto:a@x.test", ""},
      {"too short to be one", "mailto", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(safeMailLink(c.address), c.expected) << c.what;
}

TEST(SafeMailLink, LongLinksAreCapped) {
  // A 200 KB body is cut to what fits, never inside an escape.
  for (const char* filler : {"x", "%0A", "\xC3\xBC"}) {
    std::string body;
    while (body.size() < 200000) body += filler;
    const std::string link = safeMailLink("mailto:a@x.test?subject=S&body=" + body);
    ASSERT_LE(link.size(), kMaxMailLinkLength) << filler;
    EXPECT_GT(link.size(), kMaxMailLinkLength - 3) << filler;
    EXPECT_EQ(link.rfind("mailto:a@x.test?subject=S&body=", 0), 0u) << filler;
    const std::size_t lastEscape = link.rfind('%');
    if (lastEscape != std::string::npos) {
      EXPECT_LE(lastEscape + 3, link.size()) << filler;
    }
  }
  // Recipients or a subject that don't fit give no link at all.
  EXPECT_EQ(safeMailLink("mailto:" + std::string(kMaxMailLinkLength, 'a')), "");
  EXPECT_EQ(safeMailLink("mailto:a@x.test?subject=" + std::string(kMaxMailLinkLength, 's')), "");
  // Exactly at the cap is fine.
  const std::string exact = "mailto:" + std::string(kMaxMailLinkLength - 7, 'a');
  EXPECT_EQ(safeMailLink(exact), exact);
}
