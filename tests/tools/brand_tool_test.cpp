// Drives the vantor-brand program the way a distributor's script would.

#include <gtest/gtest.h>

#include "build_config.h"
#include "support/test_support.h"

using namespace vantor::test;

namespace {

CommandResult brand(const std::string& arguments) {
  return runCommand(std::string(VANTOR_BRAND_TOOL) + " " + arguments);
}

}  // namespace

TEST(BrandTool, PackAttachListCatExtract) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir).exitCode, 0);
  // UTF-8 with a byte-order mark, as editors write it; stored as Windows-1252.
  writeFile(brandDir + "/branding.txt",
            "\xEF\xBB\xBF"
            "BookID=demo\r\nMainTitle=Caf\xC3\xA9\r\n");
  writeFile(brandDir + "/siteinfo.txt", "Site1url=http://127.0.0.1/\r\n");
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\xC3\xA9\xFF\xD9", 15);
  writeFile(brandDir + "/mainbanner.jpg", jpeg);

  CommandResult pack = brand("pack " + brandDir + " -o " + dir.file("demo.zip"));
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  EXPECT_NE(pack.output.find("packed 3 entries"), std::string::npos) << pack.output;

  // The archive is an ordinary encrypted ZIP for Python, with the settings password.
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1]); z.setpassword(sys.argv[2].encode())\n"
      "sys.stdout.write(repr(z.read('branding.txt')) + ' ' + repr(z.read('mainbanner.jpg')))\n";
  writeFile(dir.file("read.py"), script);
  CommandResult py = runCommand("python3 " + dir.file("read.py") + " " + dir.file("demo.zip") +
                                " " + shellQuote(vantor::build::kSettingsPassword));
  EXPECT_EQ(py.output,
            "b'BookID=demo\\r\\nMainTitle=Caf\\xe9\\r\\n' "
            "b'\\xff\\xd8\\xff\\xe0\\x00\\x10JFIF\\x00\\xc3\\xa9\\xff\\xd9'");

  // The branded program still runs, and carries the archive.
  const std::string program = dir.file("true-branded");
  CommandResult attach = brand("attach /bin/true " + dir.file("demo.zip") + " -o " + program);
  ASSERT_EQ(attach.exitCode, 0) << attach.output;
  EXPECT_EQ(runCommand(program).exitCode, 0);
  EXPECT_EQ(
      runCommand("unzip -tq -P " + shellQuote(vantor::build::kSettingsPassword) + " " + program)
          .exitCode,
      0);

  CommandResult list = brand("list " + program);
  EXPECT_EQ(list.output, "29\tbranding.txt\n15\tmainbanner.jpg\n28\tsiteinfo.txt\n");
  EXPECT_EQ(brand("cat " + program + " MAINBANNER.JPG").output, jpeg);

  ASSERT_EQ(brand("extract " + program + " -o " + dir.file("out.zip")).exitCode, 0);
  EXPECT_EQ(readFile(dir.file("out.zip")), readFile(dir.file("demo.zip")));
}

TEST(BrandTool, ErrorsAreClearAndNonZero) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir).exitCode, 0);
  writeFile(brandDir + "/branding.txt", "BookID=demo\nMainTitle=\xE4\xB8\xAD\n");
  writeFile(dir.file("plain"), "not a program with an archive");
  ASSERT_EQ(
      runCommand("cp " + fixture("archive/sfx-rebased.bin") + " " + dir.file("branded")).exitCode,
      0);

  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {"pack " + brandDir + " -o " + dir.file("x.zip"), 1, "branding.txt line 2"},
      {"pack " + brandDir, 2, "Usage: vantor-brand pack DIR -o ARCHIVE"},
      {"frobnicate", 2, "unknown command 'frobnicate'"},
      {"list " + dir.file("missing"), 1, "no such file"},
      {"list " + dir.file("plain"), 1, "holds no archive"},
      {"cat " + dir.file("branded") + " nothing.txt --password-file /dev/null", 1,
       "zip: File \"nothing.txt\" not found - Native error: 00015"},
      {"cat " + dir.file("branded") + " siteinfo.txt", 1, "wrong password for siteinfo.txt"},
      {"attach " + dir.file("branded") + " " + fixture("archive/infozip-stored.zip") + " -o " +
           dir.file("y"),
       1, "already ends with an archive"},
      {"attach /bin/true " + fixture("archive/with-comment.zip") + " -o " + dir.file("y"), 1,
       "not a ZIP archive without comment"},
      {"extract " + dir.file("plain") + " -o " + dir.file("z.zip"), 1,
       "result -1: no archive ends the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    CommandResult r = brand(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_EQ(runCommand("ls -A " + dir.path()).output, "brand\nbranded\nplain\n");
  EXPECT_EQ(brand("pack --help").exitCode, 0);
}

