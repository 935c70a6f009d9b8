#pragma once
// Checks of the icon a maker's folder gives a branded package (icon.png or icon.svg): its
// picture becomes a file of the icon theme, and a PNG's width and height name its folder.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::brand {

// Icons are small; a larger file is refused before it is read.
inline constexpr std::size_t kMaxIconBytes = 1 << 20;

struct PngIcon {
  unsigned size = 0;  // width and height
};

// A square PNG of one of the icon theme's sizes (16 to 512) whose picture data really holds
// that many pixels: the IDAT chunks inflate to exactly the rows the header promises. Else
// why not.
struct PngCheck {
  std::optional<PngIcon> icon;
  std::string problem;
};
PngCheck checkPngIcon(std::string_view bytes);

// Why `bytes` are not an SVG picture (UTF-8 text whose first element is <svg>); nothing when
// they are.
std::optional<std::string> svgIconProblem(std::string_view bytes);

}  // namespace vantor::brand
