#pragma once
// The site browsers' right-click menu: always the same items in the same order, each
// enabled where it applies at the place of the click. Nothing that leads outside the
// program's rules (page source, developer tools, new tabs or windows) is ever offered.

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
  CopyLinkAddress,
  SaveLinkAs,
  SaveImageAs,
  CopyImage,
  Print,
  Find,
  Zoom,  // a submenu: in, out, normal size
  SitePermissions,
};

// What lies under the pointer when the menu is asked for, as the engine reports it.
struct PageSpot {
  bool canGoBack = false;
  bool canGoForward = false;
  bool onLink = false;   // a link with a web address
  bool onImage = false;  // an image whose address imageSavableFrom accepts
  bool canCut = false;
  bool canCopy = false;  // a selection (or an editable field's selection)
  bool canPaste = false;
};

struct PageMenuEntry {
  PageMenuItem item;
  bool enabled;
  bool separatorBefore;
};

std::vector<PageMenuEntry> pageMenu(const PageSpot& spot);
// Whether an image at `address` may be saved or copied from a web page: one the page got
// from the web or made itself (http, https, data:, blob:). A page can show a local file's
// picture (file:), whose bytes are not the page's to hand to a Save dialog.
bool imageSavableFrom(std::string_view address);
// The item's text, with "&" before its access key.
std::string_view pageMenuText(PageMenuItem item);

}  // namespace vantor::browsing
