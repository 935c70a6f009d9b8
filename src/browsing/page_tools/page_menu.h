#pragma once
// The site browsers' right-click menu: always the same items in the same order, each
// enabled where it applies at the place of the click. Nothing that leads outside the
// program's rules (page source, developer tools, new tabs or windows) is ever offered.
// On a misspelled word in a text field, the spelling items come first.

#include <string>
#include <string_view>
#include <vector>

namespace vantor::browsing {

enum class PageMenuItem {
  Back,
  Forward,
  Reload,
  Cut,
  Copy,
  Paste,
  SelectAll,
  FillLogin,  // the site's stored user ID and password into the login form
  CopyLinkAddress,
  SaveLinkAs,
  SaveImageAs,
  CopyImage,
  Print,
  Find,
  Zoom,  // a submenu: in, out, normal size
  SitePermissions,
  // On a misspelled word only, above the rest:
  Suggestion,       // one correction (PageMenuEntry::suggestion says which)
  NoSuggestions,    // shown, disabled, when the dictionary has no correction
  AddToDictionary,  // the word into the user's own word list
};

// The most corrections the menu offers for one word.
inline constexpr int kMaxSpellingSuggestions = 5;

// What lies under the pointer when the menu is asked for, as the engine reports it.
struct PageSpot {
  bool canGoBack = false;
  bool canGoForward = false;
  bool onLink = false;   // a link with a web address
  bool onImage = false;  // an image whose address imageSavableFrom accepts
  bool canCut = false;
  bool canCopy = false;  // a selection (or an editable field's selection)
  bool canPaste = false;
  // A user ID or password field is under or near the pointer. The engine can't tell at
  // once: the menu comes up with the item disabled and enables it when the page answered.
  bool nearLoginField = false;
  // A text field (or other editable text) is under the pointer.
  bool editable = false;
  // The misspelled word under the pointer, and the dictionary's corrections for it, best
  // first (UTF-8); empty when there is none.
  std::string misspelledWord{};
  std::vector<std::string> suggestions{};
  // The user added the word to the dictionary during this run: the engine goes on marking
  // it until the next start, but it is no longer offered for correction.
  bool wordAdded = false;
};

struct PageMenuEntry {
  PageMenuItem item;
  bool enabled;
  bool separatorBefore;
  int suggestion = -1;  // Suggestion: its index in PageSpot::suggestions
};

std::vector<PageMenuEntry> pageMenu(const PageSpot& spot);
// Whether an image at `address` may be saved or copied from a web page: one the page got
// from the web or made itself (http, https, data:, blob:). A page can show a local file's
// picture (file:), whose bytes are not the page's to hand to a Save dialog.
bool imageSavableFrom(std::string_view address);
// The item's text, with "&" before its access key; a Suggestion's text is the correction
// itself.
std::string_view pageMenuText(PageMenuItem item);

}  // namespace vantor::browsing
