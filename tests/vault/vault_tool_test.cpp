// Drives vantor-vault the way a user's shell or script would.

#include <gtest/gtest.h>

#include "vault/vault_session.h"
#include "vault_test_util.h"

using namespace vantor::test;

namespace {

// Runs the tool with `input` on standard input.
CommandResult vaultTool(const std::string& arguments, const std::string& input) {
  // printf '%s' prints its argument unchanged, so the tool reads exactly `input`, with no newline
  // added; each call writes its own line ends.
  return runCommand("printf '%s' " + shellQuote(input) + " | " + VANTOR_VAULT_TOOL + " " +
                    arguments);
}

}  // namespace

TEST(VaultTool, CreateSetGetListChange) {
  TempDir dir;
  const std::string vault = dir.file("pwsafedemo.zip");
  const std::string q = shellQuote(vault);

  // The tool reads the master password from standard input as UTF-8; the session below is given
  // the same password as single-byte ANSI text, so the two must match after conversion.
  CommandResult r = vaultTool("create " + q, "Caf\xC3\xA9 secret\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "Master Password created!\n");
  EXPECT_EQ(vaultTool("check " + q, "Caf\xC3\xA9 secret\n").exitCode, 0);

  // Every later call sends the master password line first, then the value.
  const std::string pw = "Caf\xC3\xA9 secret\n";
  // The literal is split because a hex escape takes every hex digit after it, and 'b' is one;
  // unsplit, the 'b' would join the escape.
  EXPECT_EQ(vaultTool("set " + q + " 2 id", pw + "b\xC3\xB6"
                                                 "b@example\n")
                .output,
            "Login Information created/updated.\n");
  ASSERT_EQ(vaultTool("set " + q + " 2 pw", pw + "hunter2").exitCode, 0);
  ASSERT_EQ(vaultTool("set " + q + " 2 note", pw + "line one\nline two\n").exitCode, 0);
  // An empty line stores an empty password for site 10: get prints just the newline, and list
  // still names its pw field.
  ASSERT_EQ(vaultTool("set " + q + " 10 pw", pw + "\n").exitCode, 0);

  EXPECT_EQ(vaultTool("get " + q + " 2 id", pw).output,
            "b\xC3\xB6"
            "b@example\n");
  EXPECT_EQ(vaultTool("get " + q + " 2 pw", pw).output, "hunter2\n");
  // A note takes the rest of the input over several lines; the stored form below has CR LF between
  // lines and no final newline, and get adds one newline back.
  EXPECT_EQ(vaultTool("get " + q + " 2 note", pw).output, "line one\nline two\n");
  EXPECT_EQ(vaultTool("get " + q + " 10 pw", pw).output, "\n");

  // The program's windows see the same record: ANSI text, notes with CR LF.
  vantor::vault::VaultSession session(dir.path());
  session.VaultFileName = "pwsafedemo.zip";
  ASSERT_EQ(session.checkMaster("Caf\xE9 secret"), vantor::vault::MasterOutcome::Accepted);
  const auto record = session.readSite(2);
  EXPECT_EQ(record.id,
            "b\xF6"
            "b@example");
  EXPECT_EQ(record.note, "line one\r\nline two");

  // list takes no password and reports, for each site in number order, the fields that have
  // entries.
  r = vaultTool("list " + q, "");
  EXPECT_EQ(r.output, "website 2: id pw note\nwebsite 10: pw\n");

  // change reads the current password, then the new one on the next line.
  ASSERT_EQ(vaultTool("change " + q, pw + "Fresh\n").exitCode, 0);
  // Exit code 1 means a wrong password, so after change the old one is refused.
  EXPECT_EQ(vaultTool("get " + q + " 2 pw", pw).exitCode, 1);
  EXPECT_EQ(vaultTool("get " + q + " 2 pw", "Fresh\n").output, "hunter2\n");
  // Info-ZIP still tests the archive cleanly with the archive password after every entry has been
  // resealed.
  EXPECT_EQ(unzipTestFailure(vault), "");
}

TEST(VaultTool, ListMarksEntriesStillInClear) {
  TempDir dir;
  const std::string vault = dir.file("pwsafe.zip");
  // master.pwd here holds "old" in clear, and the set below accepts "old" as the master password.
  makeOldVault(vault, {{"master.pwd", "old"}, {"siteinfo3.id", "x"}, {"siteinfo3.pw", "y"}});
  EXPECT_EQ(vaultTool("list " + shellQuote(vault), "").output,
            "website 3: id (not sealed) pw (not sealed)\n");
  // Setting one field rewrites only that entry, so the id entry stays marked as not sealed.
  ASSERT_EQ(vaultTool("set " + shellQuote(vault) + " 3 pw", "old\nz\n").exitCode, 0);
  EXPECT_EQ(vaultTool("list " + shellQuote(vault), "").output, "website 3: id (not sealed) pw\n");
}

TEST(VaultTool, ErrorsAreClearWithTheirExitCodes) {
  TempDir dir;
  const std::string vault = shellQuote(dir.file("pwsafedemo.zip"));
  const std::string missing = shellQuote(dir.file("missing.zip"));
  ASSERT_EQ(vaultTool("create " + vault, "Secret\n").exitCode, 0);
  struct Case {
    std::string arguments;
    std::string input;
    int exitCode;
    std::string message;
  };
  // Exit code 1 appears only for a wrong password; usage, input and missing-file errors all give
  // 2.
  const Case cases[] = {
      {"check " + vault, "secret\n", 1, "The password you have entered is wrong!"},
      {"get " + vault + " 2 id", "Wrong\n", 1, "The password you have entered is wrong!"},
      {"check " + vault, "", 2, "standard input ended before the master password"},
      {"check " + vault, "\n", 2, "Please enter the Master Password!"},
      {"create " + vault, "Again\n", 2, "already has a master password"},
      {"create " + missing, "\n", 2, "Please enter the Master Password!"},
      {"check " + missing, "Secret\n", 2, "does not exist"},
      {"get " + missing + " 1 id", "Secret\n", 2, "does not exist"},
      {"list " + missing, "", 2, "does not exist"},
      {"get " + vault + " 2 id", "Secret\n", 2, "No user ID is stored for website 2."},
      {"get " + vault + " 0 id", "Secret\n", 2, "SITE must be a website number from 1 to 10"},
      {"get " + vault + " 11 id", "Secret\n", 2, "SITE must be a website number from 1 to 10"},
      {"get " + vault + " 02 id", "Secret\n", 2, "SITE must be a website number from 1 to 10"},
      {"get " + vault + " 1 password", "Secret\n", 2, "FIELD must be id, pw or note"},
      {"set " + vault + " 1 id", "Secret\n" + std::string(81, 'x'), 2,
       "one line of at most 80 characters"},
      {"set " + vault + " 1 pw", "Secret\ntwo\nlines\n", 2, "one line of at most 80 characters"},
      {"set " + vault + " 1 pw", "Secret\n\xE4\xB8\xAD\n", 2, "can't hold"},
      {"check " + vault + " extra", "Secret\n", 2, "Usage: vantor-vault check VAULT"},
      {"check --password=Secret " + vault, "", 2, "unknown option --password=Secret"},
      {"open " + vault, "", 2, "unknown command 'open'"},
  };
  for (const Case& c : cases) {
    const CommandResult r = vaultTool(c.arguments, c.input);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << "\n" << r.output;
    // Only a part of the output is matched, so the wording around each message can change.
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
  }
  // Four cases name missing.zip, one of them create with an empty password, and none of them may
  // leave the file behind.
  EXPECT_FALSE(fileExists(dir.file("missing.zip"))) << "reading never creates a vault";
  // Exactly 80 characters are accepted where 81 were refused above.
  EXPECT_EQ(vaultTool("set " + vault + " 1 id", "Secret\n" + std::string(80, 'x')).exitCode, 0);
}

// On a terminal the master password is typed without echo.
TEST(VaultTool, TerminalInputIsNotEchoed) {
  TempDir dir;
  const std::string vault = dir.file("pwsafedemo.zip");
  ASSERT_EQ(vaultTool("create " + shellQuote(vault), "Sup3rSecret\n").exitCode, 0);
  // The script runs the tool on a pseudo-terminal so it takes its terminal path. It waits for the
  // prompt before typing the password, then reads until the terminal closes, and prints all it
  // read with the exit status.
  const std::string script =
      "import os, pty, sys, time\n"
      "pid, fd = pty.fork()\n"
      "if pid == 0:\n"
      "    os.execv(sys.argv[1], [sys.argv[1], 'check', sys.argv[2]])\n"
      "out = b''\n"
      "while b'Master password: ' not in out:\n"
      "    out += os.read(fd, 1024)\n"
      "time.sleep(0.2)\n"
      "os.write(fd, b'Sup3rSecret\\n')\n"
      "while True:\n"
      "    try:\n"
      "        chunk = os.read(fd, 1024)\n"
      "    except OSError:\n"
      "        break\n"
      "    if not chunk:\n"
      "        break\n"
      "    out += chunk\n"
      "status = os.waitpid(pid, 0)[1]\n"
      "sys.stdout.write(repr(out) + ' exit=' + str(os.WEXITSTATUS(status)))\n";
  writeFile(dir.file("echo_check.py"), script);
  // timeout bounds the run, since the script's first loop reads until the prompt appears.
  const CommandResult r = runCommand("timeout 30 python3 " + shellQuote(dir.file("echo_check.py")) +
                                     " " + shellQuote(VANTOR_VAULT_TOOL) + " " + shellQuote(vault));
  // The typed password must not appear in what the terminal sent back.
  EXPECT_EQ(r.output.find("Sup3rSecret"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("The master password is correct."), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("exit=0"), std::string::npos) << r.output;
}