// Output that can't be written is a failure, not a silent success: the disk is full.
TEST(BrandTool, AFullStandardOutputFailsTheCommand) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir).exitCode, 0);
  writeFile(brandDir + "/siteinfo.txt", "site1=http://a.example/\n");
  ASSERT_EQ(brand("pack " + brandDir + " -o " + dir.file("demo.zip")).exitCode, 0);
  for (const std::string& arguments :
       {"list " + dir.file("demo.zip"), "cat " + dir.file("demo.zip") + " siteinfo.txt"}) {
    SCOPED_TRACE(arguments);
    // Only standard output goes to the full device; the message comes back on standard error.
    CommandResult r =
        runCommand("{ " + std::string(VANTOR_BRAND_TOOL) + " " + arguments + " >/dev/full; }");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write to standard output"), std::string::npos) << r.output;
  }
}

// What a distributor's folder really holds: text already saved in the ANSI code page, hidden
// files, editor backups and folders. The text is kept as it is and the rest left out, each
// with a note, and the archive holds exactly the settings files.
TEST(BrandTool, PackTakesAnsiTextAndSkipsWhatIsNotASetting) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir -p " + brandDir + "/images " + brandDir + "/.git").exitCode, 0);
  writeFile(brandDir + "/branding.txt", "MainTitle=Caf\xE9 \x80\r\n");    // Windows-1252 already
  writeFile(brandDir + "/siteinfo.txt", "Site1caption=Caf\xC3\xA9\r\n");  // UTF-8
  writeFile(brandDir + "/branding.txt~", "old");
  writeFile(brandDir + "/.DS_Store", "junk");
  writeFile(brandDir + "/images/logo.jpg", "jpeg");
  writeFile(brandDir + "/.git/config", "x");

  CommandResult pack = brand("pack " + brandDir + " -o " + dir.file("demo.zip"));
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  for (const char* note :
       {"pack: skipped .DS_Store (hidden file)", "pack: skipped .git (hidden file)",
        "pack: skipped branding.txt~ (editor backup)", "pack: skipped images (a folder",
        "pack: branding.txt is not UTF-8; taken as WINDOWS-1252 as it stands"})
    EXPECT_NE(pack.output.find(note), std::string::npos) << note << "\n" << pack.output;
  EXPECT_EQ(pack.output.find("siteinfo.txt is not UTF-8"), std::string::npos) << pack.output;

  EXPECT_EQ(brand("list " + dir.file("demo.zip")).output, "18\tbranding.txt\n19\tsiteinfo.txt\n");
  EXPECT_EQ(brand("cat " + dir.file("demo.zip") + " branding.txt").output,
            "MainTitle=Caf\xE9 \x80\r\n");
  EXPECT_EQ(brand("cat " + dir.file("demo.zip") + " siteinfo.txt").output,
            "Site1caption=Caf\xE9\r\n");
}

