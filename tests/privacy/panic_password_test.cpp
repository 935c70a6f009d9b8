/*
 * Tests the panic password file. A chosen password is written as a single argon2id hash line with
 * mode 0600 and matches only exactly as typed. A clear-text file is read with its surrounding
 * blanks and line breaks trimmed and is never rewritten. A file that can't be created or read
 * throws PanicPasswordError.
 */
#include "privacy/panic_password.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/test_support.h"

using namespace vantor::privacy;
using vantor::test::readFile;
using vantor::test::TempDir;
using vantor::test::writeFile;

TEST(PanicPassword, ChosenPasswordIsStoredAsAHashAndVerified) {
  TempDir dir;
  const std::string path = panicPasswordPath(dir.path());
  // With no file yet, readFile returns an empty optional rather than throwing.
  EXPECT_FALSE(PanicPassword::readFile(path).has_value());

  const PanicPassword chosen = PanicPassword::choose(" Hide Me ");
  chosen.writeFile(path);
  const std::string file = readFile(path);
  EXPECT_EQ(file.rfind("$argon2id$", 0), 0u);
  // The typed text must not appear in the file.
  EXPECT_EQ(file.find("Hide Me"), std::string::npos);
  EXPECT_EQ(file.find("\r\n"), file.size() - 2);  // one line, CR LF
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::optional<PanicPassword> read = PanicPassword::readFile(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->isHashed());
  // The password in memory and the one read back must match the same inputs.
  for (const PanicPassword* password : {&chosen, &*read}) {
    EXPECT_TRUE(password->matches(" Hide Me "));  // exactly as typed, blanks included
    EXPECT_FALSE(password->matches("Hide Me"));
    EXPECT_FALSE(password->matches(" hide me "));
    EXPECT_FALSE(password->matches(""));
  }
}

TEST(PanicPassword, ClearFileIsReadTrimmed) {
  struct Case {
    const char* what;
    std::string file;
    std::string right;  // empty: nothing can be typed that matches
    std::string wrong;
  };
  const Case cases[] = {
      {"one line", "secret\r\n", "secret", "Secret"},
      {"blanks, tabs and line breaks around", " \t secret \t\r\n\r\n", "secret", " secret "},
      {"no line break", "secret", "secret", "secret\r\n"},
      {"several lines stay joined", "\r\nfirst\r\nsecond\r\n", "first\r\nsecond", "first"},
      {"blanks inside stay", "two words\n", "two words", "twowords"},
      {"only blanks and line breaks", "  \r\n\t\r\n", "", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = panicPasswordPath(dir.path());
    writeFile(path, c.file);
    const std::optional<PanicPassword> password = PanicPassword::readFile(path);
    ASSERT_TRUE(password.has_value());
    EXPECT_FALSE(password->isHashed());
    EXPECT_EQ(password->matches(c.right), !c.right.empty());
    EXPECT_FALSE(password->matches(c.wrong));
    EXPECT_FALSE(password->matches(""));
    EXPECT_EQ(readFile(path), c.file);  // reading never rewrites the file
  }
}

TEST(PanicPassword, FileThatCantBeWrittenOrReadIsReported) {
  TempDir dir;
  const std::string noFolder = dir.file("missing/hiddenpassword.pwd");
  try {
    // writeFile does not create a missing folder; it throws, and the message starts with the path.
    PanicPassword::choose("pw").writeFile(noFolder);
    FAIL() << "written";
  } catch (const PanicPasswordError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + noFolder + "\".", 0), 0u)
        << e.what();
  }
  // A folder where the file should be: it exists but isn't a readable password file.
  ::mkdir(dir.file("hiddenpassword.pwd").c_str(), 0700);
  // A folder at the password path makes readFile throw, unlike a missing file, which gives an
  // empty optional.
  EXPECT_THROW(PanicPassword::readFile(panicPasswordPath(dir.path())), PanicPasswordError);
}
