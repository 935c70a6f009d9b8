// The login vault's windows with real widgets: the master password dialog, the login window
// opened from the lock button, and the "U" and "P" copy buttons, driven by the vault buttons
// on bare widgets.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <functional>
#include <map>

#include "support/branded_copy.h"
#include "vault/vault_error.h"
#include "vault/vault_messages.h"
#include "vault/windows/login_window.h"
#include "vault/windows/master_password_dialog.h"
#include "vault/windows/secret_clipboard.h"
#include "vault/windows/vault_buttons.h"
#include "vault_test_util.h"

// Failures print the text, not its UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

using namespace vantor;
using namespace vantor::test;
using vault::Tloginpwfrm;
using vault::Tmasterfrm;
using vault::VaultSession;

namespace {

constexpr vault::KdfLimits kFastKdf{1, 8192};  // the limits are not what is tested here

// A vault message as its box shows it.
QString shown(const char* message) {
  return QString::fromLatin1(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Answers the modal windows that come up while it lives: information boxes are recorded and
// confirmed with OK, questions are recorded ("question: " and the text) and answered with
// `questionAnswer` (any other box is recorded as unexpected); the master password dialog
// goes to `onMasterDialog`, or is closed when there is none.
class ModalAnswerer {
 public:
  ModalAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  std::vector<QString> messages;
  std::function<void(Tmasterfrm&)> onMasterDialog;
  QMessageBox::StandardButton questionAnswer = QMessageBox::No;

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal);
        box && box->icon() == QMessageBox::Question && box->button(questionAnswer)) {
      messages.push_back(QStringLiteral("question: ") + box->text());
      box->button(questionAnswer)->click();
    } else if (box) {
      const bool plain =
          box->icon() == QMessageBox::Information && box->standardButtons() == QMessageBox::Ok;
      messages.push_back(plain ? box->text() : QStringLiteral("unexpected box: ") + box->text());
      box->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<Tmasterfrm*>(modal); dialog && dialog != handled_) {
      handled_ = dialog;
      if (onMasterDialog)
        onMasterDialog(*dialog);
      else
        dialog->reject();
    }
  }
  QTimer timer_;
  QPointer<Tmasterfrm> handled_;
};

// Which of Create, Change and Check the dialog offers: "create", "change", "check".
std::string offered(const Tmasterfrm& d) {
  const std::pair<QPushButton*, const char*> actions[] = {
      {d.btncreate, "create"}, {d.btnchange, "change"}, {d.btncheck, "check"}};
  std::string s;
  for (const auto& [button, name] : actions)
    if (button->isEnabled()) s += (s.empty() ? "" : "+") + std::string(name);
  return s;
}

// A master dialog answer: types `password` and clicks `button` once the handler returns.
std::function<void(Tmasterfrm&)> answerWith(QString password, QPushButton* Tmasterfrm::*button,
                                            std::string* offeredSeen = nullptr) {
  return [=](Tmasterfrm& d) {
    if (offeredSeen) *offeredSeen = offered(d);
    d.edpw->setText(password);
    QTimer::singleShot(0, d.*button, &QPushButton::click);
  };
}

std::vector<QWidget*> recordControls(const Tloginpwfrm& w) {
  return {w.edid, w.edpw, w.memonotes, w.btnid, w.btnpw, w.btnapply};
}

// "all" when the six record controls are enabled, "none" when disabled, else "mixed".
std::string recordState(const Tloginpwfrm& w) {
  int enabled = 0;
  for (QWidget* c : recordControls(w)) enabled += c->isEnabled() ? 1 : 0;
  return enabled == 6 ? "all" : enabled == 0 ? "none" : "mixed";
}

void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString clipboardText() { return QGuiApplication::clipboard()->text(); }
QByteArray clipboardHint() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? data->data(QString::fromLatin1(vault::kPasswordManagerHintType)) : QByteArray();
}