// cat checks an entry's CRC-32 only at its end. An entry up to 1 MiB is written whole or not
// at all; of a larger one, what came before the damage is out already, and the error says so.
// (--all-files: entries of any name.)
TEST(BrandTool, CatOfADamagedEntryFailsAndSaysWhatWasWritten) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir).exitCode, 0);
  std::string big;
  for (int i = 0; big.size() < (3 << 20); ++i)
    big += "line " + std::to_string(i * 7919 % 100003) + "\r\n";
  writeFile(brandDir + "/big.bin", big);
  writeFile(brandDir + "/small.bin", std::string(5000, 's'));
  const std::string archive = dir.file("a.zip");
  ASSERT_EQ(brand("pack " + brandDir + " -o " + archive + " --all-files").exitCode, 0);
  EXPECT_TRUE(brand("cat " + archive + " big.bin").output == big);

  // One flipped byte near the end of each entry's data (entries are in name order: big.bin
  // first, small.bin's data right before the central directory).
  std::string bytes = readFile(archive);
  const std::size_t central = bytes.size() - 22 - 2 * (46 + 7);
  const std::size_t smallData = central - 20;
  const std::size_t bigData = bytes.find("PK\3\4", 30) - 20;
  bytes[smallData] ^= 0x40;
  bytes[bigData] ^= 0x40;
  writeFile(archive, bytes);

  // Standard output alone; standard error to a file.
  auto cat = [&](const std::string& entry) {
    std::string command = "(";  // built in steps: GCC 12 warns wrongly about "(" + ...
    command += std::string(VANTOR_BRAND_TOOL) + " cat " + archive + " " + entry;
    command += " 2>" + dir.file("err") + ")";
    return runCommand(command);
  };
  CommandResult small = cat("small.bin");
  EXPECT_EQ(small.exitCode, 1);
  EXPECT_EQ(small.output, "");
  EXPECT_NE(readFile(dir.file("err")).find("cat: small.bin is damaged or the password is wrong"),
            std::string::npos)
      << readFile(dir.file("err"));
  EXPECT_EQ(readFile(dir.file("err")).find("not to be trusted"), std::string::npos);

  CommandResult large = cat("big.bin");
  EXPECT_EQ(large.exitCode, 1);
  // The first MiB came before the damage near the end; what inflate made of the damaged
  // bytes before it saw the fault may follow, which is why it is not to be trusted.
  ASSERT_GE(large.output.size(), 1u << 20);
  EXPECT_LE(large.output.size(), big.size());
  EXPECT_TRUE(large.output.compare(0, 1 << 20, big, 0, 1 << 20) == 0);
  EXPECT_NE(readFile(dir.file("err")).find("big.bin is damaged or the password is wrong"),
            std::string::npos);
  EXPECT_NE(readFile(dir.file("err"))
                .find("what was written of it to standard output is not to be trusted"),
            std::string::npos)
      << readFile(dir.file("err"));
}

// pack replaces an archive whole, leaving nothing beside it, and refuses two files the
// program could not tell apart.
TEST(BrandTool, PackReplacesTheArchiveAndRefusesNamesEqualButForCase) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir + " " + dir.file("out")).exitCode, 0);
  writeFile(brandDir + "/branding.txt", "BookID=one\r\n");
  const std::string archive = dir.file("out/demo.zip");
  ASSERT_EQ(brand("pack " + brandDir + " -o " + archive).exitCode, 0);
  writeFile(brandDir + "/branding.txt", "BookID=two\r\n");
  ASSERT_EQ(brand("pack " + brandDir + " -o " + archive).exitCode, 0);
  EXPECT_EQ(brand("cat " + archive + " branding.txt").output, "BookID=two\r\n");
  EXPECT_EQ(runCommand("ls -A " + dir.file("out")).output, "demo.zip\n");

  writeFile(brandDir + "/Branding.TXT", "BookID=three\r\n");
  CommandResult pack = brand("pack " + brandDir + " -o " + archive);
  EXPECT_EQ(pack.exitCode, 1);
  EXPECT_NE(pack.output.find("pack: Branding.TXT and branding.txt differ only in letter case"),
            std::string::npos)
      << pack.output;
  EXPECT_EQ(brand("cat " + archive + " branding.txt").output, "BookID=two\r\n");
  EXPECT_EQ(runCommand("ls -A " + dir.file("out")).output, "demo.zip\n");
}

