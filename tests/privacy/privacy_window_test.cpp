// The startup password dialog and loop, and the panic button, with real widgets: of a main
// window built from a branded test copy where the rest of the window takes part, else the
// panic guard on bare widgets. No site has an address, so no web engine starts.

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "browsing/windows/browser_profile.h"
#include "browsing/windows/site_pages.h"
#include "modal_answers.h"
#include "platform/codepage.h"
#include "privacy/panic_password.h"
#include "privacy/startup_password.h"
#include "privacy/windows/new_panic_password.h"
#include "privacy/windows/panic_guard.h"
#include "privacy/windows/startup_password_dialog.h"
#include "shell/windows/main_window.h"
#include "support/branded_copy.h"

using namespace vantor;
using namespace vantor::test;

namespace {

const char kStartupDialog[] = "vantor::privacy::Tstartpwfrm";

// A copy with ten sites and no addresses; `branding` is added to branding.txt.
std::unique_ptr<shell::TForm1> makeForm(BrandedCopy& copy, const std::string& branding = "") {
  copy.brand({{"branding.txt", "BookID=privacy\r\n" + branding},
              {"siteinfo.txt", "Site1text=One\r\nSite2text=Two\r\n"}});
  return std::make_unique<shell::TForm1>(copy.environment());
}

// Closes the window the way the window manager would.
bool closeWindow(QWidget* modal) {
  QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
  return true;
}

}  // namespace