// The vault buttons on bare widgets, built as the main window builds them: a window with its
// pages (ten site pages, the free-software and video pages, the start-button and decoy
// pages) and the lock button; the vault of BookID "test" locked, as after start-up.
struct VaultOnBareWidgets {
  explicit VaultOnBareWidgets(std::map<int, std::string> notes = {}) : pwNotes(std::move(notes)) {
    pages = new QStackedWidget(&window);
    for (QWidget*& page : s) page = addPage();
    pf = addPage();
    pc = addPage();
    pstartbutton = addPage();
    phidden = addPage();
    btnpassword = new QToolButton(&window);
    buttons = std::make_unique<vault::VaultButtons>(
        vault::VaultButtonsControls{&window, pages, btnpassword},
        vault::VaultButtonsContext{dir.path(), bookId, [this] { return pageIndex(); },
                                   [this](int site) { return pwNotes[site]; }});
    buttons->lockVault();
    buttons->vaultSession()->kdfLimits = kFastKdf;
  }
  ~VaultOnBareWidgets() {
    buttons.reset();
    settle();
  }
  QWidget* addPage() {
    auto* page = new QWidget(pages);
    pages->addWidget(page);
    return page;
  }
  // As the site pages count them: 0 .. 9 for the sites, 20 and 21 for the free-software and
  // video pages, -1 for any other.
  int pageIndex() const {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (pages->currentWidget() == s[i]) return static_cast<int>(i);
    if (pages->currentWidget() == pf) return 20;
    if (pages->currentWidget() == pc) return 21;
    return -1;
  }
  void showPage(QWidget* page) { pages->setCurrentWidget(page); }
  // What a site button does besides bringing its page forward: the open login window
  // follows.
  void clickSite(int n) {
    showPage(s[static_cast<std::size_t>(n - 1)]);
    if (buttons->loginpwfrm()) buttons->loginpwfrm()->FormInit();
    settle();
  }
  std::string vaultPath() const { return dir.file("pwsafetest.zip"); }

  TempDir dir;
  const std::string bookId = "test";
  std::map<int, std::string> pwNotes;  // the login note default of each site, ANSI bytes
  ErrorCapture errors;
  QWidget window;
  QStackedWidget* pages = nullptr;
  std::array<QWidget*, 10> s{};
  QWidget *pf = nullptr, *pc = nullptr, *pstartbutton = nullptr, *phidden = nullptr;
  QToolButton* btnpassword = nullptr;
  std::unique_ptr<vault::VaultButtons> buttons;
};

}  // namespace

