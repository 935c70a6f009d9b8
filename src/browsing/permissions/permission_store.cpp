/*
 * Keeps the user's permission answers in a small text file: a fixed first line, then one "origin
 * kind allow|block" line per answer. Parsing is all or nothing, and the constructor loads a
 * readable, valid file into a map keyed by origin and kind. remember and forget validate their key
 * and change the map, then save rewrites the whole file from the map atomically.
 */
#include "browsing/permissions/permission_store.h"

#include <fcntl.h>

#include <set>
#include <system_error>

#include "platform/file_io.h"

namespace vantor::browsing {
namespace {

constexpr std::string_view kFirstLine = "vantor-site-permissions 1";

std::optional<RememberedPermission> parseLine(std::string_view line) {
  const std::size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view origin = line.substr(0, first);
  const std::string_view kind = line.substr(first + 1, second - first - 1);
  const std::string_view answer = line.substr(second + 1);
  // Only the form the program writes: anything else means the file was damaged.
  if (permissionOrigin(origin) != origin) return std::nullopt;
  const std::optional<PagePermission> permission = permissionNamed(kind);
  if (!permission) return std::nullopt;
  if (answer != "allow" && answer != "block") return std::nullopt;
  return RememberedPermission{std::string(origin), *permission, answer == "allow"};
}

std::optional<std::string> readSmallFile(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // A missing file and any other open or read failure both yield nothing, so the store starts
  // empty.
  if (!fd) return std::nullopt;
  std::string text;
  if (!platform::readToEnd(fd.get(), text, kPermissionFileLimit)) return std::nullopt;
  return text;
}

std::string checkedOrigin(std::string_view origin, PagePermission permission) {
  std::string key = permissionOrigin(origin);
  // Throws before any change, so a bad origin or an unaskable kind never reaches the map or the
  // file.
  if (key.empty() || !isAskable(permission))
    throw std::invalid_argument("no permission can be kept for \"" + std::string(origin) + "\"");
  return key;
}

}  // namespace

std::string formatPermissionFile(const std::vector<RememberedPermission>& answers) {
  std::string text(kFirstLine);
  text += '\n';
  for (const RememberedPermission& a : answers) {
    text += a.origin;
    text += ' ';
    text += permissionName(a.permission);
    text += a.allowed ? " allow\n" : " block\n";
  }
  return text;
}

std::optional<std::vector<RememberedPermission>> parsePermissionFile(std::string_view text) {
  if (text.size() > kPermissionFileLimit) return std::nullopt;
  // The header needs its newline, so an empty file is refused.
  if (text.substr(0, kFirstLine.size() + 1) != std::string(kFirstLine) + '\n') return std::nullopt;
  text.remove_prefix(kFirstLine.size() + 1);
  std::vector<RememberedPermission> answers;
  std::set<std::pair<std::string, PagePermission>> seen;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Every line, the last one included, must end in a newline.
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    const std::optional<RememberedPermission> answer = parseLine(text.substr(0, end));
    // A second answer for the same origin and kind, even an identical one, rejects the whole file.
    if (!answer || !seen.emplace(answer->origin, answer->permission).second) return std::nullopt;
    answers.push_back(*answer);
    text.remove_prefix(end + 1);
  }
  return answers;
}

PermissionStore::PermissionStore(std::string path) : path_(std::move(path)) {
  const std::optional<std::string> text = readSmallFile(path_);
  if (!text) return;
  const auto answers = parsePermissionFile(*text);
  // A damaged file leaves the map empty, and the next save replaces the file with the map's
  // contents.
  if (!answers) return;
  for (const RememberedPermission& a : *answers) answers_[{a.origin, a.permission}] = a.allowed;
}

std::optional<bool> PermissionStore::allowed(std::string_view origin,
                                             PagePermission permission) const {
  const auto it = answers_.find({std::string(origin), permission});
  if (it == answers_.end()) return std::nullopt;
  return it->second;
}

std::vector<RememberedPermission> PermissionStore::answers() const {
  std::vector<RememberedPermission> out;
  out.reserve(answers_.size());
  for (const auto& [key, allowed] : answers_) out.push_back({key.first, key.second, allowed});
  return out;
}

void PermissionStore::remember(std::string_view origin, PagePermission permission, bool allowed) {
  // The map changes before saving, so if save throws, the new answer still holds for this run.
  answers_[{checkedOrigin(origin, permission), permission}] = allowed;
  save();
}

void PermissionStore::forget(std::string_view origin, PagePermission permission) {
  // Forgetting an answer that was never kept writes nothing.
  if (answers_.erase({checkedOrigin(origin, permission), permission}) == 0) return;
  save();
}

void PermissionStore::save() const {
  try {
    platform::AtomicFile file(path_);
    platform::writeAll(file.fd(), formatPermissionFile(answers()));
    file.commit();
  } catch (const std::system_error& e) {
    // Any write or commit failure becomes a PermissionStoreError carrying the path and the system
    // message.
    throw PermissionStoreError("Cannot save the site permissions in \"" + path_ + "\". " +
                               e.code().message());
  }
}

}  // namespace vantor::browsing