TEST(StartupPasswordDialog, DialogLooksAndBehavesAsDesigned) {
  privacy::Tstartpwfrm dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Startup Password Required"));
  EXPECT_EQ(dialog.size(), QSize(240, 91));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(dialog.pos(), QPoint(privacy::dialogOrigin(area.left(), area.width(), 240),
                                 privacy::dialogOrigin(area.top(), area.height(), 91)));
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Please type below the startup password:"));
  EXPECT_EQ(dialog.edpw->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(dialog.edpw->text().isEmpty());
  EXPECT_EQ(dialog.SpeedButton1->text(), QStringLiteral("OK"));
  EXPECT_EQ(dialog.SpeedButton2->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(dialog.SpeedButton1->geometry(), QRect(175, 58, 55, 25));
  EXPECT_EQ(dialog.SpeedButton2->geometry(), QRect(114, 58, 55, 25));
  for (QToolButton* b : {dialog.SpeedButton1, dialog.SpeedButton2})
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);

  // Escape doesn't refuse (that would end the program); Enter is OK, as from the keyboard
  // the buttons can't be reached.
  dialog.show();
  dialog.edpw->setText(QStringLiteral("typed"));
  QTest::keyClick(dialog.edpw, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.StartupAccepted);
  QTest::keyClick(dialog.edpw, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.StartupAccepted);
  // OK with an entry closes it, accepted.
  privacy::Tstartpwfrm clicked;
  clicked.show();
  clicked.edpw->setText(QStringLiteral("typed"));
  clicked.SpeedButton1->click();
  EXPECT_FALSE(clicked.isVisible());
  EXPECT_TRUE(clicked.StartupAccepted);
}

TEST(StartupPasswordDialog, NoSettingNoDialog) {
  for (const char* branding : {"", "StartUpPassword=\r\n"}) {
    BrandedCopy copy;
    auto form = makeForm(copy, branding);
    ModalAnswers answers;
    EXPECT_TRUE(form->StartupAccepted());
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_FALSE(form->StartupRefused());
  }
}

// Each wrong entry brings a new, empty dialog and no message; blanks and letter case count.
TEST(StartupPasswordDialog, WrongEntriesBringAFreshDialogUntilTheRightOne) {
  BrandedCopy copy;
  auto form = makeForm(copy);
  const std::string hashed = privacy::hashStartupPassword(" Open Sesame ");
  for (const std::string& setting : {std::string(" Open Sesame "), hashed}) {
    SCOPED_TRACE(setting);
    form->branding().StartUpPassword = setting;
    ModalAnswers answers;
    for (const char* wrong : {"Open Sesame", " open sesame ", " Open Sesame", " Open  Sesame "})
      answers.then(ModalAnswers::typeAndClick(QString::fromLatin1(wrong), "SpeedButton1"));
    answers.then(ModalAnswers::typeAndClick(QStringLiteral(" Open Sesame "), "SpeedButton1"));
    EXPECT_TRUE(form->StartupAccepted());
    EXPECT_FALSE(form->StartupRefused());
    ASSERT_EQ(answers.seen.size(), 5u);
    for (const auto& seen : answers.seen) {
      EXPECT_EQ(seen.className, QString::fromLatin1(kStartupDialog));
      EXPECT_EQ(seen.title, QStringLiteral("Startup Password Required"));
      EXPECT_TRUE(seen.field.isEmpty()) << "a fresh dialog each time";
    }
    EXPECT_EQ(answers.unanswered, 0);
  }
}

TEST(StartupPasswordDialog, EmptyEntryIsRefusedAndCancelEndsTheStart) {
  BrandedCopy copy;
  auto form = makeForm(copy);
  form->branding().StartUpPassword = "secret";
  ModalAnswers answers;
  answers.then(ModalAnswers::click("SpeedButton1"))
      .then(ModalAnswers::messageButton(QMessageBox::Ok))
      .then(ModalAnswers::typeAndClick(QStringLiteral("wrong"), "SpeedButton1"))
      .then(ModalAnswers::typeAndClick(QStringLiteral("secret"),
                                       "SpeedButton2"));  // typed, then Cancel
  EXPECT_FALSE(form->StartupAccepted());
  EXPECT_TRUE(form->StartupRefused());
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(answers.seen.size(), 4u);
  EXPECT_EQ(answers.seen[1].className, QStringLiteral("QMessageBox"));
  EXPECT_EQ(answers.seen[1].text, QStringLiteral("Please enter a password!"));
  EXPECT_EQ(answers.seen[2].className, QString::fromLatin1(kStartupDialog))
      << "the same dialog stays";
  EXPECT_EQ(answers.seen[3].className, QString::fromLatin1(kStartupDialog));
  EXPECT_EQ(answers.unanswered, 0);
}

TEST(StartupPasswordDialog, ClosingTheDialogIsCancel) {
  BrandedCopy copy;
  auto form = makeForm(copy);
  form->branding().StartUpPassword = "secret";
  ModalAnswers answers;
  answers.then(closeWindow);
  EXPECT_FALSE(form->StartupAccepted());
  EXPECT_TRUE(form->StartupRefused());
  // A refused start asks no cleanup question when the window goes.
  form->branding().CleanCache = true;
  form->cleanupQuestion();
  EXPECT_EQ(answers.seen.size(), 1u);
  EXPECT_EQ(answers.unanswered, 0);
}

namespace {

struct HiddenForm {
  BrandedCopy copy;
  std::unique_ptr<shell::TForm1> form;
  QStackedWidget* pages() const { return form->pages; }
  QWidget* front() const { return form->pages->currentWidget(); }

  explicit HiddenForm(const std::string& panicFile = "") {
    if (!panicFile.empty()) writeFile(copy.folder() + "/hiddenpassword.pwd", panicFile);
    form = makeForm(copy);
    form->show();
  }
};

// The panic guard on bare widgets, built as the main window builds it: a window whose pages
// hold a start page (in front) and the decoy page, its picture of the decoy's size, and the
// panic password file `panicFile` in the program folder.
struct GuardOnBareWidgets {
  explicit GuardOnBareWidgets(const std::string& panicFile = "panic") {
    writeFile(dir.file("hiddenpassword.pwd"), panicFile);
    pages = new QStackedWidget(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    st = new QWidget(pages);
    phidden = new QWidget(pages);
    pages->addWidget(st);
    pages->addWidget(phidden);
    imghidden = new QLabel(phidden);
    imghidden->resize(765, 331);
    guard = std::make_unique<privacy::PanicGuard>(
        privacy::PanicGuardControls{pages, phidden, imghidden}, nullptr);
    guard->loadPassword(dir.path(), {});
    window.show();
  }
  QWidget* front() const { return pages->currentWidget(); }

  TempDir dir;
  QWidget window;
  QStackedWidget* pages = nullptr;
  QWidget *st = nullptr, *phidden = nullptr;
  QLabel* imghidden = nullptr;
  std::unique_ptr<privacy::PanicGuard> guard;
};

}  // namespace

TEST(PanicButton, HidesThePageInFrontUntilTheRightPassword) {
  HiddenForm h;
  shell::TForm1& form = *h.form;
  form.btnsitesclicked(form.siteButton(1));
  ASSERT_EQ(h.front(), form.s[0]);

  form.btnpanicClick();
  EXPECT_TRUE(form.panicGuard().PanicActive());
  EXPECT_EQ(h.front(), form.phidden);
  EXPECT_EQ(form.panicGuard().PanicSavedPage(), form.s[0]);
  EXPECT_EQ(form.imghidden->size(), QSize(765, 331));
  EXPECT_EQ(form.imghidden->pos(), QPoint((h.pages()->contentsRect().width() - 765) / 2, 4));

  // While hidden: site buttons do nothing, the navigation buttons find no browser.
  form.btnsitesclicked(form.siteButton(2));
  EXPECT_EQ(h.front(), form.phidden);
  EXPECT_EQ(form.sitePages().browserInFront(), nullptr);

  // An empty entry brings the box back; a wrong one warns and ends the try.
  ModalAnswers answers;
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  answers
      .then([&](QWidget* modal) {
        if (auto* box = qobject_cast<QInputDialog*>(modal)) echo = box->textEchoMode();
        return ModalAnswers::input(QString())(modal);
      })
      .then(ModalAnswers::input(QStringLiteral("Panic")))
      .then(ModalAnswers::messageButton(QMessageBox::Ok));
  form.btnpanicClick();
  ASSERT_EQ(answers.seen.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(answers.seen[i].className, QStringLiteral("QInputDialog"));
    EXPECT_EQ(answers.seen[i].title, QStringLiteral("Panic Button Password"));
    EXPECT_EQ(answers.seen[i].text, QStringLiteral("Please enter the panic button password"));
  }
  EXPECT_EQ(echo, QLineEdit::Password) << "what is typed is masked";
  EXPECT_EQ(answers.seen[2].text, QStringLiteral("Wrong Password!"));
  EXPECT_TRUE(form.panicGuard().PanicActive());
  EXPECT_EQ(h.front(), form.phidden);

  // Cancel leaves the decoy; the right password brings the saved page back.
  answers.then(ModalAnswers::cancelInput());
  form.btnpanicClick();
  EXPECT_EQ(h.front(), form.phidden);
  answers.then(ModalAnswers::input(QStringLiteral("panic")));
  form.btnpanicClick();
  EXPECT_FALSE(form.panicGuard().PanicActive());
  EXPECT_EQ(h.front(), form.s[0]);
  EXPECT_EQ(form.panicGuard().PanicSavedPage(), nullptr);
  EXPECT_EQ(answers.seen.size(), 5u);
  EXPECT_EQ(answers.unanswered, 0);
}

TEST(PanicButton, ComesBackToThePageSavedWhenHidingBegan) {
  HiddenForm h;
  shell::TForm1& form = *h.form;
  // From the start page.
  ASSERT_EQ(h.front(), form.st);
  form.btnpanicClick();
  EXPECT_EQ(h.front(), form.phidden);
  ModalAnswers answers;
  answers.then(ModalAnswers::input(QStringLiteral("panic")));
  form.btnpanicClick();
  EXPECT_EQ(h.front(), form.st);

  // The free-software and video buttons still switch; coming back gives the saved page.
  form.sitePages().FreePageLoaded = form.sitePages().VideoPageLoaded =
      true;  // their pages need no loading here
  form.btnsitesclicked(form.siteButton(2));
  form.btnpanicClick();
  form.btnfreeClick();
  EXPECT_EQ(h.front(), form.pf);
  form.btncameraClick();
  EXPECT_EQ(h.front(), form.pc);
  EXPECT_TRUE(form.panicGuard().PanicActive());
  answers.then(ModalAnswers::input(QStringLiteral("panic")));
  form.btnpanicClick();
  EXPECT_FALSE(form.panicGuard().PanicActive());
  EXPECT_EQ(h.front(), form.s[1]);
  EXPECT_EQ(answers.unanswered, 0);
}

// The picture is centred on its page; on a narrow window it is cut on both sides.
TEST(PanicButton, DecoyIsCentredEvenWhenWiderThanTheWindow) {
  GuardOnBareWidgets g;
  g.window.resize(600, 500);
  g.guard->press();
  const int width = g.pages->contentsRect().width();
  ASSERT_LT(width, 765);
  const int left = g.imghidden->x();
  EXPECT_EQ(left, (width - 765) / 2);
  EXPECT_LT(left, 0);
  EXPECT_LE(std::abs(-left - (765 + left - width)), 1) << "cut equally on both sides";
}

// Both kinds of password file: the hash the program writes, and clear text written by hand.
// A file with nothing but blanks gives a password nobody can type.
TEST(PanicButton, PasswordFileInEitherFormDecides) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<QString> wrong;
    QString right;  // empty: the decoy can't be left
  };
  std::string hashFile;
  {
    TempDir dir;
    privacy::PanicPassword::choose(" Hide Me").writeFile(dir.file("pwd"));
    hashFile = readFile(dir.file("pwd"));
  }
  const Case cases[] = {
      {"hash written by the program",
       hashFile,
       {QStringLiteral("Hide Me"), QStringLiteral(" hide me")},
       QStringLiteral(" Hide Me")},
      {"clear text edited by hand",
       "\r\n  Hide Me \r\n",
       {QStringLiteral(" Hide Me"), QStringLiteral("hide me")},
       QStringLiteral("Hide Me")},
      {"only blanks and line breaks",
       "  \r\n \t\r\n",
       {QStringLiteral(" "), QStringLiteral("x")},
       QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuardOnBareWidgets g(c.file);
    g.guard->press();
    ModalAnswers answers;
    for (const QString& wrong : c.wrong) {
      answers.then(ModalAnswers::input(wrong)).then(ModalAnswers::messageButton(QMessageBox::Ok));
      g.guard->press();
      EXPECT_TRUE(g.guard->PanicActive());
      EXPECT_EQ(answers.seen.back().text, QStringLiteral("Wrong Password!"));
    }
    if (!c.right.isEmpty()) {
      answers.then(ModalAnswers::input(c.right));
      g.guard->press();
      EXPECT_FALSE(g.guard->PanicActive());
      EXPECT_EQ(g.front(), g.st);
    } else {
      // The box never takes an empty value: it comes back until cancelled.
      answers.then(ModalAnswers::input(QString())).then(ModalAnswers::cancelInput());
      g.guard->press();
      EXPECT_TRUE(g.guard->PanicActive());
      EXPECT_EQ(g.front(), g.phidden);
    }
    EXPECT_EQ(answers.unanswered, 0);
  }
}

// The first run's panic password question, with the real dialogs: a character the ANSI code
// page lacks gets a clear message and the question again; the password is asked twice and
// must be typed the same; Cancel and an empty entry only bring the question back.
TEST(NewPanicPassword, AskedTwiceAndOnlyWithStorableCharacters) {
  ModalAnswers answers;
  const QString omega = QString::fromUtf8("\xCE\xA9");  // not in the ANSI code page
  answers.then(ModalAnswers::cancelInput())
      .then(ModalAnswers::input(QString()))
      .then(ModalAnswers::input(QStringLiteral("ab") + omega))
      .then(ModalAnswers::messageButton(QMessageBox::Ok))
      .then(ModalAnswers::input(QStringLiteral("first")))
      .then(ModalAnswers::input(QStringLiteral("frist")))
      .then(ModalAnswers::messageButton(QMessageBox::Ok))
      .then(ModalAnswers::input(QStringLiteral(" Caf\u00e9 ")))
      .then(ModalAnswers::cancelInput())
      .then(ModalAnswers::input(QStringLiteral(" Caf\u00e9 ")))
      .then(ModalAnswers::input(QStringLiteral(" Caf\u00e9 ")));
  const std::string chosen =
      privacy::askNewPanicPassword(privacy::NewPanicPasswordQuestions::dialogs());
  EXPECT_EQ(chosen, " Caf\xE9 ") << "ANSI bytes, untrimmed";
  EXPECT_EQ(answers.unanswered, 0);

  const QString ask = QString::fromLatin1(privacy::kNewPanicPasswordPrompt);
  const QString again = QString::fromLatin1(privacy::kRepeatPanicPasswordPrompt);
  const std::vector<QString> expected = {
      ask,
      ask,
      ask,
      QStringLiteral("The password may only use characters of the %1 code page, and \"%2\" is "
                     "not one of them. Please choose another password.")
          .arg(QString::fromLatin1(vantor::platform::ansiCodepage()), omega),
      ask,
      again,
      QStringLiteral(
          "The two passwords are not the same. Please enter the panic button password again."),
      ask,
      again,
      ask,
      again,
  };
  ASSERT_EQ(answers.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(answers.seen[i].text, expected[i]) << i;
    EXPECT_EQ(answers.seen[i].title, QStringLiteral("Panic Button Password")) << i;
  }
  EXPECT_EQ(answers.seen[0].className, QStringLiteral("QInputDialog"));
  EXPECT_EQ(answers.seen[3].className, QStringLiteral("QMessageBox"));
}

// An error in an earlier step of start-up (here a background picture that does not decode)
// no longer skips the startup password: once the branding was read, the password is asked
// before the window can show, and Cancel still ends the start.
TEST(StartupPasswordDialog, AskedEvenAfterAnEarlierError) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "right password");
    BrandedCopy copy;
    copy.brand({{"branding.txt", "BookID=privacy\r\nStartUpPassword=s3cret\r\n"},
                {"siteinfo.txt", "Site1url=http://127.0.0.1/one\r\n"},
                {"softart.jpg", "not a picture"}});
    ErrorCapture errors;
    ModalAnswers answers;
    answers.then(cancel ? ModalAnswers::click("SpeedButton2")
                        : ModalAnswers::typeAndClick(QStringLiteral("s3cret"), "SpeedButton1"));
    shell::TForm1 form(copy.environment());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].className, QString::fromLatin1(kStartupDialog));
    EXPECT_EQ(errors.messages.size(), 1u) << "the picture's error is still shown";
    EXPECT_EQ(form.StartupRefused(), cancel);
    EXPECT_EQ(answers.unanswered, 0);
  }
}

