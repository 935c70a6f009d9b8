#include "shell/window_geometry.h"

#include <gtest/gtest.h>

using vantor::shell::fittedToWorkArea;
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

// Screens in logical pixels as Qt sees them at the scales laptops use: the window never
// reaches past the work area, where its bar would be out of reach.
TEST(WindowGeometry, WindowStaysInsideTheWorkArea) {
  struct Case {
    const char* screen;
    int screenWidth, workWidth, workHeight;
    WindowSize expected;
  } cases[] = {
      {"1366 x 768 at 150 %", 911, 911, 480, {911, 480}},
      {"1280 x 800 at 125 %", 1024, 1024, 610, {1010, 610}},
      {"1920 x 1080 at 150 %", 1280, 1280, 690, {1030, 656}},
      {"640 x 480", 640, 640, 450, {640, 450}},
      {"1920 x 1080", 1920, 1920, 1050, {1030, 998}},
      {"no screen reported", 1024, 0, 0, {1010, 750}},
  };
  for (const auto& c : cases) {
    const WindowSize initial =
        initialWindowSize(c.screenWidth, c.workHeight > 0 ? c.workHeight : 768);
    EXPECT_EQ(fittedToWorkArea(initial, c.workWidth, c.workHeight), c.expected) << c.screen;
  }
}
