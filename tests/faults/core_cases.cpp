// The writers behind the window, for the write fault tests: each is called through the core
// function the window calls, in this process (which runs with the shim preloaded), and the
// message checked is the text the window shows.

#include <filesystem>
#include <stdexcept>

#include "archive/appended_archive.h"
#include "archive/archive_attach.h"
#include "archive/archive_store.h"
#include "browsing/page_tools/page_zoom.h"
#include "browsing/permissions/permission_store.h"
#include "build_config.h"
#include "fault_case.h"
#include "notes/notes_store.h"
#include "privacy/panic_password.h"
#include "settings/site_links.h"
#include "shell/desktop_shortcut.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

// Runs `write` with `fault` armed; a thrown error is the message the window shows.
template <typename Write>
WriteResult armed(const Fault& fault, Write write) {
  // The shim stays armed only for the write: the catch turns any std::exception into a failed
  // result carrying its text, so control always reaches the disarm below and the next case starts
  // with the shim unarmed.
  fault.arm();
  WriteResult result;
  try {
    result = write();
  } catch (const std::exception& e) {
    // The exception's text stands for what the window would show, so the test can check that it
    // names the file.
    result = {false, e.what()};
  }
  Fault::disarm();
  return result;
}

std::string bytesOf(const std::string& path) {
  // The "file:" prefix keeps an existing empty file apart from a missing one, which reads as
  // "none".
  return fileExists(path) ? "file:" + readFile(path) : "none";
}

std::string settingsEntry(const std::string& archive, const std::string& entry) {
  const std::string pw = shellQuote(build::kSettingsPassword);
  // Any exit code above 1 from the test pass counts as a refusal and gives "", as the State rule
  // asks; codes 0 and 1 both go on to read the entry.
  if (shell("unzip -tqq -P " + pw + " " + shellQuote(archive)).first > 1) return "";
  auto [code, output] =
      shell("unzip -p -P " + pw + " " + shellQuote(archive) + " " + entry + " 2>/dev/null");
  // The "entry:" prefix keeps an empty entry apart from a refused archive, which gives "".
  return code <= 1 ? "entry:" + output : "";
}

// Builds the settings archive with the build's password; OpenStore, WriteEntries and CloseStore
// run in that order.
void makeSettingsArchive(const std::string& path, const std::string& siteinfo) {
  archive::ArchiveStore store;
  store.FileName = path;
  store.Password = build::kSettingsPassword;
  store.OpenStore();
  store.WriteEntries({{"branding.txt", "BookID=lantern\r\n"}, {"siteinfo.txt", siteinfo}});
  store.CloseStore();
}

// Each n fills its 3000-byte content with its own letter ('a' + n, so 7 gives 'h'), so a mixed-up
// memo shows up when the contents are compared.
notes::NoteFields note(int n) {
  return {"C", "T" + std::to_string(n), "D", std::string(3000, static_cast<char>('a' + n))};
}

}  // namespace

