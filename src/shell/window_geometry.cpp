#include "shell/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace vantor::shell {

WindowSize initialWindowSize(int screenWidth, int workAreaHeight) {
  if (screenWidth <= 800) return {790, 585};
  if (screenWidth <= 1024) return {1010, 750};
  return {1030, static_cast<int>(std::lround(workAreaHeight * 0.95))};
}

WindowSize fittedToWorkArea(WindowSize size, int workAreaWidth, int workAreaHeight) {
  // A work area that reports nothing (no screen yet) leaves the size as it is.
  if (workAreaWidth > 0) size.width = std::min(size.width, workAreaWidth);
  if (workAreaHeight > 0) size.height = std::min(size.height, workAreaHeight);
  return size;
}

}  // namespace vantor::shell