// What the dialog offers when it opens, for each state of the vault file and of the run.
TEST(MasterPasswordDialog, StartStates) {
  struct Case {
    const char* what;
    std::function<void(VaultSession&, const std::string& vaultPath)> arrange;
    std::string offered;
    QString edpw;
    bool unlockedAfter;
  };
  auto createIn = [](VaultSession& s) {
    ASSERT_EQ(s.createMaster("Secret"), vault::MasterOutcome::Accepted);
  };
  const Case cases[] = {
      {"first use, no vault file", [](VaultSession&, const std::string&) {}, "create", "", false},
      {"vault file gone during the run",
       [&](VaultSession& s, const std::string& path) {
         createIn(s);
         std::filesystem::remove(path);
       },
       "create", "", false},
      {"site entries but no master.pwd",
       [](VaultSession&, const std::string& path) {
         makeOldVault(path, {{"siteinfo1.id", "x"}});
       },
       "create", "", false},
      {"new run, master.pwd present",
       [&](VaultSession& s, const std::string&) {
         VaultSession earlier(s.programFolder());
         earlier.VaultFileName = s.VaultFileName;
         earlier.kdfLimits = kFastKdf;
         createIn(earlier);
       },
       "check", "", false},
      {"master password entered in this run",
       [&](VaultSession& s, const std::string&) { createIn(s); }, "change", "Secret", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    VaultSession session(dir.path());
    session.VaultFileName = "pwsafetest.zip";
    session.kdfLimits = kFastKdf;
    c.arrange(session, session.vaultPath());
    QWidget login;
    login.setGeometry(300, 40, 550, 124);
    Tmasterfrm dialog(session, &login);
    dialog.FormCreate();
    EXPECT_EQ(offered(dialog), c.offered) << c.what;
    EXPECT_TRUE(dialog.btnclose->isEnabled()) << c.what;
    EXPECT_EQ(dialog.edpw->text(), c.edpw) << c.what;
    EXPECT_EQ(dialog.edpw->echoMode(), QLineEdit::Password) << c.what;
    EXPECT_EQ(session.unlocked(), c.unlockedAfter) << c.what;
    EXPECT_FALSE(session.MasterAccepted) << c.what;
    // Directly below the login window, centred on it.
    EXPECT_EQ(dialog.pos(), QPoint(300 + (550 - 308) / 2, 40 + 124)) << c.what;
  }
}

TEST(MasterPasswordDialog, CreateCheckChangeAndClose) {
  TempDir dir;
  auto newRun = [&] {
    auto s = std::make_unique<VaultSession>(dir.path());
    s->VaultFileName = "pwsafetest.zip";
    s->kdfLimits = kFastKdf;
    return s;
  };
  auto firstRun = newRun();
  {
    Tmasterfrm dialog(*firstRun, nullptr);
    dialog.FormCreate();
    ModalAnswerer answers;
    dialog.btncreateClick();
    EXPECT_FALSE(fileExists(firstRun->vaultPath())) << "nothing written for an empty password";
    dialog.edpw->setText(QStringLiteral("Secret"));
    dialog.btncreateClick();
    EXPECT_EQ(answers.messages, (std::vector<QString>{shown(vault::messages::kEnterMasterPassword),
                                                      shown(vault::messages::kMasterCreated)}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(firstRun->MasterAccepted);
    const std::string stored = vaultEntries(firstRun->vaultPath()).at("master.pwd");
    EXPECT_EQ(stored.find("Secret"), std::string::npos) << "the master password is not stored";
  }
  // A new run: Check refuses near misses, as often as asked, and accepts the password itself.
  auto run = newRun();
  {
    Tmasterfrm dialog(*run, nullptr);
    dialog.FormCreate();
    ModalAnswerer answers;
    for (const char* wrong : {"secret", "Secret ", " Secret", "Secre"}) {
      dialog.edpw->setText(QString::fromLatin1(wrong));
      dialog.btncheckClick();
      EXPECT_EQ(dialog.edpw->text(), QString::fromLatin1(wrong)) << "the typed text stays";
      EXPECT_FALSE(run->unlocked()) << wrong;
    }
    EXPECT_EQ(answers.messages, std::vector<QString>(4, shown(vault::messages::kWrongPassword)));
    dialog.edpw->setText(QStringLiteral("Secret"));
    QTest::keyClick(dialog.edpw, Qt::Key_Return);  // Enter runs the action on offer
    EXPECT_EQ(answers.messages.size(), 4u) << "a successful Check shows no message";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(run->MasterAccepted);
    EXPECT_EQ(run->MasterPassword(), "Secret");
  }
  // Reopened in the same run: Close without acting accepts nothing; Change re-seals.
  {
    Tmasterfrm dialog(*run, nullptr);
    dialog.FormCreate();
    dialog.btncloseClick();
    EXPECT_FALSE(run->MasterAccepted);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  {
    Tmasterfrm dialog(*run, nullptr);
    dialog.FormCreate();
    ModalAnswerer answers;
    dialog.edpw->setText(QStringLiteral("New"));
    dialog.btnchangeClick();
    EXPECT_EQ(answers.messages, std::vector<QString>{shown(vault::messages::kPasswordChanged)});
    EXPECT_TRUE(run->MasterAccepted);
  }
  auto later = newRun();
  EXPECT_EQ(later->checkMaster("Secret"), vault::MasterOutcome::WrongPassword);
  EXPECT_EQ(later->checkMaster("New"), vault::MasterOutcome::Accepted);
}

TEST(LoginWindow, OpensLockedUnlocksAppliesAndFollowsTheSite) {
  VaultOnBareWidgets c({{3, "Remember the PIN\r\nAsk Bob for the rest"}});
  vault::VaultButtons& buttons = *c.buttons;
  c.clickSite(3);

  buttons.openLoginWindow();
  QPointer<Tloginpwfrm> w = buttons.loginpwfrm();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Login Info and Notes for Website 3"));
  EXPECT_EQ(recordState(*w), "none") << "locked";
  EXPECT_TRUE(w->btnmaster->isEnabled() && w->btnclose->isEnabled());
  buttons.openLoginWindow();
  EXPECT_EQ(buttons.loginpwfrm(), w.data()) << "a second click brings the same window forward";
  EXPECT_EQ(c.window.findChildren<Tloginpwfrm*>().size(), 1);

  // First use: the master password dialog offers Create; afterwards the window is unlocked
  // and shows the site's empty record with its login note default on two lines.
  {
    ModalAnswerer answers;
    std::string offeredSeen;
    answers.onMasterDialog =
        answerWith(QStringLiteral("Secret"), &Tmasterfrm::btncreate, &offeredSeen);
    w->btnmasterClick();
    EXPECT_EQ(offeredSeen, "create");
    EXPECT_EQ(answers.messages, std::vector<QString>{shown(vault::messages::kMasterCreated)});
  }
  EXPECT_EQ(buttons.masterfrm(), nullptr);
  EXPECT_EQ(recordState(*w), "all");
  EXPECT_EQ(w->edid->text(), QString());
  EXPECT_EQ(w->edpw->text(), QString());
  EXPECT_EQ(w->memonotes->toPlainText(), QStringLiteral("Remember the PIN\nAsk Bob for the rest"));

  // The user ID and password take 80 characters; the password is masked until shown.
  QTest::keyClicks(w->edid, QString(81, QLatin1Char('a')));
  EXPECT_EQ(w->edid->text().size(), 80);
  EXPECT_EQ(w->edpw->maxLength(), 80);
  EXPECT_EQ(w->edpw->echoMode(), QLineEdit::Password);
  w->actshowpw->trigger();
  EXPECT_EQ(w->edpw->echoMode(), QLineEdit::Normal);
  w->actshowpw->trigger();
  EXPECT_EQ(w->edpw->echoMode(), QLineEdit::Password);

  // Apply with an empty password and the notes left at their default stores all three.
  w->edid->setText(QStringLiteral("alice"));
  {
    ModalAnswerer answers;
    w->btnapplyClick();
    EXPECT_EQ(answers.messages, std::vector<QString>{shown(vault::messages::kLoginUpdated)});
  }
  const auto entries = vaultEntries(c.vaultPath());
  ASSERT_TRUE(entries.count("siteinfo3.id") && entries.count("siteinfo3.pw") &&
              entries.count("siteinfo3.note"));
  EXPECT_EQ(entries.at("siteinfo3.id").find("alice"), std::string::npos) << "stored sealed";
  const vault::SiteRecord stored = buttons.vaultSession()->readSite(3);
  EXPECT_EQ(stored.id, "alice");
  EXPECT_EQ(stored.password, "");
  EXPECT_EQ(stored.note, "Remember the PIN\r\nAsk Bob for the rest");

  // Switching sites drops what was typed; the applied note no longer follows the settings.
  w->edid->setText(QStringLiteral("typed, not applied"));
  c.clickSite(1);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Login Info and Notes for Website 1"));
  EXPECT_EQ(w->edid->text(), QString());
  EXPECT_EQ(w->memonotes->toPlainText(), QString());
  c.pwNotes[3] = "Changed later";
  c.clickSite(3);
  EXPECT_EQ(w->edid->text(), QStringLiteral("alice"));
  EXPECT_EQ(w->memonotes->toPlainText(), QStringLiteral("Remember the PIN\nAsk Bob for the rest"));

  // A page that belongs to no site (start-button page, decoy page): nothing shown, nothing
  // applied; the window comes back to the site with its page.
  const auto recordsBefore = vaultRecords(c.vaultPath());
  for (QWidget* page : {c.pstartbutton, c.phidden}) {
    w->edid->setText(QStringLiteral("typed"));
    c.showPage(page);
    settle();
    EXPECT_EQ(w->windowTitle(), Tloginpwfrm::noSiteCaption());
    EXPECT_EQ(w->edid->text(), QString());
    EXPECT_EQ(recordState(*w), "none");
    ModalAnswerer answers;
    w->btnapplyClick();
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(vaultRecords(c.vaultPath()), recordsBefore);
    c.showPage(c.s[2]);
    settle();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Login Info and Notes for Website 3"));
    EXPECT_EQ(w->edid->text(), QStringLiteral("alice"));
  }

  // Close drops the edits and ends the window; reopening in the same run shows the stored
  // record at once, without the master password dialog.
  w->edid->setText(QStringLiteral("edited"));
  w->btncloseClick();
  EXPECT_EQ(buttons.loginpwfrm(), nullptr);
  settle();
  EXPECT_TRUE(w.isNull()) << "a closed login window is destroyed";
  {
    ModalAnswerer answers;  // would close a master password dialog and show up empty-handed
    buttons.openLoginWindow();
    w = buttons.loginpwfrm();
    ASSERT_TRUE(w);
    EXPECT_EQ(recordState(*w), "all");
    EXPECT_EQ(w->edid->text(), QStringLiteral("alice"));
  }

  // Hiding the main window (to the tray) leaves the login window open.
  c.window.show();
  c.window.hide();
  EXPECT_TRUE(w && w->isVisible());
  EXPECT_EQ(buttons.loginpwfrm(), w.data());

  // The close sequence's step ends it too.
  buttons.closeVaultWindows();
  EXPECT_EQ(buttons.loginpwfrm(), nullptr);
  settle();
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(c.errors.messages.empty()) << c.errors.messages.front();
}

// A new run: the window opens locked and the dialog offers Check, which unlocks it.
TEST(LoginWindow, NewRunUnlocksWithCheck) {
  VaultOnBareWidgets c;
  vault::VaultButtons& buttons = *c.buttons;
  ASSERT_EQ(buttons.vaultSession()->createMaster("Secret"), vault::MasterOutcome::Accepted);
  buttons.vaultSession()->applySite(2, "bob", "pw2", "");
  buttons.lockVault();  // as the next start-up does
  c.clickSite(2);

  buttons.openLoginWindow();
  Tloginpwfrm* w = buttons.loginpwfrm();
  ASSERT_TRUE(w);
  EXPECT_EQ(recordState(*w), "none");
  EXPECT_EQ(w->edid->text(), QString());
  {
    ModalAnswerer answers;
    answers.onMasterDialog = [](Tmasterfrm& d) {
      EXPECT_EQ(offered(d), "check");
      QTimer::singleShot(0, d.btnclose, &QPushButton::click);
    };
    w->btnmasterClick();
    EXPECT_EQ(recordState(*w), "none") << "closing the dialog leaves the window locked";
    std::string offeredSeen;
    answers.onMasterDialog =
        answerWith(QStringLiteral("Secret"), &Tmasterfrm::btncheck, &offeredSeen);
    w->btnmasterClick();
    EXPECT_EQ(offeredSeen, "check");
    EXPECT_TRUE(answers.messages.empty());
  }
  EXPECT_EQ(recordState(*w), "all");
  EXPECT_EQ(w->edid->text(), QStringLiteral("bob"));
  EXPECT_EQ(w->edpw->text(), QStringLiteral("pw2"));
  EXPECT_TRUE(c.errors.messages.empty()) << c.errors.messages.front();
}

// A record sealed under another vault key (its master.pwd was deleted and a new one made):
// the window still opens, names the site and offers to clear the record; unless the user
// agrees, nothing can be applied over it. Once cleared, it is filled in anew.
TEST(LoginWindow, UnreadableRecordIsOfferedForClearing) {
  VaultOnBareWidgets c;
  vault::VaultButtons& buttons = *c.buttons;
  {
    VaultSession earlier(c.dir.path());
    earlier.VaultFileName = "pwsafetest.zip";
    earlier.kdfLimits = kFastKdf;
    ASSERT_EQ(earlier.createMaster("First"), vault::MasterOutcome::Accepted);
    earlier.applySite(3, "carol", "pw3", "");
  }
  ASSERT_EQ(runCommand("zip -q -d " + shellQuote(c.vaultPath()) + " master.pwd").exitCode, 0);
  ASSERT_EQ(buttons.vaultSession()->createMaster("Second"), vault::MasterOutcome::Accepted);
  const auto recordsBefore = vaultRecords(c.vaultPath());

  ModalAnswerer answers;
  c.clickSite(3);
  buttons.openLoginWindow();
  Tloginpwfrm* w = buttons.loginpwfrm();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(answers.messages.size(), 1u);
  const QString question = answers.messages.front();
  EXPECT_TRUE(
      question.startsWith(QStringLiteral("question: The user ID, password and notes of "
                                         "website 3 cannot be opened")))
      << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("Clear the login record of website 3")))
      << question.toStdString();
  EXPECT_EQ(w->edid->text(), QString());
  EXPECT_EQ(recordState(*w), "none") << "No leaves the record locked";
  w->btnapplyClick();
  EXPECT_EQ(vaultRecords(c.vaultPath()), recordsBefore);

  c.clickSite(1);  // other sites work as before
  EXPECT_EQ(recordState(*w), "all");

  answers.messages.clear();
  answers.questionAnswer = QMessageBox::Yes;
  c.clickSite(3);
  ASSERT_EQ(answers.messages.size(), 1u);
  EXPECT_EQ(recordState(*w), "all");
  EXPECT_EQ(w->edid->text(), QString());
  EXPECT_EQ(w->edpw->text(), QString());
  EXPECT_EQ(buttons.vaultSession()->readSite(3).id, "");
  w->edid->setText(QStringLiteral("carol"));
  w->btnapplyClick();
  EXPECT_EQ(buttons.vaultSession()->readSite(3).id, "carol");
  EXPECT_EQ(vaultRecords(c.vaultPath()).at("master.pwd"), recordsBefore.at("master.pwd"))
      << "only the site's own entries are rewritten";
  EXPECT_TRUE(c.errors.messages.empty()) << c.errors.messages.front();
}

TEST(CopyButtons, MessagesAndClipboard) {
  VaultOnBareWidgets c;
  vault::VaultButtons& buttons = *c.buttons;
  ASSERT_EQ(buttons.vaultSession()->createMaster("Secret"), vault::MasterOutcome::Accepted);
  buttons.vaultSession()->applySite(2, "bob", "",
                                    "");  // a password applied empty counts as none
  buttons.lockVault();
  c.clickSite(2);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));

  ModalAnswerer answers;
  buttons.copyUserPass(0);
  EXPECT_EQ(answers.messages, std::vector<QString>{shown(vault::messages::kCopyNeedsMaster)});
  EXPECT_EQ(clipboardText(), QStringLiteral("before"));
  ASSERT_EQ(buttons.vaultSession()->checkMaster("Secret"), vault::MasterOutcome::Accepted);

  struct Case {
    const char* what;
    QWidget* page;
    int tag;
    QString clipboard;    // what the clipboard holds afterwards
    const char* message;  // nullptr: copied, no message
  };
  const Case cases[] = {
      {"U on site 2", c.s[1], 0, QStringLiteral("bob"), nullptr},
      {"P on site 2, password empty", c.s[1], 1, QStringLiteral("bob"),
       vault::messages::kNoPassword},
      {"U on site 5, nothing stored", c.s[4], 0, QStringLiteral("bob"), vault::messages::kNoUserId},
      {"U on the free-software page", c.pf, 0, QStringLiteral("bob"), vault::messages::kNoUserId},
      {"P on the video page", c.pc, 1, QStringLiteral("bob"), vault::messages::kNoPassword},
      {"U on the start-button page", c.pstartbutton, 0, QStringLiteral("bob"),
       vault::messages::kNoUserId},
      {"P on the decoy page", c.phidden, 1, QStringLiteral("bob"), vault::messages::kNoPassword},
  };
  for (const Case& k : cases) {
    answers.messages.clear();
    c.showPage(k.page);
    buttons.copyUserPass(k.tag);
    EXPECT_EQ(clipboardText(), k.clipboard) << k.what;
    EXPECT_EQ(answers.messages,
              k.message ? std::vector<QString>{shown(k.message)} : std::vector<QString>{})
        << k.what;
  }
  c.showPage(c.s[1]);
  buttons.copyUserPass(0);
  EXPECT_EQ(clipboardHint(), QByteArray("secret")) << "marked as a secret for clipboard managers";

  // What is typed in the login window but not applied is not what "U" copies; the window's
  // own Clipboard buttons copy the field as it stands, the same way.
  c.clickSite(2);
  buttons.openLoginWindow();
  Tloginpwfrm* w = buttons.loginpwfrm();
  ASSERT_TRUE(w);
  w->edid->setText(QStringLiteral("typed-id"));
  QGuiApplication::clipboard()->setText(QStringLiteral("other"));
  buttons.copyUserPass(0);
  EXPECT_EQ(clipboardText(), QStringLiteral("bob"));
  w->btnidClick();
  EXPECT_EQ(clipboardText(), QStringLiteral("typed-id"));
  EXPECT_EQ(clipboardHint(), QByteArray("secret"));
  w->btnpwClick();  // an empty field leaves the clipboard as it is
  EXPECT_EQ(clipboardText(), QStringLiteral("typed-id"));
  EXPECT_TRUE(c.errors.messages.empty()) << c.errors.messages.front();
}