// Many files, one read buffer: the archive holds them in name order, each with its own
// content, and notes come once each. (--all-files: the program reads none of these names.)
TEST(BrandTool, PackOfManyFilesKeepsTheirOrder) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir).exitCode, 0);
  std::string expectedList;
  writeFile(brandDir + "/branding.txt", "MainTitle=Caf\xE9\r\n");  // Windows-1252 already
  for (int i = 0; i < 40; ++i) {
    const std::string name = (i < 10 ? "f0" : "f") + std::to_string(i) + ".txt";
    writeFile(brandDir + "/" + name, std::string(100 * i, static_cast<char>('a' + i % 26)));
    expectedList += std::to_string(100 * i) + "\t" + name + "\n";
  }
  expectedList = "16\tbranding.txt\n" + expectedList;
  CommandResult pack = brand("pack " + brandDir + " -o " + dir.file("many.zip") + " --all-files");
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  const std::string note = "pack: branding.txt is not UTF-8";
  EXPECT_NE(pack.output.find(note), std::string::npos) << pack.output;
  EXPECT_EQ(pack.output.find(note), pack.output.rfind(note)) << pack.output;
  EXPECT_EQ(brand("list " + dir.file("many.zip")).output, expectedList);

  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1]); z.setpassword(sys.argv[2].encode())\n"
      "bad = [n for n in z.namelist()[1:] if z.read(n) != open(sys.argv[3] + '/' + n, "
      "'rb').read()]\n"
      "print(len(z.namelist()), bad)\n";
  writeFile(dir.file("check.py"), script);
  CommandResult py =
      runCommand("python3 " + dir.file("check.py") + " " + dir.file("many.zip") + " " +
                 shellQuote(vantor::build::kSettingsPassword) + " " + brandDir);
  EXPECT_EQ(py.output, "41 []\n");
}

// A package takes its name from BookID unless --package gives one. Installed, a package
// replaces any other of its name, so names the system or its package archives know are
// refused, as are the toolkit's and Debian's essential ones; the package archive is played
// by a stand-in apt-cache. A branded copy already known by that name may be built anew.
TEST(BrandTool, DebRefusesNamesOfPackagesTheSystemHas) {
  TempDir dir;
  ASSERT_EQ(runCommand("mkdir " + dir.file("brand") + " " + dir.file("bin")).exitCode, 0);
  writeFile(
      dir.file("bin/apt-cache"),
      "#!/bin/sh\n"
      "case \"$3\" in\n"
      "  lantern-archive) printf 'Package: lantern-archive\\nDepends: libc6 (>= 2.34)\\n' ;;\n"
      "  lantern-copy) printf 'Package: lantern-copy\\nDepends: libc6, vantor-connector (= "
      "1.0)\\n' ;;\n"
      "  virtual-thing) ;;\n"
      "  *) echo 'E: No packages found' >&2; exit 100 ;;\n"
      "esac\n");
  ASSERT_EQ(runCommand("chmod 755 " + dir.file("bin/apt-cache")).exitCode, 0);
  auto deb = [&](const std::string& bookId, const std::string& options) {
    writeFile(dir.file("brand/branding.txt"), "BookID=" + bookId + "\r\nMainTitle=Lantern\r\n");
    writeFile(dir.file("brand/siteinfo.txt"), "Site1url=http://127.0.0.1/\r\n");
    return runCommand("PATH=" + dir.file("bin") + ":$PATH SOURCE_DATE_EPOCH=1700000000 " +
                      std::string(VANTOR_BRAND_TOOL) + " deb " + dir.file("brand") + " -o " +
                      dir.file("out.deb") + " --program /bin/true " + options);
  };

  struct Refused {
    std::string bookId, options, name, why;
  } refused[] = {
      {"dash", "", "'dash' (BookID in lower case)", "essential"},
      {"CoreUtils", "", "'coreutils' (BookID in lower case)", "essential"},
      {"vantor-connector", "", "'vantor-connector' (BookID", "the toolkit uses that name"},
      {"vantor-demo", "", "'vantor-demo' (BookID", "names starting with \"vantor\""},
      {"lantern-archive", "", "'lantern-archive' (BookID",
       "in a package archive this system knows"},
      {"virtual-thing", "", "'virtual-thing' (BookID", "in a package archive this system knows"},
      {"demo", "--package vantor-brand", "'vantor-brand',", "the toolkit uses that name"},
      {"demo", "--package dash", "'dash',", "essential"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.bookId + " " + c.options);
    CommandResult r = deb(c.bookId, c.options);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("deb: the package would be named " + c.name), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(c.why), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("give a free name with --package"), std::string::npos) << r.output;
    EXPECT_FALSE(fileExists(dir.file("out.deb")));
  }

  struct Free {
    std::string bookId, options, package;
  } free[] = {{"lantern-copy", "", "lantern-copy"},
              {"dash", "--package vantor-lantern", "vantor-lantern"}};
  for (const Free& c : free) {
    SCOPED_TRACE(c.bookId + " " + c.options);
    CommandResult r = deb(c.bookId, c.options);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(runCommand("dpkg-deb -f " + dir.file("out.deb") + " Package").output,
              c.package + "\n");
    ASSERT_EQ(runCommand("rm " + dir.file("out.deb")).exitCode, 0);
  }
}

