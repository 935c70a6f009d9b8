/*
 * Decides which site owns a page's origin by reusing the navigation policy: an origin belongs to a
 * site or fixed page exactly when that policy would let the browser go there. siteOfOrigin first
 * brings the origin to permissionOrigin's form. It then prefers the one site whose browser now
 * shows that origin, falls back to the one site that owns it, and treats any tie as no answer.
 */
#include "browsing/permissions/site_origins.h"

#include "browsing/navigation/navigation_policy.h"
#include "browsing/permissions/page_permissions.h"

namespace vantor::browsing {

bool originOfSite(std::string_view origin, const settings::SiteSlot& site) {
  if (origin.empty() || site.SiteUrl.empty()) return false;
  // A fresh slot carries only the site's address, so the real slot's other settings, such as free
  // roaming, can't widen what it owns.
  settings::SiteSlot own;
  own.SiteUrl = site.SiteUrl;
  return decideSiteNavigation(own, origin) == NavigationDecision::letGo();
}

bool originOfFixedPage(std::string_view origin, std::string_view reference) {
  if (origin.empty() || reference.empty()) return false;
  return decideFixedPageNavigation(reference, origin) == NavigationDecision::letGo();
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
      // -2 marks a second match; callers fold it into -1.
      if (found >= 0) return -2;
      found = i;
    }
    return found;
  };
  const int showing = onlyOne([&](std::size_t i) { return shownOrigins[i] == key; });
  // -1 means no browser shows the origin, so ownership decides. -2 means two browsers show it,
  // which ends the search with no site instead of falling back to ownership.
  if (showing != -1) return showing < 0 ? -1 : showing;
  const int owning = onlyOne([&](std::size_t i) { return originOfSite(key, sites[i]); });
  return owning < 0 ? -1 : owning;
}

}  // namespace vantor::browsing
