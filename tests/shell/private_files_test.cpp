// Every file and folder the program makes for its user is that user's only (0600/0700),
// whatever the umask: the notes table and memo, the web profile folder, the permission and
// zoom files, the settings archive copied out beside a loose copy.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "archive/appended_archive.h"
#include "archive/archive_store.h"
#include "browsing/page_tools/page_zoom.h"
#include "browsing/permissions/permission_store.h"
#include "notes/notes_store.h"
#include "platform/user_folders.h"
#include "settings/settings_archive.h"
#include "support/test_support.h"
#include "update/exit_check.h"

using namespace vantor;
using vantor::test::TempDir;

namespace {

// Uses lstat so a link is judged by itself, not by what it points to. A path that is missing gives
// 0, which matches neither 0600 nor 0700, so a file the program never made fails its check. The
// mask keeps the setuid, setgid and sticky bits too, so any of those set also fails.
unsigned modeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

}  // namespace

TEST(PrivateFiles, WhatTheProgramCreatesIsItsUsersOnly) {
  // 022 leaves files readable by group and others, and 002 also leaves them writable by the group.
  // The program's files must come out at 0600 or 0700 under either mask.
  for (const mode_t mask : {mode_t{022}, mode_t{002}}) {
    // The trace text is spelled out by hand because the mask 022 is octal, and std::to_string
    // would print it as 18.
    SCOPED_TRACE("umask 0" + std::to_string(mask == 022 ? 22 : 2));
    TempDir dir;
    struct Case {
      const char* what;
      std::string path;
      std::function<void()> make;
      unsigned mode;
    } cases[] = {
        {"notes table", dir.file("config/vantor.dbf"),
         [&] {
           // The "notes memo" case below makes nothing of its own. It checks the memo file that
           // these two calls leave behind.
           notes::addNote(dir.file("config/vantor.dbf"), {"pins", "bank", "", "1234"});
           notes::packNotes(dir.file("config/vantor.dbf"));
         },
         0600},
        {"notes memo", dir.file("config/vantor.dbt"), [] {}, 0600},
        {"web profile folder", dir.file("config/vantor-demo"),
         [&] { platform::ensurePrivateFolder(dir.file("config/vantor-demo")); }, 0700},
        {"permission answers", dir.file("copy/demo.permissions"),
         [&] {
           browsing::PermissionStore store(dir.file("copy/demo.permissions"));
           store.remember("https://mail.test", browsing::PagePermission::Camera, true);
         },
         0600},
        {"zoom levels", dir.file("copy/vantor-demo-zoom.txt"),
         [&] {
           browsing::ZoomLevels levels;
           levels.set("mail.test", 150);
           levels.save(dir.file("copy/vantor-demo-zoom.txt"));
         },
         0600},
        {"settings archive copied out", dir.file("copy/demo.zip"),
         [&] {
           // A failing ASSERT here returns only from the lambda, so the remaining cases still run.
           // The mode check further down then reports the missing archive.
           ASSERT_EQ(archive::ExtractAppendedArchive(test::fixture("archive/sfx-rebased.bin"),
                                                     dir.file("copy/demo.zip")),
                     archive::kAppendedOk);
         },
         0600},
        {"settings archive made anew", dir.file("copy/siteinfo.zip"),
         [&] {
           archive::ArchiveStore store;
           settings::OpenSettingsArchive open(store, dir.file("copy/siteinfo.zip"));
           open.close();
         },
         0600},
        {"exit check's stored length", dir.file("config/norlix.update"),
         [&] { update::writeStoredLength(dir.file("config/norlix.update"), 219); }, 0600},
    };
    // The mask is set only here, after the cases are built, so both folders and every file are
    // made under it.
    const mode_t saved = ::umask(mask);
    platform::ensureFolder(dir.file("config"));
    platform::ensureFolder(dir.file("copy"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.make();
    }
    ::umask(saved);
    for (const Case& c : cases) EXPECT_EQ(modeOf(c.path), c.mode) << c.what;
  }
}

// A profile folder an older copy made under the umask is narrowed when the profile opens.
TEST(PrivateFiles, AnOpenProfileFolderIsNarrowed) {
  TempDir dir;
  const std::string folder = dir.file("vantor-demo");
  // mkdir's mode is narrowed by the umask, so chmod makes sure the folder really starts out at
  // 0775.
  ASSERT_EQ(::mkdir(folder.c_str(), 0775), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
  platform::ensurePrivateFolder(folder);
  EXPECT_EQ(modeOf(folder), 0700u);
}