// A settings folder is often shared or copied from elsewhere: pack takes only regular files of
// the names the program reads, never what a link points at, and never waits on a FIFO.
TEST(BrandTool, PackTakesOnlyRegularFilesOfKnownNames) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir).exitCode, 0);
  writeFile(dir.file("secret"), "root:$6$hash:19000::::::\n");
  writeFile(brandDir + "/branding.txt", "BookID=demo\r\nNotesDatabase=Seed.DBF\r\n");
  writeFile(brandDir + "/siteinfo.txt", "Site1url=http://127.0.0.1/\r\n");
  writeFile(brandDir + "/seed.dbf", "table");
  writeFile(brandDir + "/seed.dbt", "memo");
  writeFile(brandDir + "/readme.txt", "notes to self");
  writeFile(brandDir + "/icon.svg", "<svg/>");
  CommandResult pack = brand("pack " + brandDir + " -o " + dir.file("a.zip"));
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  for (const char* note :
       {"pack: skipped readme.txt (not a file the program reads from its settings)",
        "pack: skipped icon.svg (the package's icon, for deb)"})
    EXPECT_NE(pack.output.find(note), std::string::npos) << note << "\n" << pack.output;
  EXPECT_EQ(brand("list " + dir.file("a.zip")).output,
            "37\tbranding.txt\n5\tseed.dbf\n4\tseed.dbt\n28\tsiteinfo.txt\n");

  // A login vault takes its own entries and none of the settings'.
  const std::string vaultDir = dir.file("vault");
  ASSERT_EQ(runCommand("mkdir " + vaultDir).exitCode, 0);
  for (const char* name :
       {"master.pwd", "siteinfo10.note", "siteinfo3.pw", "siteinfo11.id", "branding.txt"})
    writeFile(vaultDir + "/" + name, "x");
  pack = brand("pack --vault " + vaultDir + " -o " + dir.file("v.zip"));
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  EXPECT_NE(pack.output.find("skipped siteinfo11.id (not an entry of a login vault)"),
            std::string::npos)
      << pack.output;
  EXPECT_EQ(brand("list --vault " + dir.file("v.zip")).output,
            "1\tmaster.pwd\n1\tsiteinfo10.note\n1\tsiteinfo3.pw\n");

  struct Case {
    const char* what;
    std::string plant;  // a shell command run in the settings folder
    std::string message;
  } cases[] = {
      {"a link to another's file", "ln -s " + dir.file("secret") + " mainbanner.jpg",
       "mainbanner.jpg is a symbolic link; only regular files are taken"},
      {"a link as branding.txt", "rm branding.txt && ln -s " + dir.file("secret") + " branding.txt",
       "branding.txt is a symbolic link"},
      {"a link to a folder", "ln -s /etc softart.jpg", "softart.jpg is a symbolic link"},
      {"a FIFO", "mkfifo softart.jpg", "softart.jpg is not a regular file"},
      {"a FIFO as branding.txt", "rm branding.txt && mkfifo branding.txt",
       "branding.txt is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(runCommand("rm -rf " + brandDir + " && mkdir " + brandDir).exitCode, 0);
    writeFile(brandDir + "/branding.txt", "BookID=demo\r\n");
    writeFile(brandDir + "/siteinfo.txt", "Site1url=http://127.0.0.1/\r\n");
    ASSERT_EQ(runCommand("cd " + brandDir + " && " + c.plant).exitCode, 0);
    // A FIFO that was opened for reading would block pack until the time limit.
    CommandResult r = runCommand("timeout 20 " + std::string(VANTOR_BRAND_TOOL) + " pack " +
                                 brandDir + " -o " + dir.file("b.zip"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(fileExists(dir.file("b.zip")));
  }
}

// deb puts the brand's icon into the package as a file of the icon theme: only a regular file,
// of a size an icon has, that is the picture its name says, a PNG of the size it claims.
TEST(BrandTool, DebTakesOnlyARealIcon) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir).exitCode, 0);
  writeFile(dir.file("secret"), "root:$6$hash:19000::::::\n");
  // A PNG header that claims 2147483647 x 2147483647 pixels, its CRC right.
  const std::string hugeHeader = runCommand(
                                     "python3 -c \"import sys,zlib,struct; "
                                     "h=b'IHDR'+struct.pack('>IIBBBBB',2**31-1,2**31-1,8,6,0,0,0); "
                                     "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n'+struct."
                                     "pack('>I',13)+h+struct.pack('>I',zlib.crc32(h)))\"")
                                     .output;
  ASSERT_EQ(hugeHeader.size(), 33u);
  writeFile(dir.file("huge.png"), hugeHeader);

  auto deb = [&](const std::string& plant, const std::string& options = "") {
    ASSERT_EQ(runCommand("rm -rf " + brandDir + " " + dir.file("out.deb") + " " + dir.file("x") +
                         " && mkdir " + brandDir)
                  .exitCode,
              0);
    writeFile(brandDir + "/branding.txt", "BookID=lantern\r\nMainTitle=Lantern\r\n");
    writeFile(brandDir + "/siteinfo.txt", "Site1url=http://127.0.0.1/\r\n");
    if (!plant.empty()) {
      ASSERT_EQ(runCommand("cd " + brandDir + " && " + plant).exitCode, 0);
    }
    CommandResult r = runCommand("SOURCE_DATE_EPOCH=1700000000 timeout 60 " +
                                 std::string(VANTOR_BRAND_TOOL) + " deb " + brandDir + " -o " +
                                 dir.file("out.deb") + " --program /bin/true " + options);
    writeFile(dir.file("result"), std::to_string(r.exitCode) + "\n" + r.output);
    if (r.exitCode == 0) runCommand("dpkg-deb -x " + dir.file("out.deb") + " " + dir.file("x"));
  };
  auto result = [&] { return readFile(dir.file("result")); };
  auto packaged = [&] {
    return runCommand(
               "cd " + dir.file("x") +
               " && find usr/share/icons usr/share/man -type f -o -type l 2>/dev/null | sort")
        .output;
  };

  struct Refused {
    const char* what;
    std::string plant, message;
  } refused[] = {
      {"a link to another's file", "ln -s " + dir.file("secret") + " icon.svg",
       "icon.svg is a symbolic link"},
      {"a FIFO", "mkfifo icon.png", "icon.png is not a regular file"},
      {"a sparse 256 MiB picture", "truncate -s 256M icon.svg",
       "icon.svg is larger than 1048576 bytes"},
      {"a link as branding.txt", "rm branding.txt && ln -s " + dir.file("secret") + " branding.txt",
       "branding.txt is a symbolic link"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.what);
    deb(c.plant);
    EXPECT_EQ(result().substr(0, 2), "1\n") << result();
    EXPECT_NE(result().find(c.message), std::string::npos) << result();
    EXPECT_FALSE(fileExists(dir.file("out.deb")));
  }

  struct Icon {
    const char* what;
    std::string plant, warning, files;
  } icons[] = {
      {"a real PNG", "cp " + std::string(VANTOR_ICONS_DIR) + "/vantor-48.png icon.png", "",
       "usr/share/icons/hicolor/48x48/apps/lantern.png\nusr/share/man/man1/lantern.1.gz\n"},
      {"a real SVG", "cp " + std::string(VANTOR_ICONS_DIR) + "/vantor.svg icon.svg", "",
       "usr/share/icons/hicolor/scalable/apps/lantern.svg\nusr/share/man/man1/lantern.1.gz\n"},
      {"a PNG header of 2147483647 pixels square", "cp " + dir.file("huge.png") + " icon.png",
       "icon.png is not of an icon size", "usr/share/man/man1/lantern.1.gz\n"},
      {"an SVG that is a password file", "cp " + dir.file("secret") + " icon.svg",
       "icon.svg is not an SVG picture", "usr/share/man/man1/lantern.1.gz\n"},
  };
  for (const Icon& c : icons) {
    SCOPED_TRACE(c.what);
    deb(c.plant);
    ASSERT_EQ(result().substr(0, 2), "0\n") << result();
    if (!c.warning.empty()) {
      EXPECT_NE(result().find(c.warning), std::string::npos) << result();
    }
    EXPECT_EQ(result().find("the built-in icon is used") != std::string::npos, !c.warning.empty())
        << result();
    EXPECT_EQ(packaged(), c.files);
  }

  // A package named after the toolkit's own manual page needs no link to it; a link to
  // itself would be a loop.
  deb("", "--package vantor");
  ASSERT_EQ(result().substr(0, 2), "0\n") << result();
  EXPECT_FALSE(fileExists(dir.file("x/usr/share/man")));
  EXPECT_TRUE(fileExists(dir.file("x/usr/bin/vantor")));

  // The control file is UTF-8; a maintainer that is not is refused, not written.
  deb("", "--maintainer \"$(printf 'Jos\\351 <jose@example.org>')\"");
  EXPECT_EQ(result().substr(0, 2), "2\n") << result();
  EXPECT_NE(result().find("deb: the maintainer is not UTF-8 text"), std::string::npos) << result();
  EXPECT_FALSE(fileExists(dir.file("out.deb")));
}

// Entry names come from the archive's maker: list shows their control characters escaped, so
// none reaches the terminal and a line break can't forge another entry's line.
TEST(BrandTool, ListEscapesControlCharactersInNames) {
  TempDir dir;
  const std::string brandDir = dir.file("brand");
  ASSERT_EQ(runCommand("mkdir " + brandDir).exitCode, 0);
  for (const char* name : {"a\x1b]2;pwned\x07.txt", "b.txt\n99\tmaster.pwd", "c\\x1B.txt",
                           "d\x7f\r\x01.txt", "Caf\xC3\xA9.txt"})
    writeFile(brandDir + "/" + name, "x");
  ASSERT_EQ(brand("pack " + brandDir + " -o " + dir.file("a.zip") + " --all-files").exitCode, 0);
  EXPECT_EQ(brand("list " + dir.file("a.zip")).output,
            "1\tCaf\xC3\xA9.txt\n"
            "1\ta\\x1B]2;pwned\\x07.txt\n"
            "1\tb.txt\\n99\\tmaster.pwd\n"
            "1\tc\\\\x1B.txt\n"
            "1\td\\x7F\\r\\x01.txt\n");
}