// Each case gives a name, the file its message must name, a setUp, a write run under the fault,
// and a state as third-party readers see it.
std::vector<FaultCase> coreCases() {
  std::vector<FaultCase> cases;

  cases.push_back(
      {"hiddenpassword.pwd", "hiddenpassword.pwd",
       [](const std::string& f) {
         // The state step reports which password matches: "old" if the write left the file alone,
         // "new" if it finished, "" if neither.
         privacy::PanicPassword::choose("old").writeFile(f + "/hiddenpassword.pwd");
       },
       [](const std::string& f, const Fault& fault) {
         // The new password is chosen before arming, so only writeFile runs while the fault is
         // armed.
         const auto chosen = privacy::PanicPassword::choose("new");
         return armed(fault, [&] {
           chosen.writeFile(f + "/hiddenpassword.pwd");
           return WriteResult{true, ""};
         });
       },
       [](const std::string& f) {
         auto read = privacy::PanicPassword::readFile(f + "/hiddenpassword.pwd");
         if (!read) return std::string("none");
         return std::string(read->matches("old") ? "old" : read->matches("new") ? "new" : "");
       }});

  cases.push_back({"zoom file", "lantern-zoom.txt",
                   [](const std::string& f) {
                     browsing::ZoomLevels levels;
                     levels.set("old.example", 150);
                     levels.save(f + "/lantern-zoom.txt");
                   },
                   [](const std::string& f, const Fault& fault) {
                     // Loading happens outside the armed call, so only save can meet the fault;
                     // the state compares raw bytes.
                     auto levels = browsing::ZoomLevels::load(f + "/lantern-zoom.txt");
                     levels.set("new.example", 200);
                     return armed(fault, [&] {
                       levels.save(f + "/lantern-zoom.txt");
                       return WriteResult{true, ""};
                     });
                   },
                   [](const std::string& f) { return bytesOf(f + "/lantern-zoom.txt"); }});

  cases.push_back({"permission file", "lantern.permissions",
                   [](const std::string& f) {
                     browsing::PermissionStore(f + "/lantern.permissions")
                         .remember("https://old.example", browsing::PagePermission::Location, true);
                   },
                   [](const std::string& f, const Fault& fault) {
                     // The store is built before arming; in this case remember is the call that is
                     // expected to write the file.
                     browsing::PermissionStore store(f + "/lantern.permissions");
                     return armed(fault, [&] {
                       store.remember("https://new.example", browsing::PagePermission::Camera,
                                      false);
                       return WriteResult{true, ""};
                     });
                   },
                   [](const std::string& f) { return bytesOf(f + "/lantern.permissions"); }});

  // Both setUp and write use this helper, differing only in the title, so the state step can
  // compare the same shortcut file.
  auto shortcut = [](const std::string& f, const std::string& title) {
    shell::ShortcutProperties properties{f + "/lantern", f, title};
    shell::ShortcutPlace place{f + "/Desktop", f + "/icons", [](const std::string&) {}};
    return shell::writeDesktopShortcut(properties, place, {});
  };
  cases.push_back(
      {"desktop shortcut", "Desktop",
       [=](const std::string& f) {
         // The Desktop folder must exist first; setUp throws if the old shortcut was not saved, so
         // no run starts without it.
         std::filesystem::create_directories(f + "/Desktop");
         if (!shortcut(f, "Old").saved) throw std::runtime_error("no shortcut");
       },
       [=](const std::string& f, const Fault& fault) {
         return armed(fault, [&] {
           auto result = shortcut(f, "New");
           // This writer reports failure through saved and problem rather than by throwing, and
           // both go straight into the result.
           return WriteResult{result.saved, result.problem};
         });
       },
       [](const std::string& f) { return bytesOf(f + "/Desktop/Shortcut to lantern.desktop"); }});

  cases.push_back(
      {"site links save", "lantern.zip",
       [](const std::string& f) {
         makeSettingsArchive(f + "/lantern.zip", "Site1url=http://127.0.0.1/old\r\n");
       },
       [](const std::string& f, const Fault& fault) {
         // The store only gets a password here; saveSiteLinks receives the archive path, and only
         // the first link is set.
         archive::ArchiveStore store;
         store.Password = build::kSettingsPassword;
         settings::SiteLinks links;
         links.url[0] = "http://127.0.0.1/new";
         return armed(fault, [&] {
           settings::saveSiteLinks(store, f + "/lantern.zip", links);
           return WriteResult{true, ""};
         });
       },
       [](const std::string& f) { return settingsEntry(f + "/lantern.zip", "siteinfo.txt"); }});

  // The settings archive copied out of the program at its first start: nothing there before.
  cases.push_back({"settings copy-out", "lantern.zip",
                   [](const std::string& f) {
                     // A clean archive is attached to a copy of /bin/true and then removed, so
                     // lantern.zip does not exist before the write and only the appended copy
                     // holds the settings.
                     makeSettingsArchive(f + "/plain.zip", "Site1url=http://127.0.0.1/\r\n");
                     archive::attachArchive("/bin/true", f + "/plain.zip", f + "/lantern-program");
                     std::filesystem::remove(f + "/plain.zip");
                   },
                   [](const std::string& f, const Fault& fault) {
                     return armed(fault, [&] {
                       // The message the window's start shows.
                       int error = 0;
                       // Code 0 is success; the cannot-write and cannot-create codes take the
                       // window's message built from error, and any other code becomes "result N".
                       const int code = archive::ExtractAppendedArchive(f + "/lantern-program",
                                                                        f + "/lantern.zip", &error);
                       return WriteResult{
                           code == 0, code == archive::kAppendedCannotWrite ||
                                              code == archive::kAppendedCannotCreate
                                          ? archive::cannotWriteMessage(f + "/lantern.zip", error)
                                          : "result " + std::to_string(code)};
                     });
                   },
                   [](const std::string& f) {
                     // "none" when no archive was made; otherwise the siteinfo entry, or "" if
                     // unzip refuses it.
                     return fileExists(f + "/lantern.zip")
                                ? settingsEntry(f + "/lantern.zip", "siteinfo.txt")
                                : std::string("none");
                   }});

  cases.push_back({"notes edit", "notes.",
                   [](const std::string& f) {
                     // Three notes give the change below neighbours on both sides whose contents
                     // must survive a failed write.
                     for (int n = 1; n <= 3; ++n) notes::addNote(f + "/notes.dbf", note(n));
                   },
                   [](const std::string& f, const Fault& fault) {
                     return armed(fault, [&] {
                       // Record 2 takes note(7), whose content differs from every note set up
                       // above.
                       notes::changeNote(f + "/notes.dbf", 2, note(7));
                       return WriteResult{true, ""};
                     });
                   },
                   [](const std::string& f) { return notesState(f + "/notes.dbf"); }});
  // See kPackGap in tool_cases.cpp.
  cases.back().knownFault = "the table is whole again only after this program opens it";
  return cases;
}

}  // namespace vantor::test
