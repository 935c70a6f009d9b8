/*
 * Finds the user's home, configuration, temporary and desktop folders and the program's own path.
 * Each folder comes from an absolute environment variable first, then a system or home-based
 * default, with trailing slashes removed. ensureFolder creates a missing folder with its parents,
 * and ensurePrivateFolder then narrows one the user owns to the owner's access.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace vantor::platform {

namespace {

// The environment variable's value when it is an absolute path, else nothing.
std::string absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return value;
}

// A lone "/" is kept; "/tmp//" becomes "/tmp".
std::string withoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// XDG_DESKTOP_DIR of user-dirs.dirs: a line XDG_DESKTOP_DIR="$HOME/Desktop" or with an
// absolute path. Nothing when the file or the line is missing or the value is unusable.
std::string desktopFromUserDirs() {
  std::ifstream in(appDataFolder() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=";
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // Leading blanks are allowed and other lines are skipped. The first matching line decides,
    // even when its value is unusable.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
      value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    // "$HOME/Desktop" becomes the home folder plus "/Desktop". "$HOMEX" is not expanded and, being
    // relative, yields nothing.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
      return homeFolder() + value.substr(5);
    return value.front() == '/' ? value : std::string();
  }
  return {};
}

}  // namespace

std::string homeFolder() {
  std::string home = absoluteFromEnvironment("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  // With neither HOME nor a password entry, the root folder stands in.
  return withoutTrailingSlash(home.empty() ? "/" : home);
}

std::string appDataFolder() {
  std::string config = absoluteFromEnvironment("XDG_CONFIG_HOME");
  if (config.empty()) config = homeFolder() + "/.config";
  return withoutTrailingSlash(config);
}

std::string tempFolder() {
  std::string temp = absoluteFromEnvironment("TMPDIR");
  return withoutTrailingSlash(temp.empty() ? "/tmp" : temp);
}

std::string desktopFolder() {
  std::string desktop = absoluteFromEnvironment("XDG_DESKTOP_DIR");
  if (desktop.empty()) desktop = desktopFromUserDirs();
  if (desktop.empty()) desktop = homeFolder() + "/Desktop";
  return withoutTrailingSlash(desktop);
}

std::string executablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    // readlink neither terminates the name nor reports truncation. A result that fills the buffer
    // may be cut, so the buffer doubles and the read repeats.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0)
      throw std::system_error(errno, std::generic_category(), "cannot find the program's file");
    if (static_cast<std::size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string programFolder() {
  const std::string exe = executablePath();
  const std::size_t slash = exe.rfind('/');
  // "/vantor" gives "/" rather than an empty string.
  return slash == 0 || slash == std::string::npos ? "/" : exe.substr(0, slash);
}

void ensureFolder(const std::string& folder) {
  if (folder.empty()) return;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return;
    throw std::system_error(ENOTDIR, std::generic_category(), "cannot create folder " + folder);
  }
  // Finds the slash before the last component, ignoring trailing slashes. "/a/b/" gives 2, so "/a"
  // is made first. A path of only slashes has no parent.
  const std::size_t slash = folder.find_last_not_of('/') == std::string::npos
                                ? std::string::npos
                                : folder.rfind('/', folder.find_last_not_of('/'));
  if (slash != std::string::npos && slash > 0) ensureFolder(folder.substr(0, slash));
  // EEXIST is accepted because another process may create the folder between the stat and the
  // mkdir.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::system_error(errno, std::generic_category(), "cannot create folder " + folder);
}

void ensurePrivateFolder(const std::string& folder) {
  ensureFolder(folder);
  struct stat st {};
  // Only a real folder owned by this user that has group or other bits set is changed. Masking
  // with 07700 keeps the owner's and special bits and clears the rest.
  if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 077))
    ::chmod(folder.c_str(), st.st_mode & 07700);
}

}  // namespace vantor::platform
