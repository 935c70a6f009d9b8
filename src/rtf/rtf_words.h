#pragma once
// The RTF control words the parser acts on, looked up by name, and the destinations whose
// content is never shown.

#include <string_view>

namespace vantor::notes {

enum class RtfWord {
  Unknown,
  // document and tables
  Rtf,
  Ansi,
  AnsiCpg,
  Mac,
  Pc,
  Pca,
  Deff,
  FontTable,
  ColorTable,
  StyleSheet,
  Font,
  FontCharset,
  FontCodepage,  // \cpg
  Red,
  Green,
  Blue,
  Style,
  CharStyle,
  OtherStyle,
  BasedOn,
  // destinations shown as body text
  ShapePicture,
  FieldResult,
  Field,
  FieldInstruction,
  Picture,
  PicWidth,
  PicHeight,
  PicWidthGoal,
  PicHeightGoal,
  PicScaleX,
  PicScaleY,
  PngBlip,
  JpegBlip,
  OtherBlip,
  Bin,
  // characters
  Plain,
  Bold,
  Italic,
  Underline,
  UnderlineNone,
  Strike,
  Super,
  Sub,
  NoSuperSub,
  Up,
  Down,
  FontSize,
  ColorFore,
  ColorBack,
  // paragraphs
  Pard,
  Par,
  Line,
  Tab,
  Cell,
  Row,
  AlignLeft,
  AlignCenter,
  AlignRight,
  AlignJustify,
  LeftIndent,
  RightIndent,
  FirstIndent,
  SpaceBefore,
  SpaceAfter,
  BorderBottom,
  // Word 6/95 paragraph numbering
  NumberingText,  // \pntext: the label as stored
  Numbering,      // \pn
  NumberingBullet,
  NumberingBody,
  NumberingDecimal,
  NumberingLowerLetter,
  NumberingUpperLetter,
  NumberingLowerRoman,
  NumberingUpperRoman,
  NumberingStart,
  NumberingFont,
  NumberingBefore,  // \pntxtb
  NumberingAfter,   // \pntxta
  // Word 97+ lists: the list table, its overrides and a paragraph's list and level
  ListText,           // \listtext: the label as stored
  ListTable,          // \listtable
  List,               // \list
  ListLevelDef,       // \listlevel
  LevelNumberFormat,  // \levelnfc, \levelnfcn
  LevelStartAt,
  LevelFollow,
  LevelText,
  ListId,
  ListOverrideTable,
  ListOverrideEntry,   // \listoverride
  ParagraphList,       // \ls
  ParagraphListLevel,  // \ilvl
  // footnotes, Unicode alternatives
  FootnoteMark,
  Footnote,
  UnicodeAlternative,
  UnicodeDestination,
  // text
  Unicode,
  UnicodeSkip,
  SpecialChar,
};

struct RtfWordInfo {
  RtfWord word = RtfWord::Unknown;
  char16_t character = 0;  // SpecialChar: the character it stands for
};

RtfWordInfo lookupRtfWord(std::string_view name);

// Destinations that hold no text of the document (headers, document info, field codes,
// list definitions, ...): their groups are skipped even without \*.
bool isSkippedDestination(std::string_view name);

}  // namespace vantor::notes
