#include "browsing/page_tools/page_zoom.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/test_support.h"

using namespace vantor::browsing;

TEST(ZoomSteps, GoThroughTheBrowsersLevelsAndStopAtTheLimits) {
  struct Case {
    int from;
    int in;
    int out;
  };
  const Case cases[] = {
      {100, 110, 90},  {90, 100, 80},   {110, 125, 100}, {25, 33, 25}, {33, 50, 25},
      {500, 500, 400}, {400, 500, 300}, {105, 110, 100},  // between steps: the nearest each way
      {10, 25, 25},    {900, 500, 500},                   // out of range: back into it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zoomInStep(c.from), c.in) << c.from;
    EXPECT_EQ(zoomOutStep(c.from), c.out) << c.from;
  }
  // Pressing one key long enough always reaches its limit, and the other way comes back.
  int level = 100;
  for (int i = 0; i < 30; ++i) level = zoomInStep(level);
  EXPECT_EQ(level, kMaxZoomPercent);
  for (int i = 0; i < 30; ++i) level = zoomOutStep(level);
  EXPECT_EQ(level, kMinZoomPercent);
}

TEST(ZoomLevels, ReadsGoodLinesAndSkipsDamagedOnes) {
  const ZoomLevels levels = ZoomLevels::parse(
      "bank.example=150\n"
      "Mail.Example=67\r\n"  // written by hand on another system
      "tiny.example=10\n"    // out of range
      "huge.example=900\n"
      "noequals.example\n"
      "=125\n"                  // no host
      "bad host.example=125\n"  // not a host name
      "num.example=12x\n"
      "[::1]=200\n"
      "normal.example=100\n"
      "\xff\xfe=200\n");
  EXPECT_EQ(levels.percentFor("bank.example"), 150);
  EXPECT_EQ(levels.percentFor("mail.example"), 67);
  EXPECT_EQ(levels.percentFor("MAIL.EXAMPLE"), 67);
  EXPECT_EQ(levels.percentFor("[::1]"), 200);
  for (const char* host : {"tiny.example", "huge.example", "noequals.example", "num.example",
                           "normal.example", "unknown.example"})
    EXPECT_EQ(levels.percentFor(host), 100) << host;
  EXPECT_EQ(levels.text(), "[::1]=200\nbank.example=150\nmail.example=67\n");
}

TEST(ZoomLevels, SetClampsForgetsNormalAndRefusesNonHosts) {
  ZoomLevels levels;
  levels.set("a.example", 1000);
  levels.set("b.example", 5);
  levels.set("c.example", 125);
  levels.set("c.example", 100);  // back to normal: nothing to keep
  levels.set("", 150);
  levels.set("x.example\nevil=500", 150);  // would add a line of its own
  EXPECT_EQ(levels.text(), "a.example=500\nb.example=25\n");
}

TEST(ZoomLevels, SurviveARunInTheirFile) {
  vantor::test::TempDir dir;
  const std::string path = dir.file("copy-zoom.txt");
  EXPECT_TRUE(ZoomLevels::load(path).empty());  // no file yet
  ZoomLevels levels;
  levels.set("bank.example", 175);
  levels.save(path);
  EXPECT_EQ(ZoomLevels::load(path).percentFor("bank.example"), 175);
  // Saved again over the old file, not beside it.
  levels.set("bank.example", 100);
  levels.save(path);
  EXPECT_TRUE(ZoomLevels::load(path).empty());
}

TEST(ZoomLevels, DamagedOrUnreadableFileMeansNoZoom) {
  vantor::test::TempDir dir;
  const std::string binary = dir.file("binary");
  std::ofstream(binary, std::ios::binary) << std::string("\0\x01\x02=\xff", 5);
  EXPECT_TRUE(ZoomLevels::load(binary).empty());
  const std::string huge = dir.file("huge");
  std::ofstream(huge) << std::string(300 * 1024, 'a') << "=150\n";
  EXPECT_TRUE(ZoomLevels::load(huge).empty());
  EXPECT_TRUE(ZoomLevels::load(dir.path()).empty());  // a folder, not a file
}
