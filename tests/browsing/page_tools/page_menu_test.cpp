#include "browsing/page_tools/page_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "browsing/page_tools/user_words.h"

using namespace vantor::browsing;

namespace {

std::vector<PageMenuItem> enabledItems(const PageSpot& spot) {
  std::vector<PageMenuItem> enabled;
  for (const PageMenuEntry& e : pageMenu(spot))
    if (e.enabled) enabled.push_back(e.item);
  return enabled;
}

}  // namespace

TEST(PageMenu, SameItemsEverywhereEnabledWhereTheyApply) {
  using I = PageMenuItem;
  const std::vector<I> always = {I::Reload, I::SelectAll, I::Print,
                                 I::Find,   I::Zoom,      I::SitePermissions};
  struct Case {
    const char* what;
    PageSpot spot;
    std::set<I> alsoEnabled;
  };
  const Case cases[] = {
      {"plain text", {}, {}},
      {"with history both ways", {.canGoBack = true, .canGoForward = true}, {I::Back, I::Forward}},
      {"on a link", {.onLink = true}, {I::CopyLinkAddress, I::SaveLinkAs}},
      {"on a linked image",
       {.onLink = true, .onImage = true},
       {I::CopyLinkAddress, I::SaveLinkAs, I::SaveImageAs, I::CopyImage}},
      {"in a field with a selection",
       {.canCut = true, .canCopy = true, .canPaste = true},
       {I::Cut, I::Copy, I::Paste}},
      {"in a login field", {.nearLoginField = true}, {I::FillLogin}},
  };
  for (const Case& c : cases) {
    const std::vector<PageMenuEntry> menu = pageMenu(c.spot);
    ASSERT_EQ(menu.size(), 16u) << c.what;
    for (std::size_t i = 0; i < menu.size(); ++i)
      EXPECT_EQ(static_cast<std::size_t>(menu[i].item), i) << c.what;  // fixed order
    std::set<I> expected(always.begin(), always.end());
    expected.insert(c.alsoEnabled.begin(), c.alsoEnabled.end());
    const std::vector<I> enabled = enabledItems(c.spot);
    EXPECT_EQ(std::set<I>(enabled.begin(), enabled.end()), expected) << c.what;
  }
}

TEST(PageMenu, AccessKeysAreUnique) {
  std::set<char> keys;
  const PageSpot onMisspelling{.editable = true, .misspelledWord = "teh", .suggestions = {"the"}};
  for (const PageMenuEntry& e : pageMenu(onMisspelling)) {
    if (e.item == PageMenuItem::Suggestion) continue;  // the dictionary's word as it is
    const std::string text(pageMenuText(e.item));
    const auto amp = text.find('&');
    ASSERT_NE(amp, std::string::npos) << text;
    EXPECT_TRUE(keys.insert(static_cast<char>(std::tolower(text[amp + 1]))).second) << text;
  }
}

// Save image and Copy image take only pictures the page got from the web or made itself: a
// page showing a local file's picture must not get it copied into Downloads.
TEST(PageMenu, ImagesSavableOnlyFromTheWebOrThePage) {
  for (const char* address :
       {"http://127.0.0.1/a.png", "https://site.test/b.jpg", "HTTPS://site.test/c.gif",
        "data:image/png;base64,iVBORw0KGgo=", "blob:https://site.test/5d1c-44"})
    EXPECT_TRUE(imageSavableFrom(address)) << address;
  for (const char* address :
       {"file:///etc/hostname", "FILE:///home/u/.ssh/id_rsa", "qrc:/vantor/decoy.jpg",
        "filesystem:https://site.test/temporary/x.png", "ftp://site.test/x.png",
        "javascript:alert(1)", "chrome://favicon/", "/etc/hostname", ""})
    EXPECT_FALSE(imageSavableFrom(address)) << address;
}

// On a misspelled word in a text field: at most five corrections (the engine's best first,
// each once, never the word itself), then "Add to dictionary", then the usual menu after a
// separator. Nowhere else, and not for a word the user added this run.
TEST(PageMenu, SpellingItemsComeFirstOnAMisspelledWord) {
  using I = PageMenuItem;
  const std::string tooLong(kMaxUserWordBytes + 1, 'x');
  struct Case {
    const char* what;
    PageSpot spot;
    std::vector<std::string> corrections;  // the Suggestion entries' texts, in order
    bool noSuggestions;                    // the disabled "No spelling suggestions" shows
    bool addEnabled;
  };
  const Case cases[] = {
      {"seven corrections, one twice, one empty, one the word itself",
       {.editable = true,
        .misspelledWord = "Helo",
        .suggestions = {"Help", "Hello", "", "Help", "Helo", "Hero", "Halo", "Held", "Hell"}},
       {"Help", "Hello", "Hero", "Halo", "Held"},
       false,
       true},
      {"no correction", {.editable = true, .misspelledWord = "zorbleflux"}, {}, true, true},
      {"a word the list can't hold",
       {.editable = true, .misspelledWord = tooLong, .suggestions = {"x"}},
       {"x"},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PageMenuEntry> menu = pageMenu(c.spot);
    std::vector<std::string> corrections;
    std::size_t i = 0;
    for (; i < menu.size() && menu[i].item == I::Suggestion; ++i) {
      EXPECT_TRUE(menu[i].enabled);
      EXPECT_FALSE(menu[i].separatorBefore);
      corrections.push_back(c.spot.suggestions.at(static_cast<std::size_t>(menu[i].suggestion)));
    }
    EXPECT_EQ(corrections, c.corrections);
    if (c.noSuggestions) {
      ASSERT_EQ(menu.at(i).item, I::NoSuggestions);
      EXPECT_FALSE(menu[i].enabled);
      ++i;
    }
    ASSERT_EQ(menu.at(i).item, I::AddToDictionary);
    EXPECT_EQ(menu[i].enabled, c.addEnabled);
    ++i;
    // The usual menu follows, set apart.
    ASSERT_EQ(menu.size() - i, 16u);
    EXPECT_EQ(menu[i].item, I::Back);
    EXPECT_TRUE(menu[i].separatorBefore);
  }

  const PageSpot noSpelling[] = {
      {.editable = true},                                               // a correct word
      {.misspelledWord = "Helo", .suggestions = {"Help"}},              // not editable
      {.editable = true, .misspelledWord = "Helo", .wordAdded = true},  // added this run
  };
  for (const PageSpot& spot : noSpelling) {
    const std::vector<PageMenuEntry> menu = pageMenu(spot);
    ASSERT_EQ(menu.size(), 16u) << spot.misspelledWord;
    EXPECT_EQ(menu.front().item, I::Back);
    EXPECT_FALSE(menu.front().separatorBefore);
  }
}