// A copied password leaves the clipboard once its time is up, unless something else was
// copied over it; a copied user ID stays.
TEST(CopyButtons, PasswordLeavesTheClipboardAfterItsTime) {
  EXPECT_EQ(vault::kPasswordClipboardTime, std::chrono::seconds(30));
  vault::passwordClipboardTime() = std::chrono::milliseconds(200);
  VaultOnBareWidgets c;
  vault::VaultButtons& buttons = *c.buttons;
  ASSERT_EQ(buttons.vaultSession()->createMaster("Secret"), vault::MasterOutcome::Accepted);
  buttons.vaultSession()->applySite(2, "stored-id", "stored-pw", "");
  c.clickSite(2);
  buttons.openLoginWindow();
  Tloginpwfrm* w = buttons.loginpwfrm();
  ASSERT_TRUE(w);
  w->edid->setText(QStringLiteral("bob"));
  w->edpw->setText(QStringLiteral("pw2"));

  struct Case {
    const char* what;
    std::function<void()> copy;
    const char* copiedOver;  // copied by the user afterwards, or nullptr
    QString after;           // the clipboard once the time is up
  } cases[] = {
      {"password", [&] { w->btnpwClick(); }, nullptr, QString()},
      {"user ID", [&] { w->btnidClick(); }, nullptr, QStringLiteral("bob")},
      {"password, then other text", [&] { w->btnpwClick(); }, "other", QStringLiteral("other")},
      {"\"P\"", [&] { buttons.copyUserPass(1); }, nullptr, QString()},
      {"\"U\"", [&] { buttons.copyUserPass(0); }, nullptr, QStringLiteral("stored-id")},
  };
  for (const Case& k : cases) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    k.copy();
    EXPECT_NE(clipboardText(), QStringLiteral("before")) << k.what;
    if (k.copiedOver) QGuiApplication::clipboard()->setText(QString::fromLatin1(k.copiedOver));
    QTest::qWait(500);
    EXPECT_EQ(clipboardText(), k.after) << k.what;
  }
  vault::passwordClipboardTime() = vault::kPasswordClipboardTime;
}
