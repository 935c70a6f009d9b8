#pragma once
// The main window's size at start-up, from the screen's width and the work area's height.

namespace vantor::shell {

struct WindowSize {
  int width;
  int height;
  bool operator==(const WindowSize&) const = default;
};

// Up to 800 pixels wide: 790 x 585; up to 1024: 1010 x 750; wider: 1030 x 95 % of the
// work area's height, rounded to the nearest pixel.
WindowSize initialWindowSize(int screenWidth, int workAreaHeight);

// `size` cut to the work area, so that the whole window, its bar included, is on the screen:
// a laptop screen scaled by 125 % or 150 % can be narrower or lower than the sizes above.
WindowSize fittedToWorkArea(WindowSize size, int workAreaWidth, int workAreaHeight);

}  // namespace vantor::shell
