// The site links editor with real widgets (offscreen): the dialog on its own, and opened
// from the main window's button.

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <filesystem>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "build_config.h"
#include "settings/site_links.h"
#include "settings/windows/site_links_dialog.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"
#include "support/modal_watcher.h"

using namespace vantor;
using namespace vantor::test;
using settings::Tsiteurlfrm;

namespace {

// Keys come in mixed letter case and out of order, one address has blanks around it, site 10 has
// no name and sites 3 to 9 are absent; the tests expect these exact values back.
const std::string kSiteInfo =
    "site2TEXT=Beta\r\nSITE1URL= http://127.0.0.1/one \r\nSite1text=Alpha\r\n"
    "site2url=http://127.0.0.1/two\r\nSite10Url=http://127.0.0.1/ten\r\n";

// Opens a separate store with the settings password, reads one entry as text and closes it, so
// each check sees what is on disk.
std::string entryText(const std::string& archivePath, const std::string& name) {
  archive::ArchiveStore store;
  store.FileName = archivePath;
  store.Password = build::kSettingsPassword;
  store.OpenStore();
  std::string text = store.ReadEntryText(name);
  store.CloseStore();
  return text;
}

// Looks a line edit up by object name; if it is missing, a non-fatal failure is recorded and
// nullptr is returned.
QLineEdit* edit(QWidget& dialog, const QString& name) {
  auto* found = dialog.findChild<QLineEdit*>(name);
  EXPECT_TRUE(found) << name.toStdString();
  return found;
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on after a
// missing button.
void click(QWidget& dialog, const char* name) {
  auto* button = dialog.findChild<QToolButton*>(QString::fromLatin1(name));
  ASSERT_TRUE(button) << name;
  button->click();
}

class SiteLinksDialog : public ::testing::Test {
 protected:
  SiteLinksDialog() {
    // Keeps Qt from quitting when a tested dialog, as the last window, closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every test starts from a fresh archive holding branding.txt and the site list.
    writeArchive({{"branding.txt", "BookID=demo\r\n"}, {"siteinfo.txt", kSiteInfo}});
  }
  void writeArchive(const ArchiveEntries& entries) {
    // The file is removed before it is written, so nothing from an earlier archive survives.
    std::filesystem::remove(path());
    writeSettingsArchive(path(), entries);
  }
  std::string path() const { return dir.file("demo.zip"); }

  TempDir dir;
};

}  // namespace

TEST_F(SiteLinksDialog, OpensWithTheSiteListAtTheWorkAreasCorner) {
  Tsiteurlfrm dialog(path(), {});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Site Links"));
  EXPECT_EQ(dialog.size(), QSize(547, 483));
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  // The outer size sits 2 pixels in from the right and 8 up from the bottom of the available area;
  // on a 1920x1040 work area at the origin that gives (1371, 549).
  EXPECT_EQ(dialog.pos(),
            QPoint(work.x() + work.width() - 547 - 2, work.y() + work.height() - 483 - 8));
  // Values appear exactly as stored, blanks included; tt10 stays empty because the list has no
  // Site10text.
  EXPECT_EQ(edit(dialog, "url1")->text(), QStringLiteral(" http://127.0.0.1/one "));
  EXPECT_EQ(edit(dialog, "tt1")->text(), QStringLiteral("Alpha"));
  EXPECT_EQ(edit(dialog, "url2")->text(), QStringLiteral("http://127.0.0.1/two"));
  EXPECT_EQ(edit(dialog, "tt2")->text(), QStringLiteral("Beta"));
  EXPECT_EQ(edit(dialog, "url10")->text(), QStringLiteral("http://127.0.0.1/ten"));
  EXPECT_EQ(edit(dialog, "tt10")->text(), QString());
}

// Apply without changes writes the same values as twenty lines in the fixed order; Close
// after editing writes nothing at all.
TEST_F(SiteLinksDialog, ApplyRewritesTheListCloseLeavesIt) {
  {
    // The dialog lives only in this block, so it is gone before the file is read back.
    Tsiteurlfrm dialog(path(), {});
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // SpeedButton2 is Apply: it saves and accepts the dialog.
    click(dialog, "SpeedButton2");
    EXPECT_EQ(accepted.count(), 1);
  }
  std::string expected;
  // Each of the ten sites gets a url line and then a text line, spelled Site<n>url and Site<n>text
  // with CRLF; empty values remain as bare "key=" lines.
  for (int n = 1; n <= 10; ++n) {
    const std::string url = n == 1    ? " http://127.0.0.1/one "
                            : n == 2  ? "http://127.0.0.1/two"
                            : n == 10 ? "http://127.0.0.1/ten"
                                      : "";
    const std::string text = n == 1 ? "Alpha" : n == 2 ? "Beta" : "";
    expected += "Site" + std::to_string(n) + "url=" + url + "\r\n";
    expected += "Site" + std::to_string(n) + "text=" + text + "\r\n";
  }
  EXPECT_EQ(entryText(path(), "siteinfo.txt"), expected);
  // Other entries must come through the rewrite unchanged.
  EXPECT_EQ(entryText(path(), "branding.txt"), "BookID=demo\r\n");

  // Raw file bytes are compared so Close is shown to leave the whole archive untouched, not only
  // the site list.
  const std::string saved = readFile(path());
  Tsiteurlfrm dialog(path(), {});
  QSignalSpy rejected(&dialog, &QDialog::rejected);
  edit(dialog, "url4")->setText(QStringLiteral("http://127.0.0.1/four"));
  // SpeedButton1 is Close: it rejects the dialog without saving the edited url4.
  click(dialog, "SpeedButton1");
  EXPECT_EQ(rejected.count(), 1);
  EXPECT_EQ(readFile(path()), saved);
}

// A value the site list can't keep is refused with a message naming its field; nothing is
// written and the dialog stays open.
TEST_F(SiteLinksDialog, ValuesThatCannotBeStoredAreRefused) {
  // Characters outside the code page and line breaks are refused in either kind of field; each
  // message starts with the field's label and number, and for url7 and url2 only that start is
  // matched.
  struct Case {
    const char* field;
    QString value;
    const char* message;
  } cases[] = {
      {"tt4", QStringLiteral("Check \u2713"),
       "ToolTip Text 4 holds the character \"\u2713\", which the site list can't store."},
      {"url7", QStringLiteral("http://\u65e5\u672c.example/"),
       "Link Address 7 holds the character \"\u65e5\""},
      {"url2", QStringLiteral("http://a.example/\nSite3url=http://b.example/"),
       "Link Address 2 holds a line break"},
  };
  // The archive bytes before any attempt; every refused case must leave them equal.
  const std::string original = readFile(path());
  for (const auto& c : cases) {
    // A new dialog for each case, so an earlier refused edit does not carry over.
    Tsiteurlfrm dialog(path(), {});
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    edit(dialog, c.field)->setText(c.value);
    // Collects the modal message that Apply shows; exactly one is expected for each case.
    ModalWatcher watcher;
    dialog.SpeedButton2Click();
    ASSERT_EQ(watcher.seen.size(), 1u) << c.field;
    EXPECT_TRUE(watcher.seen[0].text.startsWith(QString::fromUtf8(c.message)))
        << watcher.seen[0].text.toStdString();
    EXPECT_EQ(accepted.count(), 0) << c.field;
    EXPECT_EQ(readFile(path()), original) << c.field;
  }
  // A character of the code page beyond ASCII is stored as it is.
  Tsiteurlfrm dialog(path(), {});
  // Both characters are in the code page, so they are stored as single bytes, which the check
  // below matches.
  edit(dialog, "tt3")->setText(QStringLiteral("Caf\u00e9 \u20ac"));
  dialog.SpeedButton2Click();
  EXPECT_NE(entryText(path(), "siteinfo.txt").find("Site3text=Caf\xe9 \x80\r\n"),
            std::string::npos);
}

TEST_F(SiteLinksDialog, ReadOnlyArchiveShowsTheStoresErrorAndStaysOpen) {
  // While this second store holds the archive open for writing, the dialog can read the archive
  // but not write it.
  archive::ArchiveStore holder;  // has the archive open for writing
  holder.FileName = path();
  holder.OpenStore();
  ErrorCapture errors;
  Tsiteurlfrm dialog(path(), {});
  // Reading still works, so opening raises no error.
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_EQ(edit(dialog, "tt1")->text(), QStringLiteral("Alpha"));
  QSignalSpy accepted(&dialog, &QDialog::accepted);
  dialog.SpeedButton2Click();
  ASSERT_EQ(errors.messages.size(), 1u);
  // The store's native error text is shown; the code is matched as it is printed.
  EXPECT_NE(errors.messages[0].find("Native error: 00032"), std::string::npos)
      << errors.messages[0];
  EXPECT_EQ(accepted.count(), 0);
  holder.CloseStore();
  // Once the holder closes, siteinfo.txt is still the fixture's text, spelling and order included.
  EXPECT_EQ(entryText(path(), "siteinfo.txt"), kSiteInfo);
}

namespace {

class SiteLinksButton : public ::testing::Test {
 protected:
  SiteLinksButton() {
    // The branding enables the site links button and carries the same site list.
    copy.brand(
        {{"branding.txt", "BookID=links\r\nEnableURLChange=YES\r\n"}, {"siteinfo.txt", kSiteInfo}});
  }
  BrandedCopy copy;
};

}  // namespace

TEST_F(SiteLinksButton, OnlyWhenTheSettingsAllowIt) {
  // The button shows only when the value is exactly YES: the key's letter case does not matter,
  // the value's does, and a missing key hides it.
  struct Case {
    const char* line;
    bool visible;
  } cases[] = {{"EnableURLChange=YES\r\n", true},
               {"enableurlchange=YES\r\n", true},
               {"EnableURLChange=yes\r\n", false},
               {"EnableURLChange=NO\r\n", false},
               {"", false}};
  for (const auto& c : cases) {
    BrandedCopy other;
    other.brand({{"branding.txt", std::string("BookID=vis\r\n") + c.line}, {"siteinfo.txt", ""}});
    // A fresh main window for each case, so each one reads its own branding.
    shell::TForm1 form(other.environment());
    auto* button = form.findChild<QToolButton*>(QStringLiteral("btnurl"));
    ASSERT_TRUE(button);
    EXPECT_EQ(!button->isHidden(), c.visible) << c.line;
  }
}

// After Apply the buttons follow at once: new tooltips, and a changed address (letter case
// counts) marked to load anew; an unchanged one keeps its page.
TEST_F(SiteLinksButton, ApplyReloadsTheSiteList) {
  shell::TForm1 form(copy.environment());
  // Marking every site loaded lets the test see which one Apply resets.
  for (auto& slot : form.branding().sites) slot.Loaded = true;
  ModalWatcher watcher([](QWidget* modal) {
    auto* dialog = qobject_cast<Tsiteurlfrm*>(modal);
    if (!dialog) return true;
    // Only the letter case of the address changes, which still counts as a new address.
    edit(*dialog, "url2")->setText(QStringLiteral("http://127.0.0.1/TWO"));
    edit(*dialog, "tt2")->setText(QStringLiteral("Gamma"));
    // Clearing site 1's name empties its tooltip, while its unchanged address keeps it Loaded.
    edit(*dialog, "tt1")->clear();
    click(*dialog, "SpeedButton2");
    return true;
  });
  form.btnurlClick();
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].title, QStringLiteral("Site Links"));
  EXPECT_EQ(form.siteButton(1)->toolTip(), QString());
  EXPECT_EQ(form.siteButton(2)->toolTip(),
            QStringLiteral("Click to Connect to Gamma site and browse/use the site"));
  EXPECT_EQ(form.branding().site(2).SiteUrl, "http://127.0.0.1/TWO");
  EXPECT_FALSE(form.branding().site(2).Loaded);
  EXPECT_TRUE(form.branding().site(1).Loaded);
  EXPECT_EQ(form.branding().site(1).SiteUrl, " http://127.0.0.1/one ");
}

