#include "browsing/permissions/site_origins.h"

#include <optional>

#include "browsing/navigation/navigation_policy.h"
#include "browsing/permissions/page_permissions.h"
#include "platform/ascii_case.h"

namespace vantor::browsing {

bool originOfSite(std::string_view origin, const settings::SiteSlot& site) {
  if (origin.empty() || site.SiteUrl.empty()) return false;
  settings::SiteSlot own;
  own.SiteUrl = site.SiteUrl;
  return decideSiteNavigation(own, origin) == NavigationDecision::letGo();
}

bool originOfFixedPage(std::string_view origin, std::string_view reference) {
  if (origin.empty() || reference.empty()) return false;
  return decideFixedPageNavigation(reference, origin) == NavigationDecision::letGo();
}

namespace {

// What follows `word` where it starts a label of `host` ("test" for "yahoo." in
// "login.yahoo.test"); nothing when it starts none.
std::optional<std::string_view> afterLabelWord(std::string_view host, std::string_view word) {
  for (std::size_t at = host.find(word); at != std::string_view::npos; at = host.find(word, at + 1))
    if (at == 0 || host[at - 1] == '.') return host.substr(at + word.size());
  return std::nullopt;
}

}  // namespace

bool mayFillLogin(std::string_view origin, const settings::SiteSlot& site) {
  const std::string key = permissionOrigin(origin);
  if (key.empty() || !originOfSite(key, site)) return false;
  const std::string siteScheme =
      platform::lowerAscii(std::string_view(site.SiteUrl).substr(0, site.SiteUrl.find(':')));
  if (siteScheme == "https" && !key.starts_with("https:")) return false;
  const std::string host = comparableDomain(key);
  const std::string siteHost = comparableDomain(site.SiteUrl);
  if (host == siteHost) return true;
  for (std::string_view word : kPortalWords) {
    const auto tail = afterLabelWord(host, word);
    if (tail && !tail->empty() && tail == afterLabelWord(siteHost, word)) return true;
  }
  return false;
}

int siteOfOrigin(std::string_view origin,
                 const std::array<settings::SiteSlot, settings::kSiteCount>& sites,
                 const std::array<std::string, settings::kSiteCount>& shownOrigins) {
  const std::string key = permissionOrigin(origin);
  if (key.empty()) return -1;
  // The engine names only the origin, not the page: two sites in the running get neither,
  // rather than one the other's name.
  const auto onlyOne = [](auto&& matches) {
    int found = -1;
    for (int i = 0; i < settings::kSiteCount; ++i) {
      if (!matches(static_cast<std::size_t>(i))) continue;
      if (found >= 0) return -2;
      found = i;
    }
    return found;
  };
  const int showing = onlyOne([&](std::size_t i) { return shownOrigins[i] == key; });
  if (showing != -1) return showing < 0 ? -1 : showing;
  const int owning = onlyOne([&](std::size_t i) { return originOfSite(key, sites[i]); });
  return owning < 0 ? -1 : owning;
}

}  // namespace vantor::browsing
