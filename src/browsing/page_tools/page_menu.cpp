/*
 * Builds the right-click menu from what the engine reports at the click: spelling entries when
 * they apply, then a fixed list whose items are each enabled by a PageSpot flag or always on, with
 * separators between groups. pageMenuText gives each item's label with its access key.
 * imageSavableFrom decides by the address's scheme whether an image may be saved or copied.
 */
#include "browsing/page_tools/page_menu.h"

#include <algorithm>
#include <string>

#include "browsing/page_tools/user_words.h"
#include "platform/ascii_case.h"

namespace vantor::browsing {

namespace {

// Up to five corrections for a misspelled word in an editable spot, the engine's best
// first, each once, then "Add to dictionary"; nothing elsewhere.
std::vector<PageMenuEntry> spellingEntries(const PageSpot& s) {
  using I = PageMenuItem;
  std::vector<PageMenuEntry> entries;
  // Nothing at all outside editable text, without a misspelled word, or for a word already added;
  // an empty result tells pageMenu that no spelling section comes first.
  if (!s.editable || s.misspelledWord.empty() || s.wordAdded) return entries;
  std::vector<std::string_view> offered;
  for (std::size_t i = 0; i < s.suggestions.size(); ++i) {
    const std::string& text = s.suggestions[i];
    if (offered.size() == kMaxSpellingSuggestions) break;
    // Empty suggestions, the misspelled word itself and repeats are skipped and don't count toward
    // the limit. For "teh" with {"teh","the","the","then"}, the menu offers "the" and "then" at
    // indexes 1 and 3.
    if (text.empty() || text == s.misspelledWord ||
        std::find(offered.begin(), offered.end(), text) != offered.end())
      continue;
    offered.push_back(text);
    // The index is the position in s.suggestions, not in offered, so skipped entries leave gaps.
    entries.push_back({I::Suggestion, true, false, static_cast<int>(i)});
  }
  // When nothing was offered, a disabled NoSuggestions still stands above Add to dictionary.
  if (entries.empty()) entries.push_back({I::NoSuggestions, false, false});
  entries.push_back({I::AddToDictionary, isUserWord(s.misspelledWord), false});
  return entries;
}

}  // namespace

std::vector<PageMenuEntry> pageMenu(const PageSpot& s) {
  using I = PageMenuItem;
  std::vector<PageMenuEntry> menu = spellingEntries(s);
  // Back gets a separator only when spelling entries sit above it.
  const bool spelling = !menu.empty();
  // Grouped as browsers group them: moving, editing, the thing clicked, the page.
  const PageMenuEntry rest[] = {
      {I::Back, s.canGoBack, spelling},
      {I::Forward, s.canGoForward, false},
      {I::Reload, true, false},
      {I::Cut, s.canCut, true},
      {I::Copy, s.canCopy, false},
      {I::Paste, s.canPaste, false},
      {I::SelectAll, true, false},
      {I::FillLogin, s.nearLoginField, false},
      {I::CopyLinkAddress, s.onLink, true},
      {I::SaveLinkAs, s.onLink, false},
      {I::SaveImageAs, s.onImage, true},
      {I::CopyImage, s.onImage, false},
      {I::Print, true, true},
      {I::Find, true, false},
      {I::Zoom, true, false},
      {I::SitePermissions, true, true},
  };
  menu.insert(menu.end(), std::begin(rest), std::end(rest));
  return menu;
}

bool imageSavableFrom(std::string_view address) {
  // An address without a colon has no scheme and is refused. The scheme is compared without letter
  // case, so "HTTPS:" passes and "file:" doesn't.
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = platform::lowerAscii(address.substr(0, colon));
  return scheme == "http" || scheme == "https" || scheme == "data" || scheme == "blob";
}

std::string_view pageMenuText(PageMenuItem item) {
  switch (item) {
    case PageMenuItem::Back:
      return "&Back";
    case PageMenuItem::Forward:
      return "&Forward";
    case PageMenuItem::Reload:
      return "&Reload";
    case PageMenuItem::Cut:
      return "Cu&t";
    case PageMenuItem::Copy:
      return "&Copy";
    case PageMenuItem::Paste:
      return "&Paste";
    case PageMenuItem::SelectAll:
      return "Select &all";
    case PageMenuItem::FillLogin:
      return "Fill lo&gin";
    case PageMenuItem::CopyLinkAddress:
      return "Copy &link address";
    case PageMenuItem::SaveLinkAs:
      return "Save lin&k as...";
    case PageMenuItem::SaveImageAs:
      return "Sa&ve image as...";
    case PageMenuItem::CopyImage:
      return "Copy &image";
    case PageMenuItem::Print:
      return "Pri&nt...";
    case PageMenuItem::Find:
      return "Fin&d...";
    case PageMenuItem::Zoom:
      return "&Zoom";
    case PageMenuItem::SitePermissions:
      return "Site per&missions...";
    case PageMenuItem::Suggestion:
      // The caller shows the correction itself, found through PageMenuEntry::suggestion.
      return "";
    case PageMenuItem::NoSuggestions:
      return "No spelling suggestions";
    case PageMenuItem::AddToDictionary:
      return "Add t&o dictionary";
  }
  // Reached only for a value outside the enum's named items.
  return "";
}

}  // namespace vantor::browsing
