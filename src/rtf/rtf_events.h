#pragma once
// What the RTF parser reports to whoever builds a document from it: runs of text with their
// character format, paragraph ends with their paragraph format, and pictures. No Qt here,
// so the parser can be tested and fuzzed on its own.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor::notes {

struct RtfColor {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const RtfColor&) const = default;
};

enum class RtfVertical : std::uint8_t { Normal, Super, Sub };

struct RtfCharFormat {
  std::string_view fontName;  // UTF-8; empty when the document names no font
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  RtfVertical vertical = RtfVertical::Normal;
  std::optional<RtfColor> color;      // none: the automatic text colour
  std::optional<RtfColor> highlight;  // none: no background
  std::string_view link;              // UTF-8 address of a hyperlink; empty: none
};

enum class RtfAlign : std::uint8_t { Left, Center, Right, Justify };

// Lengths in twips (1/20 point).
struct RtfParagraphFormat {
  RtfAlign align = RtfAlign::Left;
  int leftIndent = 0, rightIndent = 0, firstIndent = 0;
  int spaceBefore = 0, spaceAfter = 0;
  bool horizontalRule = false;  // an empty paragraph with a bottom border
  int list = 0;                 // \ls: the list override the paragraph numbers in; 0: none
  int listLevel = 0;            // \ilvl: its level, 0..8
  bool operator==(const RtfParagraphFormat&) const = default;
};

enum class RtfPictureKind : std::uint8_t { Png, Jpeg };

struct RtfPicture {
  RtfPictureKind kind = RtfPictureKind::Png;
  std::string_view data;
  // Size to show in twips, 0 when the document gives none.
  int widthTwips = 0, heightTwips = 0;
};

class RtfSink {
 public:
  virtual ~RtfSink() = default;
  // Text in UTF-16; a tab is U+0009, a line break inside the paragraph U+2028.
  virtual void text(std::u16string_view text, const RtfCharFormat& format) = 0;
  virtual void picture(const RtfPicture& picture, const RtfCharFormat& format) = 0;
  // Ends the current paragraph. The last paragraph of the document is ended too.
  virtual void endParagraph(const RtfParagraphFormat& format) = 0;
};

}  // namespace vantor::notes