// Close writes nothing, and the site list is still read anew.
TEST_F(SiteLinksButton, CloseStillReloadsTheSiteList) {
  shell::TForm1 form(copy.environment());
  // Raw bytes, so any write by Close would show.
  const std::string saved = readFile(form.settingsArchivePath());
  // A stale tooltip, replaced only if Close still reloads the list from the archive.
  form.siteButton(1)->setToolTip(QStringLiteral("stale"));
  ModalWatcher watcher([](QWidget* modal) {
    if (auto* dialog = qobject_cast<Tsiteurlfrm*>(modal)) {
      edit(*dialog, "tt1")->setText(QStringLiteral("Changed"));
      click(*dialog, "SpeedButton1");
    }
    return true;
  });
  form.btnurlClick();
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(readFile(form.settingsArchivePath()), saved);
  EXPECT_EQ(form.siteButton(1)->toolTip(),
            QStringLiteral("Click to Connect to Alpha site and browse/use the site"));
}

// Without siteinfo.txt the dialog reports the store's error and opens empty; the reload
// after it raises the same error.
TEST_F(SiteLinksButton, MissingSiteList) {
  shell::TForm1 form(copy.environment());
  // The archive is replaced by one without siteinfo.txt after the window has read its settings.
  std::filesystem::remove(form.settingsArchivePath());
  writeSettingsArchive(form.settingsArchivePath(), {{"branding.txt", "BookID=links\r\n"}});
  ErrorCapture errors;
  bool empty = false;
  ModalWatcher watcher([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<Tsiteurlfrm*>(modal)) {
      // empty becomes true only once the dialog appears, so a dialog that never opens leaves it
      // false.
      empty = true;
      for (QLineEdit* e : dialog->findChildren<QLineEdit*>()) empty = empty && e->text().isEmpty();
    }
    return true;
  });
  // The dialog reports the missing entry through the error capture; the reload that follows throws
  // ArchiveError out of btnurlClick.
  try {
    form.btnurlClick();
    ADD_FAILURE() << "the reload raised no error";
  } catch (const archive::ArchiveError& e) {
    EXPECT_EQ(e.code(), archive::kErrorNotFound);
  }
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_TRUE(empty);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("siteinfo.txt"), std::string::npos) << errors.messages[0];
  // The store's error code as printed in the message.
  EXPECT_NE(errors.messages[0].find("00015"), std::string::npos) << errors.messages[0];
}
