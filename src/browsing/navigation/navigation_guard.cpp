#include "browsing/navigation/navigation_guard.h"

#include "browsing/navigation/mail_link.h"
#include "platform/ascii_case.h"

namespace vantor::browsing {
namespace {

// The scheme of an address, lower-cased: what comes before its first ':'.
std::string schemeOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  return platform::lowerAscii(address.substr(0, colon));
}

// The engine's own pages and scripts, which it runs itself.
bool loadsInside(std::string_view address) {
  const std::string scheme = schemeOf(address);
  return scheme == "about" || scheme == "javascript";
}

// The user's mail link, with only the fields a mail may be started with.
NavigationDecision handOutMail(std::string_view address) {
  std::string link = safeMailLink(address);
  if (link.empty()) return NavigationDecision::cancel();
  return NavigationDecision::openOutside(std::move(link));
}

}  // namespace

AddressScheme addressScheme(std::string_view address) {
  const std::string scheme = schemeOf(address);
  if (scheme == "http" || scheme == "https") return AddressScheme::Web;
  if (scheme == "mailto") return AddressScheme::Mail;
  if (scheme == "blob") return AddressScheme::Blob;
  if (scheme == "data") return AddressScheme::Data;
  return AddressScheme::Other;
}

std::string_view blobOrigin(std::string_view address) {
  if (addressScheme(address) != AddressScheme::Blob) return {};
  return address.substr(5);
}

NavigationDecision decideWebOnlyNavigation(std::string_view address) {
  if (addressScheme(address) == AddressScheme::Web || loadsInside(address))
    return NavigationDecision::letGo();
  return NavigationDecision::cancel();
}

NavigationDecision NavigationGuard::decide(std::string_view address,
                                           const NavigationContext& context, const Policy& policy) {
  const NavigationDecision decision = policy(address);
  const bool userClickedInPage = context.userStarted && context.mainFrame && !context.redirect;
  // A site that roams freely lets mail links go, but the engine opens no mail program: the
  // user's own click on one is handed out instead.
  if (decision.action == NavigationDecision::Action::LetGo &&
      addressScheme(address) == AddressScheme::Mail) {
    return userClickedInPage ? handOutMail(address) : NavigationDecision::cancel();
  }
  if (decision.action == NavigationDecision::Action::LetGo) {
    // A scheme the engine can't load would make it start another program: never let go.
    if (addressScheme(address) == AddressScheme::Other && !loadsInside(address))
      return NavigationDecision::cancel();
    // A new page in front starts a new page load. Only one the user started gives the page
    // a new hand-out: a page that reloads or moves itself doesn't.
    if (context.mainFrame && !context.redirect) {
      loadStartedByUser_ = context.userStarted;
      if (context.userStarted) loadHandedOut_ = false;
    }
    return decision;
  }
  // The policy cancels without handing out only what must not load at all (the ad server).
  if (decision.action == NavigationDecision::Action::Cancel) return decision;
  return handOut(decision, context, policy);
}

NavigationDecision NavigationGuard::handOut(const NavigationDecision& decision,
                                            const NavigationContext& context,
                                            const Policy& policy) {
  const std::string& outside = decision.outsideAddress;
  switch (addressScheme(outside)) {
    case AddressScheme::Web:
      return handOutWeb(decision, context);
    case AddressScheme::Mail:
      return context.userStarted && context.mainFrame && !context.redirect
                 ? handOutMail(outside)
                 : NavigationDecision::cancel();
    case AddressScheme::Blob: {
      // The site's own blob (a PDF viewer, a receipt) loads; nobody else's does.
      const std::string_view origin = blobOrigin(outside);
      if (!origin.empty() && policy(origin).action == NavigationDecision::Action::LetGo)
        return NavigationDecision::letGo();
      return NavigationDecision::cancel();
    }
    case AddressScheme::Data:
      // A frame of an allowed page may show content the page made itself; the page in front
      // is never replaced by such content.
      return context.mainFrame || context.redirect ? NavigationDecision::cancel()
                                                   : NavigationDecision::letGo();
    case AddressScheme::Other:
      break;
  }
  return NavigationDecision::cancel();
}

NavigationDecision NavigationGuard::handOutWeb(const NavigationDecision& decision,
                                               const NavigationContext& context) {
  if (context.redirect) {
    // A frame's redirect never sends the user anywhere; the page's only when the user
    // started the page load, once.
    if (!context.mainFrame || !loadStartedByUser_ || loadHandedOut_)
      return NavigationDecision::cancel();
    loadHandedOut_ = true;
    return decision;
  }
  if (context.userStarted) return decision;
  // A frame never sends the user anywhere by itself.
  if (!context.mainFrame) return NavigationDecision::cancel();
  // A page that moves itself elsewhere (a sign-in page on another host) is handed out once
  // per page load; a page that keeps trying gets no second tab, whatever the address.
  if (loadHandedOut_) return NavigationDecision::cancel();
  loadHandedOut_ = true;
  return decision;
}

}  // namespace vantor::browsing
