#pragma once
// The user's answers to sites' permission requests ("Allow" or "Block", per site origin and
// kind), kept in a small text file of the copy's own so a site asks only once. The file is
// replaced atomically at every change; one that can't be read or is damaged counts as no
// answers, so the sites simply ask again.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browsing/permissions/page_permissions.h"

namespace vantor::browsing {

// An answer could not be written; it still holds for this run.
class PermissionStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RememberedPermission {
  std::string origin;  // as permissionOrigin gives it
  PagePermission permission = PagePermission::Notifications;
  bool allowed = false;
  bool operator==(const RememberedPermission&) const = default;
};

// The file: the line "vantor-site-permissions 1", then one line per answer: the origin, the
// kind's name and "allow" or "block", separated by single spaces. Lines end in LF.
std::string formatPermissionFile(const std::vector<RememberedPermission>& answers);
// The answers of such a file; nothing when it is not one (another first line, a line of any
// other form, an origin or kind not in their written form, one answer given twice).
std::optional<std::vector<RememberedPermission>> parsePermissionFile(std::string_view text);

// Files larger than this are not read: the program writes a few hundred bytes.
inline constexpr std::size_t kPermissionFileLimit = 1 << 20;

class PermissionStore {
 public:
  // Reads the answers kept at `path`; a missing, unreadable, oversized or damaged file gives
  // none.
  explicit PermissionStore(std::string path);

  const std::string& path() const { return path_; }
  // The answer remembered for `origin` (in permissionOrigin's form) and `permission`.
  std::optional<bool> allowed(std::string_view origin, PagePermission permission) const;
  // Every answer, sorted by origin, then kind.
  std::vector<RememberedPermission> answers() const;

  // Remember or forget an answer, and write the file. `origin` is brought to
  // permissionOrigin's form; an origin without one or a kind that is never asked about
  // throws std::invalid_argument. A failed write throws PermissionStoreError after the
  // change was made here, so it holds for this run.
  void remember(std::string_view origin, PagePermission permission, bool allowed);
  void forget(std::string_view origin, PagePermission permission);

 private:
  void save() const;

  std::string path_;
  std::map<std::pair<std::string, PagePermission>, bool> answers_;
};

}  // namespace vantor::browsing