// Where the branding could not be read, the startup password is not known: the window
// opens without the copy's sites, and nothing of it reaches the copy's web profile or vault.
TEST(StartupPasswordDialog, CopyWhoseBrandingWasNotReadOpensWithoutSites) {
  struct Case {
    const char* what;
    ArchiveEntries entries;
  } cases[] = {
      {"siteinfo.txt missing", {{"branding.txt", "BookID=privacy\r\nStartUpPassword=s3cret\r\n"}}},
      {"no branding.txt for BookID", {{"siteinfo.txt", "Site1url=http://127.0.0.1/one\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrandedCopy copy;
    copy.brand(c.entries);
    ErrorCapture errors;
    ModalAnswers answers;
    shell::TForm1 form(copy.environment());
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(errors.messages.size(), 1u);
    EXPECT_FALSE(form.StartupRefused());
    EXPECT_FALSE(form.btnstart->isEnabled());
    form.btnstart->click();
    EXPECT_TRUE(form.Panel1->isHidden()) << "no bar: no site, page, vault or copy button";
    for (int n = 1; n <= settings::kSiteCount; ++n)
      EXPECT_EQ(form.branding().site(n).SiteUrl, "") << n;
    EXPECT_FALSE(form.sitePages().webProfile().exists());
    EXPECT_FALSE(std::filesystem::exists(form.sitePages().webProfileFolder().toStdString()));
  }
}
