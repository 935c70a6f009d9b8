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
      {"toolkit template", "/usr/lib/x86_64-linux-gnu/vantor", root, user, true,
       data + "/vantor/acme"},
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

// A folder others can write to is no place for files the copy trusts (its panic password,
// its settings): another user could have put them there first. Such a copy keeps its files
// where an installed one does, even when its user owns the folder.
TEST(CopyFolders, AFolderOthersCanWriteToIsNotTheCopysOwn) {
  constexpr uid_t user = 1000;
  constexpr uid_t root = 0;
  const std::string data = "/home/u/.local/share";
  struct Case {
    const char* what;
    std::string folder;
    uid_t owner;
    uid_t runBy;
    mode_t mode;
    bool installed;
  } cases[] = {
      {"the user's private folder", "/home/u/apps", user, user, 0700, false},
      {"readable by all, writable by its owner", "/home/u/apps", user, user, 0755, false},
      {"a group's shared folder", "/srv/team", user, user, 02775, true},
      {"writable by everyone", "/home/u/drop", user, user, 0777, true},
      {"the sticky temporary folder, run by root", "/tmp", root, root, 01777, true},
      {"the sticky temporary folder", "/tmp", root, user, 01777, true},
      {"the user's own sticky folder", "/home/u/shared", user, user, 01777, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopyPlace place{c.folder, c.owner, c.runBy, "acme", data, "/home/u/.cache"};
    place.folderMode = S_IFDIR | c.mode;
    const CopyFolders folders = copyFolders(place);
    EXPECT_EQ(folders.installed, c.installed);
    EXPECT_EQ(folders.files, c.installed ? data + "/vantor/acme" : c.folder);
  }
}
