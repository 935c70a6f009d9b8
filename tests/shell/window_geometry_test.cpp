#include "shell/window_geometry.h"

#include <gtest/gtest.h>

using vantor::shell::initialWindowSize;
using vantor::shell::WindowSize;

TEST(WindowGeometry, SizeFollowsTheScreenWidth) {
  struct Case {
    int screenWidth, workAreaHeight;
    WindowSize expected;
  } cases[] = {
      {640, 480, {790, 585}},     {800, 600, {790, 585}},
      {801, 600, {1010, 750}},    {1024, 768, {1010, 750}},
      {1025, 1000, {1030, 950}},  {1920, 1050, {1030, 998}},  // 997.5 rounds up
      {2560, 1401, {1030, 1331}},                             // 1330.95
  };
  for (const auto& c : cases)
    EXPECT_EQ(initialWindowSize(c.screenWidth, c.workAreaHeight), c.expected) << c.screenWidth;
}
