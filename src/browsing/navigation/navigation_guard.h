#pragma once
// What a browser may hand to the user's default browser, on top of the navigation policy.
// The policy says which addresses stay inside; this guard decides what of the rest may
// leave the program, so that nothing a page embeds can make the desktop open an address or
// start another program without the user's action:
//
// - only http and https addresses are handed out, and mailto when the user started the
//   navigation in the page itself (the main frame), rebuilt by safeMailLink; any other
//   scheme is cancelled, also where the policy lets everything go, so the engine never
//   starts another program;
// - a navigation the user started (one real input event each, see NavigationContext) is
//   handed out; a frame that a page loads by itself on another site is cancelled;
// - without the user's input, a page hands out at most one address per page load that the
//   user (or the program) started: a page that moves itself to a sign-in page elsewhere
//   opens it once, a page that keeps trying, or reloads itself to try again, gets nothing;
// - redirects (server, meta refresh, script during load) pass the same rule: a foreign
//   target is cancelled, and handed out only when the user started the redirected page
//   load, within that load's one hand-out;
// - blob: addresses belong to the origin inside them; data: addresses may fill a frame of an
//   allowed page but never replace the page, and are never handed out.
//
// One guard per browser: it keeps what the page load in front has handed out already.

#include <functional>
#include <string>
#include <string_view>

#include "browsing/navigation/navigation_policy.h"

namespace vantor::browsing {

// What the browser knows about a navigation besides its address.
struct NavigationContext {
  bool mainFrame = true;  // the page itself, not a frame inside it
  // The program, or one real input event of the user's in this browser (each event counts
  // for one navigation only), started it. Never set for a redirect: the guard knows
  // whether the redirected page load was the user's.
  bool userStarted = false;
  bool redirect = false;  // a redirect of a navigation under way (server, meta refresh, script)
};

// The schemes the guard tells apart.
enum class AddressScheme { Web, Mail, Blob, Data, Other };

// The scheme of `address` (http and https are Web), in any letter case.
AddressScheme addressScheme(std::string_view address);

// The address a blob: address was made by ("blob:https://site/id" gives "https://site/id");
// empty for anything else.
std::string_view blobOrigin(std::string_view address);

// The rule of a browser that has no site of its own (the news window): http and https load
// inside, about: pages too; nothing else loads and nothing is handed out.
NavigationDecision decideWebOnlyNavigation(std::string_view address);

class NavigationGuard {
 public:
  // The policy's decision for one address, e.g. decideSiteNavigation for a site's browser.
  using Policy = std::function<NavigationDecision(std::string_view address)>;

  NavigationDecision decide(std::string_view address, const NavigationContext& context,
                            const Policy& policy);

 private:
  NavigationDecision handOut(const NavigationDecision& decision, const NavigationContext& context,
                             const Policy& policy);
  NavigationDecision handOutWeb(const NavigationDecision& decision,
                                const NavigationContext& context);

  // The page load in front: whether the user started it, and whether it has handed out its
  // one address without input.
  bool loadStartedByUser_ = false;
  bool loadHandedOut_ = false;
};

}  // namespace vantor::browsing
