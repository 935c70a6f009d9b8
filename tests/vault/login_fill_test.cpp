/*
 * Tests loginFillAnswer, which gives a page's stored user ID and password for filling a login, or
 * a status explaining why not. It separates a vault with no master record yet (Refused) from one
 * that is merely locked (NeedsMaster).
 */
#include "vault/login_fill.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "vault/vault_messages.h"

using namespace vantor::vault;
using namespace vantor::test;

// "Fill login" reads the stored record only once the master password was entered in this
// run, makes no vault file, and fills what is stored of the two.
TEST(LoginFill, AsksForTheMasterPasswordThenGivesTheStoredLogin) {
  TempDir dir;
  {
    VaultSession none(dir.path());
    none.VaultFileName = "pwsafedemo.zip";
    // With no vault file the answer is Refused with kCopyNeedsMaster, and asking creates no file.
    const LoginFillAnswer a = loginFillAnswer(none, 0);
    EXPECT_EQ(a.status, LoginFillAnswer::Status::Refused);
    EXPECT_EQ(a.message, messages::kCopyNeedsMaster);
    EXPECT_FALSE(fileExists(dir.file("pwsafedemo.zip"))) << "asking made a vault file";

    none.kdfLimits = {1, 8192};
    ASSERT_EQ(none.createMaster("Secret"), MasterOutcome::Accepted);
    // A quote and a space in the password check that the text comes back byte for byte.
    none.applySite(1, "ann@bank.test", "p\"w 1", "note");
    none.writeField(2, SiteField::Id, "only-id");
    none.writeField(3, SiteField::Password, "only-pw");
  }
  VaultSession run(dir.path());
  run.VaultFileName = "pwsafedemo.zip";
  // A later run over an existing vault reports NeedsMaster until checkMaster succeeds.
  EXPECT_EQ(loginFillAnswer(run, 0).status, LoginFillAnswer::Status::NeedsMaster);
  ASSERT_EQ(run.checkMaster("Secret"), MasterOutcome::Accepted);

  struct Case {
    int pageIndex;
    LoginFillAnswer::Status status;
    const char* id;
    const char* password;
    const char* message;
  };
  using S = LoginFillAnswer::Status;
  // Page index i is site i + 1. A site holding only one of the two fields is Ready with the other
  // left empty, and a site with neither is Refused with kNoLogin.
  const Case cases[] = {
      {0, S::Ready, "ann@bank.test", "p\"w 1", ""},
      {1, S::Ready, "only-id", "", ""},
      {2, S::Ready, "", "only-pw", ""},
      {3, S::Refused, "", "", messages::kNoLogin},
      {20, S::Refused, "", "", messages::kNoLogin},  // the free-software page has no login
      {-1, S::Refused, "", "", messages::kNoLogin},
  };
  for (const Case& c : cases) {
    const LoginFillAnswer a = loginFillAnswer(run, c.pageIndex);
    EXPECT_EQ(a.status, c.status) << c.pageIndex;
    EXPECT_EQ(a.userId.view(), c.id) << c.pageIndex;
    EXPECT_EQ(a.password.view(), c.password) << c.pageIndex;
    EXPECT_EQ(a.message, c.message) << c.pageIndex;
  }
  // lock() makes the same run ask for the master password again.
  run.lock();
  EXPECT_EQ(loginFillAnswer(run, 0).status, LoginFillAnswer::Status::NeedsMaster);
}
