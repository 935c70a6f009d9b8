#include "browsing/navigation_guard.h"

namespace vantor::browsing {
namespace {

// The scheme of an address, lower-cased: what comes before its first ':'.
std::string schemeOf(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return scheme;
}

// The engine's own pages and scripts, which it runs itself.
bool loadsInside(std::string_view address) {
  const std::string scheme = schemeOf(address);
  return scheme == "about" || scheme == "javascript";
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

NavigationDecision NavigationGuard::decide(std::string_view address,
                                           const NavigationContext& context, const Policy& policy) {
  const NavigationDecision decision = policy(address);
  // A site that roams freely lets mail links go, but the engine opens no mail program: the
  // user's own click on one is handed out instead.
  if (decision.action == NavigationDecision::Action::LetGo &&
      addressScheme(address) == AddressScheme::Mail) {
    if (context.userStarted && context.mainFrame)
      return NavigationDecision::openOutside(std::string(address));
    return NavigationDecision::cancel();
  }
  if (decision.action == NavigationDecision::Action::LetGo) {
    // A scheme the engine can't load would make it start another program: never let go.
    if (addressScheme(address) == AddressScheme::Other && !loadsInside(address))
      return NavigationDecision::cancel();
    // A new page in front starts a new page load.
    if (context.mainFrame && !context.redirect) handedOutThisLoad_.clear();
    return decision;
  }
  // The policy cancels without handing out only what must not load at all (the ad server).
  if (decision.action == NavigationDecision::Action::Cancel) return decision;

  // The engine asks about a redirect only for a request it was let make; where the server
  // sends it is the site's own affair, as long as it stays on the web.
  if (context.redirect) {
    return addressScheme(address) == AddressScheme::Web ? NavigationDecision::letGo()
                                                        : NavigationDecision::cancel();
  }
  return handOut(decision, context, policy);
}

NavigationDecision NavigationGuard::handOut(const NavigationDecision& decision,
                                            const NavigationContext& context,
                                            const Policy& policy) {
  const std::string& outside = decision.outsideAddress;
  switch (addressScheme(outside)) {
    case AddressScheme::Web:
      if (context.userStarted) return decision;
      // A frame never sends the user anywhere by itself.
      if (!context.mainFrame) return NavigationDecision::cancel();
      // A page that moves itself elsewhere (a sign-in page on another host) is handed out
      // once; a page that keeps trying gets no second tab.
      if (!handedOutThisLoad_.insert(outside).second) return NavigationDecision::cancel();
      return decision;
    case AddressScheme::Mail:
      return context.userStarted && context.mainFrame ? decision : NavigationDecision::cancel();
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
      return context.mainFrame ? NavigationDecision::cancel() : NavigationDecision::letGo();
    case AddressScheme::Other:
      break;
  }
  return NavigationDecision::cancel();
}

}  // namespace vantor::browsing
