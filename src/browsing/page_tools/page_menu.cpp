#include "browsing/page_tools/page_menu.h"
#include "platform/ascii_case.h"

#include <string>

namespace vantor::browsing {

std::vector<PageMenuEntry> pageMenu(const PageSpot& s) {
  using I = PageMenuItem;
  // Grouped as browsers group them: moving, editing, the thing clicked, the page.
  return {
      {I::Back, s.canGoBack, false},    {I::Forward, s.canGoForward, false},
      {I::Reload, true, false},         {I::Cut, s.canCut, true},
      {I::Copy, s.canCopy, false},      {I::Paste, s.canPaste, false},
      {I::SelectAll, true, false},      {I::CopyLinkAddress, s.onLink, true},
      {I::SaveLinkAs, s.onLink, false}, {I::SaveImageAs, s.onImage, true},
      {I::CopyImage, s.onImage, false}, {I::Print, true, true},
      {I::Find, true, false},           {I::Zoom, true, false},
      {I::SitePermissions, true, true},
  };
}

bool imageSavableFrom(std::string_view address) {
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
  }
  return "";
}

}  // namespace vantor::browsing
