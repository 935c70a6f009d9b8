// Where a copy keeps its own files: beside itself when its user owns its folder, in the
// user's data folder when it is installed.

#include "platform/copy_folders.h"

#include <gtest/gtest.h>

using namespace vantor::platform;

TEST(CopyFolders, PortableBesideItselfInstalledInTheUsersDataFolder) {
  constexpr uid_t user = 1000;
  constexpr uid_t root = 0;
  const std::string data = "/home/u/.local/share";
  const std::string cache = "/home/u/.cache";
  struct Case {
    const char* what;
    std::string folder;
    uid_t owner;
    uid_t runBy;
    bool installed;
    std::string files;
  } cases[] = {
      {"a download in the user's home", "/home/u/apps", user, user, false, "/home/u/apps"},
      {"a USB stick the user owns", "/media/u/STICK", user, user, false, "/media/u/STICK"},
      {"installed by a package", "/usr/bin", root, user, true, data + "/vantor/acme"},
      {"installed, run by root", "/usr/bin", root, root, true, data + "/vantor/acme"},
      {"toolkit template", "/usr/lib/x86_64-linux-gnu/vantor", root, user, true, data + "/vantor/acme"},
      {"in /opt, run by root", "/opt/acme", root, root, true, data + "/vantor/acme"},
      {"root's own copy in its home", "/root/apps", root, root, false, "/root/apps"},
      {"someone else's folder", "/home/other/apps", 1001, user, true, data + "/vantor/acme"},
      {"a folder named like /usr", "/usrlocal/apps", user, user, false, "/usrlocal/apps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CopyFolders folders = copyFolders({c.folder, c.owner, c.runBy, "acme", data, cache});
    EXPECT_EQ(folders.installed, c.installed);
    EXPECT_EQ(folders.files, c.files);
    // Caches leave the profile folder only for installed copies.
    EXPECT_EQ(folders.cache, c.installed ? cache + "/vantor/acme" : "");
  }
}
