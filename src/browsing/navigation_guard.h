#pragma once
// What a browser may hand to the user's default browser, on top of the navigation policy.
// The policy says which addresses stay inside; this guard decides what of the rest may
// leave the program, so that nothing a page embeds can make the desktop open an address or
// start another program without the user's action:
//
// - only http and https addresses are handed out, and mailto when the user started the
//   navigation in the page itself (the main frame); any other scheme is cancelled, also
//   where the policy lets everything go, so the engine never starts another program;
// - a frame that a page loads by itself on another site is cancelled, not handed out; a
//   navigation the user started inside a frame (a click on its link) is handed out;
// - a page that moves itself to another site is handed out at most once per address and
//   page load;
// - blob: addresses belong to the origin inside them; data: addresses may fill a frame of an
//   allowed page but never replace the page, and are never handed out;
// - a server redirect goes through: the engine only redirects a request it was let make.
//
// One guard per browser: it keeps what the page load in front has handed out already.

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "browsing/navigation_policy.h"

namespace vantor::browsing {

// What the browser knows about a navigation besides its address.
struct NavigationContext {
  bool mainFrame = true;     // the page itself, not a frame inside it
  bool userStarted = false;  // the user's click or key press (or the program) started it
  bool redirect = false;     // the server redirected a request of this navigation
};

// The schemes the guard tells apart.
enum class AddressScheme { Web, Mail, Blob, Data, Other };

// The scheme of `address` (http and https are Web), in any letter case.
AddressScheme addressScheme(std::string_view address);

// The address a blob: address was made by ("blob:https://site/id" gives "https://site/id");
// empty for anything else.
std::string_view blobOrigin(std::string_view address);

class NavigationGuard {
 public:
  // The policy's decision for one address, e.g. decideSiteNavigation for a site's browser.
  using Policy = std::function<NavigationDecision(std::string_view address)>;

  NavigationDecision decide(std::string_view address, const NavigationContext& context,
                            const Policy& policy);

 private:
  NavigationDecision handOut(const NavigationDecision& decision, const NavigationContext& context,
                             const Policy& policy);

  std::set<std::string> handedOutThisLoad_;
};

}  // namespace vantor::browsing
