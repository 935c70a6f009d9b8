#include "shell/window_geometry.h"

#include <cmath>

namespace vantor::shell {

WindowSize initialWindowSize(int screenWidth, int workAreaHeight) {
  if (screenWidth <= 800) return {790, 585};
  if (screenWidth <= 1024) return {1010, 750};
  return {1030, static_cast<int>(std::lround(workAreaHeight * 0.95))};
}

}  // namespace vantor::shell
