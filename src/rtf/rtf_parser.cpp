/*
 * Turns an RTF document into calls on an RtfSink: runs of text with their character format,
 * paragraph ends with their paragraph format, and pictures. A tokenizer yields words, symbols, hex
 * bytes and text. The parser keeps a stack of groups, each copying its parent's destination and
 * formats, so a closing brace restores the outer state. The destination decides where text goes:
 * the body, the tables of fonts, colours, styles and lists that the body later looks up, a field's
 * instruction, a picture's hex data, or nowhere. Body text gathers into a run that is flushed when
 * the character format changes or a paragraph or picture ends, and each paragraph's list label
 * goes in before its first content.
 */
#include "rtf/rtf_parser.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "rtf/rtf_codepage.h"
#include "rtf/rtf_tokenizer.h"
#include "rtf/rtf_words.h"

namespace vantor::notes {
namespace {

// Tables of fonts, colours and styles are indexed by 16-bit numbers in practice; entries
// past this count are ignored so that a document of semicolons cannot grow them without end.
constexpr std::size_t kMaxTableEntries = 32767;
constexpr int kEditorFont = -2;  // the editor's own font, Arial, of its named styles
// Upper bound on any length in twips; indents may go down to its negative.
constexpr std::int64_t kMaxTwips = 1'000'000;
constexpr std::size_t kMaxInstruction = 4096;  // a field instruction's text kept

// Where a group's text and words go. Each group starts with its parent's destination and a control
// word may switch it; Skip swallows everything until the group closes.
enum class Dest : std::uint8_t {
  Body,
  Skip,
  FontTable,
  ColorTable,
  StyleSheet,
  StyleEntry,
  Picture,
  FieldInstruction,
  UnicodeAlternative,  // \upr: its ANSI text is dropped, its {\*\ud ...} group is shown
  Numbering,           // \pn: how a Word 6/95 paragraph's label is made
  NumberingText,       // \pntxtb, \pntxta: the text before and after its number
  ListText,            // \listtext, \pntext: a paragraph's label as its writer stored it
  ListTable,           // \listtable and the lists and levels in it
  LevelText,           // \leveltext: a level's label, its placeholders and its length
  ListOverrideTable,   // \listoverridetable: which list each \ls number stands for
};

// Lists have levels 0..8: \ilvl is clamped into this range and each list's counters hold one slot
// per level.
constexpr int kListLevels = 9;
constexpr std::size_t kMaxLabel = 32;  // characters of a label kept

// None means no label; it is also the state before \pn names a style, which endNumbering treats as
// no numbering.
enum class NumberStyle : std::uint8_t {
  Bullet,
  Decimal,
  LowerLetter,
  UpperLetter,
  LowerRoman,
  UpperRoman,
  None
};

// Greedy subtraction over the table, largest value first: 14 takes x (leaving 4) then iv, giving
// "xiv". Upper case shifts each letter from a..z to A..Z. An n of 0 or less gives an empty string.
std::u16string romanOf(int n, bool upper) {
  static const std::pair<int, const char*> parts[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::u16string out;
  for (const auto& [value, letters] : parts)
    for (; n >= value; n -= value)
      for (const char* l = letters; *l; ++l)
        out += static_cast<char16_t>(upper ? *l - 'a' + 'A' : *l);
  return out;
}

// The number style of a Word 97+ level's \levelnfc.
NumberStyle styleOfLevel(int numberFormat) {
  // Any format not listed, 0 and 22 included, is written as decimal; listLabel adds the leading
  // zero of format 22.
  switch (numberFormat) {
    case 1:
      return NumberStyle::UpperRoman;
    case 2:
      return NumberStyle::LowerRoman;
    case 3:
      return NumberStyle::UpperLetter;
    case 4:
      return NumberStyle::LowerLetter;
    case 23:
    case 255:
      return NumberStyle::None;
    default:
      return NumberStyle::Decimal;
  }
}

// A Word 6/95 paragraph number in its style (letters go a..z, aa..zz, ...).
std::u16string numberText(int n, NumberStyle style) {
  // Numbers are clamped into 1..3999 first, so a start of 0 or below still gives a label.
  n = std::clamp(n, 1, 3999);
  switch (style) {
    case NumberStyle::LowerLetter:
    case NumberStyle::UpperLetter:
      // Letters repeat rather than carry: 27 gives (27-1)/26+1 = 2 copies of the letter at
      // (27-1)%26 = 0, "aa", and 28 gives "bb".
      return std::u16string(
          static_cast<std::size_t>((n - 1) / 26 + 1),
          static_cast<char16_t>((style == NumberStyle::UpperLetter ? 'A' : 'a') + (n - 1) % 26));
    case NumberStyle::LowerRoman:
    case NumberStyle::UpperRoman:
      return romanOf(n, style == NumberStyle::UpperRoman);
    case NumberStyle::Decimal: {
      std::u16string out;
      // The digits are ASCII, so each char widens to one UTF-16 unit unchanged.
      for (char c : std::to_string(n)) out += static_cast<char16_t>(c);
      return out;
    }
    // Bullet and None have no number text; a bullet's label is only its before and after text.
    default:
      return {};
  }
}

// The character format a group carries. It is compared as a whole to decide when a text run must
// be flushed, so every field here also splits runs when it changes.
struct CharState {
  int font = -1;  // -1: the document's default font
  // Size in half-points; 24 is 12 points.
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  RtfVertical vertical = RtfVertical::Normal;
  std::optional<RtfColor> color, highlight;
  int link = 0;  // 1 + index of the hyperlink's address; 0: none
  bool operator==(const CharState&) const = default;
};

// One entry of the group stack: copied from the parent on '{' and dropped on '}', which is how
// formatting stays inside its group.
struct Group {
  Dest dest = Dest::Body;
  CharState chars;
  RtfParagraphFormat para;
  int unicodeSkip = 1;
};

struct Font {
  std::string name;  // UTF-8
  int codepage = 0;  // 0: the document's
  // Set when the entry is committed, from its name, charset and code page.
  SymbolFont symbol = SymbolFont::None;
};

// One level of a Word 97+ list (\listlevel): how its number is written and its label's text.
// The text is \leveltext's as read: a character, or 0x10000 + a byte written as \'hh (the
// length first, then \'00..\'08 for the numbers of levels 1 to 9, the rest as they are).
struct ListLevel {
  int numberFormat = 0;  // \levelnfc: 0 1, 1 I, 2 i, 3 A, 4 a, 22 01, 23 bullet, 255 none
  // The number the level's first paragraph gets; listLabel treats 0 as 1.
  int startAt = 1;
  int follow = 0;  // \levelfollow: 0 a tab after the label, 1 a space, 2 nothing
  // Font number of the label; -1 when the level names none, which matches no font table entry.
  int font = -1;
  std::vector<std::uint32_t> text;
};
using ListLevels = std::vector<ListLevel>;
// Marks a \leveltext unit as a raw byte rather than a character; bytes 0x00..0x08 under it are
// level placeholders.
constexpr std::uint32_t kLevelByte = 0x10000;

// A style sheet entry's formatting, stored under its kind and number.
struct Style {
  CharState chars;
  RtfParagraphFormat para;
};

// A picture being read: its kind from the blip word, its bytes from hex pairs or \bin, and its
// sizes.
struct PendingPicture {
  std::optional<RtfPictureKind> kind;
  // A blip kind this reader does not show; the picture is dropped even if a PNG or JPEG word also
  // appeared.
  bool otherKind = false;
  std::string data;
  // The high nibble of a byte whose low nibble is still to come; -1 when none is waiting.
  int pendingNibble = -1;
  // Sizes in the units of their words; the scales are percents.
  std::int64_t width = 0, height = 0, widthGoal = 0, heightGoal = 0, scaleX = 100, scaleY = 100;
};

// Encodes UTF-16 as UTF-8, one to three bytes per unit: U+00E9 gives 0xC3 0xA9. Every surrogate
// unit, paired or not, is written as U+FFFD rather than combined with its partner.
std::string utf8Of(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    char32_t c = unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The named styles of the note editor's style sheet. A style of one of these names that
// brings no formatting of its own gets the editor's look for it.
void applyEditorStyle(std::string_view name, Style& style) {
  // Only a style with no formatting of its own is given a look; any \b, \f, \qc and the like in
  // its definition keeps it as written.
  if (!(style.chars == CharState{}) || !(style.para == RtfParagraphFormat{})) return;
  // Names match without regard to ASCII case, so "Heading" and "HEADING" both match.
  std::string key = platform::lowerAscii(name);
  CharState& c = style.chars;
  // Sets font, emphasis and colour together; size and the other fields keep their defaults.
  auto look = [&](bool bold, bool italic, bool underline, RtfColor color) {
    c.font = kEditorFont;
    c.bold = bold;
    c.italic = italic;
    c.underline = underline;
    c.color = color;
  };
  // "normal text" changes only the font, and "centered" only the paragraph's alignment.
  if (key == "normal text")
    c.font = kEditorFont;
  else if (key == "heading")
    look(true, false, false, {0, 0, 255});
  else if (key == "subheading")
    look(true, false, false, {0, 0, 128});
  else if (key == "keywords")
    look(false, true, false, {128, 0, 0});
  else if (key == "jump 1" || key == "jump 2")
    look(false, false, true, {0, 128, 0});
  else if (key == "centered")
    style.para.align = RtfAlign::Center;
}

// Clamps a 64-bit control word parameter into [low, high] before narrowing, so huge or negative
// values from the document cannot overflow an int.
int clampInt(std::int64_t value, std::int64_t low, std::int64_t high) {
  return static_cast<int>(std::clamp(value, low, high));
}

// Reads one document in one pass; run() is its only public call, and every other member shares the
// state declared at the end.
class Parser {
 public:
  // The tokenizer starts at the first byte that is not a blank, so blanks before {\rtf are
  // allowed; an all-blank input starts it at the end.
  Parser(std::string_view rtf, RtfSink& sink)
      : input_(rtf),
        tokens_(rtf, std::min(rtf.size(), rtf.find_first_not_of(" \t\r\n"))),
        sink_(sink) {}

  void run() {
    // The size is checked before any token is read.
    if (input_.size() > kRtfMaxBytes)
      throw RtfError("the document has " + std::to_string(input_.size()) +
                     " bytes, more than the " + std::to_string(kRtfMaxBytes >> 20) +
                     " MiB this reader accepts");
    // The check looks at the tokenizer's starting offset, past the leading blanks.
    if (input_.substr(tokens_.offset(), 5) != "{\\rtf")
      throw RtfError("not an RTF document: it does not begin with {\\rtf");
    // Tokens are dispatched until the input ends or the outermost group closes; either way
    // finish() ends the last paragraph.
    for (;;) {
      RtfToken token = tokens_.next();
      // A document cut short is read as far as it goes.
      if (token.kind == RtfTokenKind::End) return finish();
      if (token.kind == RtfTokenKind::GroupStart) {
        openGroup(token);
      } else if (token.kind == RtfTokenKind::GroupEnd) {
        if (stack_.empty())
          throw RtfError("'}' at byte " + std::to_string(token.offset) + " closes no group");
        // Whatever follows the document's group (a stray '}', padding, other bytes) is not
        // part of it.
        if (stack_.size() == 1) return finish();
        closeGroup();
      } else if (stack_.empty()) {
        throw RtfError("text at byte " + std::to_string(token.offset) + " outside every group");
      } else {
        handle(token);
      }
    }
  }

 private:
  Group& top() { return stack_.back(); }
  const Group& top() const { return stack_.back(); }

  void openGroup(const RtfToken& token) {
    skipCount_ = 0;
    starPending_ = false;
    leadByte_ = -1;
    if (stack_.size() >= kRtfMaxDepth)
      throw RtfError("groups nested deeper than " + std::to_string(kRtfMaxDepth) +
                     " levels at byte " + std::to_string(token.offset));
    // The new group inherits its parent's destination and formats; the first group starts from
    // defaults.
    Group group = stack_.empty() ? Group{} : top();
    // Each group directly inside the style sheet is one style definition: it starts from default
    // formats rather than the sheet's, and resets the style's number, kind and name.
    if (group.dest == Dest::StyleSheet) {
      group = Group{};
      group.dest = Dest::StyleEntry;
      styleNumber_ = 0;
      styleIsChar_ = false;
      styleName_.clear();
      styleDone_ = false;
    }
    stack_.push_back(group);
  }

  // The closing group's state is read before it is popped, since committing a style or font uses
  // its destination and formats.
  void closeGroup() {
    skipCount_ = 0;
    starPending_ = false;
    leadByte_ = -1;
    Dest dest = top().dest;
    // Only a style group directly inside the sheet commits here; groups nested in a definition
    // share its destination but not its end.
    if (dest == Dest::StyleEntry && stack_[stack_.size() - 2].dest == Dest::StyleSheet)
      commitStyle();
    // A font entry whose name had no closing ';' is committed when its group ends; the name is
    // cleared after each commit, so a second close adds nothing.
    if (dest == Dest::FontTable && !fontName_.empty()) commitFont();
    // The depths hold the stack size at the group that started the picture, instruction or \pn, so
    // only that group's own close ends it, not a group nested inside.
    bool endsPicture = dest == Dest::Picture && stack_.size() == pictureDepth_;
    bool endsInstruction = dest == Dest::FieldInstruction && stack_.size() == instructionDepth_;
    bool endsNumbering = dest == Dest::Numbering && stack_.size() == numberingDepth_;
    // endListTableGroup runs while the group is still on the stack, comparing the stack size with
    // the depths recorded for \list and \listlevel.
    if (dest == Dest::ListTable || dest == Dest::LevelText) endListTableGroup();
    // The override's \ls number and \listid are mapped when its \listoverride group ends; an entry
    // without a positive \ls is dropped.
    if (dest == Dest::ListOverrideTable && stack_.size() == overrideDepth_) {
      if (overrideList_ > 0 && overrides_.size() < kMaxTableEntries)
        overrides_[overrideList_] = overrideListId_;
      overrideDepth_ = 0;
    }
    // After the pop, the emitted picture and the link use the enclosing group's formats and
    // destination.
    stack_.pop_back();
    if (endsNumbering) endNumbering();
    if (endsPicture) emitPicture();  // with the format around the picture's group
    if (endsInstruction) {
      // The link index waits in pendingLink_ until \fldrslt, whose group then carries it.
      pendingLink_ = linkOf(fieldInstruction_);
      instructionDepth_ = 0;
    }
  }

  // Flushes the last run and ends the last paragraph if it has content, or if the document
  // produced no paragraph at all, so a document read to its end gives the sink at least one
  // paragraph.
  void finish() {
    flushText();
    if (paragraphHasContent_ || paragraphs_ == 0) endParagraph();
  }

  void handle(const RtfToken& token) {
    // Inside a skipped group only \bin matters: its binary data must be consumed so bytes in it
    // are not read as braces or words.
    if (top().dest == Dest::Skip) {
      if (token.kind == RtfTokenKind::Word && token.text == "bin") tokens_.binary(token.param);
      return;
    }
    if (skipCount_ > 0) {  // the ANSI stand-in after \uN
      if (token.kind == RtfTokenKind::Text) {
        // Text pays off the skip count byte by byte: with a count of 1 and text "?abc", the '?' is
        // dropped and "abc" is read.
        std::size_t n = std::min<std::size_t>(skipCount_, token.text.size());
        skipCount_ -= static_cast<int>(n);
        if (n < token.text.size()) text(token.text.substr(n));
        return;
      }
      // A control word that is no character (\tab, \par, a format) was not written as the
      // stand-in: it ends the skipping and counts as itself, so "\u8226\tab First" keeps
      // its tab. \bin data and words that stand for a character are stand-ins.
      if (token.kind != RtfTokenKind::Word || token.text == "bin" ||
          lookupRtfWord(token.text).word == RtfWord::SpecialChar) {
        --skipCount_;
        if (token.kind == RtfTokenKind::Word && token.text == "bin") tokens_.binary(token.param);
        return;
      }
      // Any other control word cancels the rest of the skip and is handled normally below.
      skipCount_ = 0;
    }
    switch (token.kind) {
      case RtfTokenKind::Word:
        return word(token);
      case RtfTokenKind::Symbol:
        return symbol(token.symbol);
      case RtfTokenKind::HexByte:
        // Text and hex bytes end a pending \*, so it only applies to the control word right after
        // it.
        starPending_ = false;
        return hexByte(token.byte);
      case RtfTokenKind::Text:
        starPending_ = false;
        return text(token.text);
      default:
        return;
    }
  }

  void symbol(char c) {
    // \* only marks the next control word; word() decides what it means.
    if (c == '*') {
      starPending_ = true;
      return;
    }
    starPending_ = false;
    // Escaped braces and backslash are literal characters; \~ is a no-break space and \_ a
    // non-breaking hyphen.
    switch (c) {
      case '\\':
      case '{':
      case '}':
        return character(static_cast<char16_t>(c));
      case '~':
        return character(u'\u00A0');
      case '_':
        return character(u'\u2011');
      case '\t':
        return character(u'\t');
      default:
        return;  // \- optional hyphen, \: index entry, \| formula: nothing to show
    }
  }

  void word(const RtfToken& token) {
    RtfWordInfo info = lookupRtfWord(token.text);
    // The star is consumed by this word whatever it turns out to be.
    bool starred = starPending_;
    starPending_ = false;
    Group& g = top();
    // \* before a word this reader does not know skips the rest of the group, wherever it
    // stands; before a word it knows (a character style, a field's instruction) it changes
    // nothing, so the text of the group stays.
    if (starred && info.word == RtfWord::Unknown) {
      g.dest = Dest::Skip;
      return;
    }
    if (info.word == RtfWord::Unknown) {
      // Unknown words are ignored unless isSkippedDestination names them as a destination whose
      // contents are not shown.
      if (isSkippedDestination(token.text)) g.dest = Dest::Skip;
      return;
    }
    if (g.dest == Dest::UnicodeAlternative) {
      if (info.word == RtfWord::UnicodeDestination) g.dest = Dest::Body;
      return;
    }
    // The bytes of \bin are taken from the tokenizer whatever the destination, so they are never
    // read as RTF; only a picture keeps them.
    if (info.word == RtfWord::Bin) {
      std::string_view data = tokens_.binary(token.param);
      if (g.dest == Dest::Picture) picture_.data.append(data);
      return;
    }
    if (info.word == RtfWord::Unicode) {
      std::int64_t n = token.param;
      if (n < 0) n += 65536;
      char16_t c = n >= 0 && n <= 0xFFFF ? static_cast<char16_t>(n) : u'\uFFFD';
      // A symbol font's byte written in the private-use area.
      const SymbolFont symbol = currentSymbolFont();
      if (symbol != SymbolFont::None && c >= 0xF020 && c <= 0xF0FF)
        c = symbolFontChar(symbol, static_cast<unsigned char>(c - 0xF000));
      character(c);
      skipCount_ = top().unicodeSkip;
      return;
    }
    if (info.word == RtfWord::UnicodeSkip) {
      g.unicodeSkip = clampInt(token.param, 0, 16);
      return;
    }
    // Inside \pn and its text groups every other known word goes to numberingWord, formatting
    // words included.
    if (g.dest == Dest::Numbering || g.dest == Dest::NumberingText)
      return numberingWord(info, token);
    switch (g.dest) {
      case Dest::ListTable:
      case Dest::LevelText:
        return listTableWord(info.word, token);
      case Dest::ListOverrideTable:
        return overrideTableWord(info.word, token);
      case Dest::ListText:
        // A stored label keeps tabs and special characters as text; its formatting words still
        // change the group's format.
        if (info.word == RtfWord::Tab) return character(u'\t');
        if (info.word == RtfWord::SpecialChar) return character(info.character);
        return formatWord(info, token);
      case Dest::FontTable:
        return fontTableWord(info.word, token);
      case Dest::ColorTable:
        return colorTableWord(info.word, token);
      case Dest::Picture:
        return pictureWord(info.word, token);
      case Dest::StyleEntry:
        if (info.word == RtfWord::Style || info.word == RtfWord::CharStyle ||
            info.word == RtfWord::OtherStyle) {
          // Paragraph and character styles are keyed apart, so \s1 and \cs1 are different entries;
          // OtherStyle entries are marked done so commitStyle never stores them.
          styleNumber_ = clampInt(token.param, 0, 0x7FFF);
          styleIsChar_ = info.word == RtfWord::CharStyle;
          if (info.word == RtfWord::OtherStyle) styleDone_ = true;  // table and section styles
          return;
        }
        if (info.word == RtfWord::BasedOn) {
          // \sbasedon copies the base's formats over the definition's, so format words before it
          // are overwritten; a base is found only if it was committed earlier.
          if (const Style* base = findStyle(styleIsChar_, token.param)) {
            g.chars = base->chars;
            g.para = base->para;
          }
          return;
        }
        return formatWord(info, token);
      case Dest::Body:
        return bodyWord(info, token);
      default:
        return;
    }
  }

  void bodyWord(const RtfWordInfo& info, const RtfToken& token) {
    Group& g = top();
    switch (info.word) {
      case RtfWord::Ansi:
        // The document's code page decides how bytes are read in fonts without a code page of
        // their own.
        documentTable_ = &ansiTable();
        documentCodepage_ = 0;
        return;
      case RtfWord::AnsiCpg: {
        const int codepage = clampInt(token.param, 0, 0xFFFF);
        // A code page with a single-byte table replaces the table; a double-byte one only sets the
        // number, since decoding then goes byte by byte through decodeByte; any other leaves both
        // as they were.
        if (const ByteTable* t = codepageTable(codepage)) {
          documentTable_ = t;
          documentCodepage_ = codepage;
        } else if (isDoubleByte(codepage)) {
          documentCodepage_ = codepage;
        }
        return;
      }
      case RtfWord::Mac:
        // \mac, \pc and \pca each set one fixed code page by number.
        documentTable_ = codepageTable(documentCodepage_ = 10000);
        return;
      case RtfWord::Pc:
        documentTable_ = codepageTable(documentCodepage_ = 437);
        return;
      case RtfWord::Pca:
        documentTable_ = codepageTable(documentCodepage_ = 850);
        return;
      case RtfWord::Deff:
        defaultFont_ = clampInt(token.param, 0, 0x7FFF);
        return;
      case RtfWord::FontTable:
        g.dest = Dest::FontTable;
        return;
      case RtfWord::ColorTable:
        g.dest = Dest::ColorTable;
        // Components are reset so an entry with no \red, \green or \blue before its ';' is stored
        // as no colour.
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        return;
      case RtfWord::StyleSheet:
        g.dest = Dest::StyleSheet;
        return;
      case RtfWord::Picture:
        // Only one picture is read at a time, and only from body text; a \pict anywhere else is
        // ignored.
        if (g.dest != Dest::Body || pictureDepth_ != 0) return;
        g.dest = Dest::Picture;
        picture_ = PendingPicture{};
        // The group holding \pict is the one whose close emits the picture.
        pictureDepth_ = stack_.size();
        return;
      case RtfWord::Field:
        // A new field forgets any link from an earlier one that never reached its result.
        pendingLink_ = 0;
        return;
      case RtfWord::FieldInstruction:
        if (instructionDepth_ != 0) return;
        g.dest = Dest::FieldInstruction;
        fieldInstruction_.clear();
        instructionDepth_ = stack_.size();
        return;
      case RtfWord::FieldResult:
        // The result group gets the link and the groups inside it inherit it, so all of the
        // field's shown text carries the address.
        if (pendingLink_ != 0) g.chars.link = pendingLink_;
        pendingLink_ = 0;
        return;
      case RtfWord::UnicodeAlternative:
        g.dest = Dest::UnicodeAlternative;
        return;
      case RtfWord::NumberingText:
      case RtfWord::ListText:
        // The label as the writer stored it: shown unless the paragraph's list gives one.
        g.dest = Dest::ListText;
        // labelStored_ stops \pn from making a label for this paragraph; it is cleared when the
        // paragraph ends.
        labelStored_ = true;
        storedLabel_.clear();
        return;
      case RtfWord::ListTable:
        g.dest = Dest::ListTable;
        return;
      case RtfWord::ListOverrideTable:
        g.dest = Dest::ListOverrideTable;
        return;
      case RtfWord::Numbering:
        if (numberingDepth_ != 0) return;
        g.dest = Dest::Numbering;
        numberingDepth_ = stack_.size();
        // The style starts as None, so a \pn with no style word makes no label.
        numberStyle_ = NumberStyle::None;
        numberStart_ = 1;
        numberBefore_.clear();
        numberAfter_.clear();
        return;
      case RtfWord::Footnote:
        // The footnote's text is not part of the page's text; its mark is.
        ++footnotes_;
        g.dest = Dest::Skip;
        return;
      case RtfWord::FootnoteMark:
        // The mark shows the count of footnotes so far plus one, so a mark written before its
        // \footnote group gets the number that footnote will take.
        for (char digit : std::to_string(footnotes_ + 1)) character(static_cast<char16_t>(digit));
        return;
      case RtfWord::Style:
        // A paragraph style replaces both formats of the group; a character style only adds to the
        // character format.
        if (const Style* s = findStyle(false, token.param)) {
          g.para = s->para;
          g.chars = s->chars;
        }
        return;
      case RtfWord::CharStyle:
        if (const Style* s = findStyle(true, token.param)) mergeChars(g.chars, s->chars);
        return;
      case RtfWord::Par:
        return endParagraph();
      // A table row ends a paragraph and a cell is a tab, so each row reads as one tab-separated
      // line.
      case RtfWord::Row:
        return endParagraph();
      case RtfWord::Line:
        // A line break inside the paragraph is U+2028, the line separator.
        return character(u'\u2028');
      case RtfWord::Tab:
      case RtfWord::Cell:
        return character(u'\t');
      case RtfWord::SpecialChar:
        return character(info.character);
      default:
        return formatWord(info, token);
    }
  }

  // Character and paragraph properties, in the body and in style definitions.
  void formatWord(const RtfWordInfo& info, const RtfToken& token) {
    CharState& c = top().chars;
    RtfParagraphFormat& p = top().para;
    // A word with no parameter, or any parameter but 0, turns a switch on: \b and \b1 set bold,
    // \b0 clears it.
    bool on = !token.hasParam || token.param != 0;
    // Lengths are clamped to at most kMaxTwips and at least the given low bound.
    auto twips = [&](std::int64_t low) { return clampInt(token.param, low, kMaxTwips); };
    switch (info.word) {
      case RtfWord::Plain:
        // \plain resets the whole character format, the link included.
        c = CharState{};
        return;
      case RtfWord::Bold:
        c.bold = on;
        return;
      case RtfWord::Italic:
        c.italic = on;
        return;
      case RtfWord::Underline:
        c.underline = on;
        return;
      case RtfWord::UnderlineNone:
        c.underline = false;
        return;
      case RtfWord::Strike:
        c.strike = on;
        return;
      case RtfWord::Super:
        c.vertical = RtfVertical::Super;
        return;
      case RtfWord::Sub:
        c.vertical = RtfVertical::Sub;
        return;
      case RtfWord::NoSuperSub:
        c.vertical = RtfVertical::Normal;
        return;
      case RtfWord::Up:  // raised or lowered by half-points: shown as super- or subscript
        c.vertical = on ? RtfVertical::Super : RtfVertical::Normal;
        return;
      case RtfWord::Down:
        c.vertical = on ? RtfVertical::Sub : RtfVertical::Normal;
        return;
      case RtfWord::Font:
        c.font = clampInt(token.param, 0, 0x7FFF);
        return;
      case RtfWord::FontSize:
        // A size of 0 or below is ignored; larger ones are held to 3276 half-points.
        if (token.param > 0) c.halfPoints = clampInt(token.param, 1, 3276);
        return;
      case RtfWord::ColorFore:
        // An index past the colour table, or an entry without a colour, gives no colour.
        c.color = colorAt(token.param);
        return;
      case RtfWord::ColorBack:
        c.highlight = colorAt(token.param);
        return;
      case RtfWord::Pard:
        // \pard resets every paragraph property, list and level included.
        p = RtfParagraphFormat{};
        return;
      case RtfWord::AlignLeft:
        p.align = RtfAlign::Left;
        return;
      case RtfWord::AlignCenter:
        p.align = RtfAlign::Center;
        return;
      case RtfWord::AlignRight:
        p.align = RtfAlign::Right;
        return;
      case RtfWord::AlignJustify:
        p.align = RtfAlign::Justify;
        return;
      case RtfWord::LeftIndent:
        p.leftIndent = twips(-kMaxTwips);
        return;
      case RtfWord::RightIndent:
        p.rightIndent = twips(-kMaxTwips);
        return;
      case RtfWord::FirstIndent:
        p.firstIndent = twips(-kMaxTwips);
        return;
      case RtfWord::SpaceBefore:
        p.spaceBefore = twips(0);
        return;
      case RtfWord::SpaceAfter:
        p.spaceAfter = twips(0);
        return;
      case RtfWord::BorderBottom:
        // A bottom border sets the rule flag; endParagraph decides whether it is sent.
        p.horizontalRule = true;
        return;
      case RtfWord::ParagraphList:
        // The \ls number, looked up through the override table when the paragraph's label is made.
        p.list = clampInt(token.param, 0, 0x7FFF);
        return;
      case RtfWord::ParagraphListLevel:
        p.listLevel = clampInt(token.param, 0, kListLevels - 1);
        return;
      default:
        return;
    }
  }

  void numberingWord(const RtfWordInfo& info, const RtfToken& token) {
    Group& g = top();
    switch (info.word) {
      case RtfWord::NumberingBullet:
        numberStyle_ = NumberStyle::Bullet;
        return;
      case RtfWord::NumberingBody:
        // \pnlvlbody alone means a decimal number; a style word before or after it wins.
        if (numberStyle_ == NumberStyle::None) numberStyle_ = NumberStyle::Decimal;
        return;
      case RtfWord::NumberingDecimal:
        numberStyle_ = NumberStyle::Decimal;
        return;
      case RtfWord::NumberingLowerLetter:
        numberStyle_ = NumberStyle::LowerLetter;
        return;
      case RtfWord::NumberingUpperLetter:
        numberStyle_ = NumberStyle::UpperLetter;
        return;
      case RtfWord::NumberingLowerRoman:
        numberStyle_ = NumberStyle::LowerRoman;
        return;
      case RtfWord::NumberingUpperRoman:
        numberStyle_ = NumberStyle::UpperRoman;
        return;
      case RtfWord::NumberingStart:
        // Start numbers are held to 0..3999; numberText turns 0 into 1.
        numberStart_ = clampInt(token.param, 0, 3999);
        return;
      case RtfWord::NumberingFont:
        // \pnf changes the font of the \pn group, so bytes of \pntxtb and \pntxta inside it are
        // decoded with that font's code page.
        g.chars.font = clampInt(token.param, 0, 0x7FFF);
        return;
      case RtfWord::NumberingBefore:
      case RtfWord::NumberingAfter:
        // The text of \pntxtb or \pntxta stays in this group and reaches the before or after
        // string through character().
        g.dest = Dest::NumberingText;
        numberTextAfter_ = info.word == RtfWord::NumberingAfter;
        return;
      default:
        return;
    }
  }

  // A Word 6/95 numbered paragraph whose writer stored no label gets the label its \pn
  // describes, before its text.
  void endNumbering() {
    numberingDepth_ = 0;
    // No label is made when \pn named no style, when the paragraph already has a stored label, or
    // when its text has already begun.
    if (numberStyle_ == NumberStyle::None || labelStored_ || paragraphHasContent_) return;
    std::u16string label = numberBefore_;
    if (numberStyle_ != NumberStyle::Bullet) {
      // The number follows on only when the previous paragraph was the last one numbered,
      // otherwise it restarts at \pnstart: paragraphs 3 and 4 numbered in turn get 1 and 2, then
      // paragraph 6 after a gap gets 1 again.
      const bool continues = numberedParagraph_ + 1 == paragraphs_ && paragraphs_ > 0;
      number_ = continues ? number_ + 1 : numberStart_;
      label += numberText(number_, numberStyle_);
    }
    label += numberAfter_;
    // Recorded even when the label turns out empty, so the count continues from this paragraph.
    numberedParagraph_ = paragraphs_;
    if (label.empty()) return;
    // The label ends with a tab and waits in pnLabel_ for the paragraph's first content.
    pnLabel_ = label + u'\t';
  }

  // The list table: lists of levels, committed when their groups end.
  void listTableWord(RtfWord word, const RtfToken& token) {
    Group& g = top();
    // Parameters are held to -0x7FFF..0x7FFF before use.
    const int value = clampInt(token.param, -0x7FFF, 0x7FFF);
    switch (word) {
      case RtfWord::List:
        // The group holding \list is its scope: its close stores levels_ under listId_.
        listDepth_ = stack_.size();
        levels_.clear();
        listId_ = 0;
        return;
      case RtfWord::ListLevelDef:
        // A \listlevel outside a \list is ignored.
        if (listDepth_ == 0) return;
        levelDepth_ = stack_.size();
        level_ = ListLevel{};
        return;
      case RtfWord::ListId:
        if (listDepth_ != 0) listId_ = value;
        return;
      case RtfWord::LevelNumberFormat:
        level_.numberFormat = value;
        return;
      case RtfWord::LevelStartAt:
        level_.startAt = std::clamp(value, 0, 3999);
        return;
      case RtfWord::LevelFollow:
        level_.follow = value;
        return;
      case RtfWord::Font:
        // Negative font numbers become 0.
        level_.font = std::max(value, 0);
        return;
      case RtfWord::LevelText:
        if (levelDepth_ == 0) return;
        // \leveltext turns its own group into LevelText, so its bytes and \'hh go into
        // level_.text.
        g.dest = Dest::LevelText;
        level_.text.clear();
        return;
      default:
        return;
    }
  }

  // Called before a group of the list table ends.
  void endListTableGroup() {
    if (levelDepth_ != 0 && stack_.size() == levelDepth_) {
      // At most nine levels are kept per list; later ones are dropped.
      if (levels_.size() < kListLevels) levels_.push_back(level_);
      levelDepth_ = 0;
    }
    if (listDepth_ != 0 && stack_.size() == listDepth_) {
      // A repeated \listid replaces the earlier list; a new id is added only while the table has
      // room.
      if (lists_.size() < kMaxTableEntries || lists_.count(listId_)) lists_[listId_] = levels_;
      listDepth_ = 0;
      // Closing a list also forgets any level left unfinished in it.
      levelDepth_ = 0;
    }
  }

  void overrideTableWord(RtfWord word, const RtfToken& token) {
    switch (word) {
      case RtfWord::ListOverrideEntry:
        // Each \listoverride group starts a fresh pair, which closeGroup stores when that group
        // ends.
        overrideDepth_ = stack_.size();
        overrideList_ = 0;
        overrideListId_ = 0;
        return;
      case RtfWord::ListId:
        overrideListId_ = clampInt(token.param, -0x7FFF, 0x7FFF);
        return;
      case RtfWord::ParagraphList:
        overrideList_ = clampInt(token.param, 0, 0x7FFF);
        return;
      default:
        return;
    }
  }

  // The label of the current paragraph: from its list when it names one the document
  // defines (the stored \listtext is then only for readers without lists), else the label
  // as stored, else the one a Word 6/95 \pn makes.
  std::u16string paragraphLabel() {
    const RtfParagraphFormat& p = top().para;
    if (p.list > 0)
      if (auto o = overrides_.find(p.list); o != overrides_.end())
        if (auto l = lists_.find(o->second); l != lists_.end() && !l->second.empty())
          return listLabel(p.list, l->second,
                           std::min<std::size_t>(p.listLevel, l->second.size() - 1));
    if (labelStored_) return storedLabel_;
    return pnLabel_;
  }

  std::u16string listLabel(int list, const ListLevels& levels, std::size_t level) {
    // Counters are kept per \ls number and start as zeros on first use, so two \ls numbers of one
    // list count apart.
    std::array<int, kListLevels>& counters = counters_[list];
    const ListLevel& l = levels[level];
    // The level's first paragraph takes its start (0 counts as 1) and later ones add one: a start
    // of 3 gives 3, 4, 5.
    counters[level] = counters[level] == 0 ? std::max(l.startAt, 1) : counters[level] + 1;
    // Moving to a level resets every deeper one, so a sub-list restarts after each higher item.
    for (std::size_t deeper = level + 1; deeper < counters.size(); ++deeper) counters[deeper] = 0;
    std::u16string label;
    // The counter moves even when the level has no text, so the numbering stays in step.
    if (l.text.empty()) return label;
    // The first unit is the label's length, held to the units actually stored: a length of 12 with
    // 5 units after it reads 5.
    const std::size_t length = std::min<std::size_t>(l.text[0] & 0xFFFF, l.text.size() - 1);
    const SymbolFont levelSymbol = symbolFontOfNumber(l.font);
    // Reading stops once the label reaches kMaxLabel characters.
    for (std::size_t i = 1; i <= length && label.size() < kMaxLabel; ++i) {
      const std::uint32_t unit = l.text[i];
      // A placeholder \'00..\'08 becomes that level's current number: text \'04\'00.\'01. with
      // counters 2 and 5 gives "2.5.". A placeholder for a level the list lacks is dropped.
      if (unit >= kLevelByte && unit - kLevelByte < kListLevels) {
        const std::size_t of = unit - kLevelByte;
        if (of >= levels.size()) continue;
        // A higher level with no count yet shows its start number.
        const int n = counters[of] == 0 ? std::max(levels[of].startAt, 1) : counters[of];
        const NumberStyle style = styleOfLevel(levels[of].numberFormat);
        // Format 22 pads numbers below 10 with a leading zero: 7 gives "07".
        if (levels[of].numberFormat == 22 && n < 10) label += u'0';
        label += numberText(n, style);
      } else if (unit >= kLevelByte) {
        // Other raw bytes are decoded with the level font's symbol table if it is a symbol font,
        // else with its code page's table.
        const auto byte = static_cast<unsigned char>(unit - kLevelByte);
        label += levelSymbol != SymbolFont::None ? symbolFontChar(levelSymbol, byte)
                                                 : tableOf(codepageOfNumber(l.font))[byte];
      } else if (unit >= 0xF020 && unit <= 0xF0FF) {
        // A symbol font's character in the private-use area; Symbol's when the level names
        // no symbol font (the bullets Word writes are Symbol's).
        label += symbolFontChar(levelSymbol != SymbolFont::None ? levelSymbol : SymbolFont::Symbol,
                                static_cast<unsigned char>(unit - 0xF000));
      } else {
        label += static_cast<char16_t>(unit);
      }
    }
    // A tab follows the label when \levelfollow is 0; any other value gives a space.
    if (!label.empty()) label += l.follow == 0 ? u'\t' : u' ';
    return label;
  }

  SymbolFont symbolFontOfNumber(int number) const {
    auto it = fonts_.find(number);
    return it == fonts_.end() ? SymbolFont::None : it->second.symbol;
  }

  int codepageOfNumber(int number) const {
    auto it = fonts_.find(number);
    // A font missing from the table, or one with code page 0, falls back to the document's code
    // page.
    return it == fonts_.end() || it->second.codepage == 0 ? documentCodepage_ : it->second.codepage;
  }

  // Before the first content of a paragraph: its label, if it has one.
  void beginContent() {
    // Runs once per paragraph and only in the body, so labels never go into tables or instruction
    // text.
    if (labelDone_ || paragraphHasContent_ || top().dest != Dest::Body) return;
    labelDone_ = true;
    std::u16string label = paragraphLabel();
    if (label.empty()) return;
    // The label joins the run in the current character format, the format of the paragraph's first
    // content.
    startRun();
    run_ += label;
    paragraphHasContent_ = true;
  }

  void fontTableWord(RtfWord word, const RtfToken& token) {
    if (word == RtfWord::Font) {
      // A new \f commits the previous entry if it has a name, so one group may hold several fonts.
      if (!fontName_.empty()) commitFont();
      fontNumber_ = clampInt(token.param, 0, 0x7FFF);
      fontCodepage_ = 0;
      // -1 marks the charset and \cpg as not given.
      fontCharset_ = fontCpg_ = -1;
    } else if (word == RtfWord::FontCharset) {
      fontCharset_ = clampInt(token.param, 0, 0xFFFF);
      // A \cpg wins over the charset, whichever of them comes first.
      if (fontCpg_ < 0) fontCodepage_ = charsetCodepage(fontCharset_);
    } else if (word == RtfWord::FontCodepage) {
      fontCpg_ = clampInt(token.param, 0, 0xFFFF);
      // A \cpg with no table that is not double-byte leaves the code page as it was.
      if (codepageTable(fontCpg_) || isDoubleByte(fontCpg_)) fontCodepage_ = fontCpg_;
    }
  }

  void colorTableWord(RtfWord word, const RtfToken& token) {
    // Each component is held to 0..255 and marks the entry as given.
    auto component = [&] {
      colorGiven_ = true;
      return static_cast<std::uint8_t>(clampInt(token.param, 0, 255));
    };
    if (word == RtfWord::Red) red_ = component();
    if (word == RtfWord::Green) green_ = component();
    if (word == RtfWord::Blue) blue_ = component();
  }

  void pictureWord(RtfWord word, const RtfToken& token) {
    PendingPicture& p = picture_;
    // Sizes and scales are held to 0..kMaxTwips; negative ones become 0.
    std::int64_t v = std::clamp<std::int64_t>(token.param, 0, kMaxTwips);
    switch (word) {
      case RtfWord::PngBlip:
        p.kind = RtfPictureKind::Png;
        return;
      case RtfWord::JpegBlip:
        p.kind = RtfPictureKind::Jpeg;
        return;
      case RtfWord::OtherBlip:
        p.otherKind = true;
        return;
      case RtfWord::PicWidth:
        p.width = v;
        return;
      case RtfWord::PicHeight:
        p.height = v;
        return;
      case RtfWord::PicWidthGoal:
        p.widthGoal = v;
        return;
      case RtfWord::PicHeightGoal:
        p.heightGoal = v;
        return;
      case RtfWord::PicScaleX:
        p.scaleX = v;
        return;
      case RtfWord::PicScaleY:
        p.scaleY = v;
        return;
      default:
        return;
    }
  }

  void text(std::string_view bytes) {
    switch (top().dest) {
      case Dest::Body: {
        beginContent();
        startRun();
        std::size_t before = run_.size();
        const ByteDecoder d = decoder();
        // With a single-byte table the run is grown by the number of bytes, written in place, then
        // shrunk to what was written.
        if (d.table) {
          // A single-byte code page: each byte is one character at most, written in place.
          run_.resize(before + bytes.size());
          char16_t* to = run_.data() + before;
          bool decoded = false;
          for (unsigned char b : bytes) {
            // Control bytes other than tab are dropped.
            if (b == '\t') {
              *to++ = u'\t';
            } else if (b >= 0x20) {
              *to++ = (*d.table)[b];
              decoded = true;
            }
          }
          run_.resize(static_cast<std::size_t>(to - run_.data()));
          // Any decoded byte ends a waiting double-byte lead.
          if (decoded) leadByte_ = -1;
          paragraphHasContent_ |= run_.size() > before;
          return;
        }
        // Otherwise each byte goes through decodeByte, which may hold a lead byte and give nothing
        // until the byte after it.
        for (unsigned char b : bytes) {
          if (b == '\t')
            run_ += u'\t';
          else if (b >= 0x20)
            if (auto c = decodeByte(d, b)) run_ += *c;
        }
        paragraphHasContent_ |= run_.size() > before;
        return;
      }
      case Dest::FontTable:
      case Dest::StyleEntry: {
        const ByteDecoder d = decoder();
        for (unsigned char b : bytes) {
          // ';' ends an entry of the font table or style sheet; in the font table the name's bytes
          // are decoded with the entry's own code page.
          if (b == ';')
            top().dest == Dest::FontTable ? commitFont() : commitStyle();
          else if (b >= 0x20)
            if (auto c = decodeByte(d, b)) character(*c);
        }
        return;
      }
      case Dest::ColorTable:
        // Only ';' matters here: it closes an entry whose components came from \red, \green and
        // \blue.
        for (char c : bytes)
          if (c == ';') commitColor();
        return;
      case Dest::FieldInstruction:
      case Dest::NumberingText:
      case Dest::ListText: {
        const ByteDecoder d = decoder();
        for (unsigned char b : bytes)
          if (b == '\t')
            character(u'\t');
          else if (b >= 0x20)
            if (auto c = decodeByte(d, b)) character(*c);
        return;
      }
      case Dest::LevelText:
        for (unsigned char b : bytes)
          if (b >= 0x20 && level_.text.size() < kMaxLabel + 1)
            level_.text.push_back(b < 0x80 ? b : kLevelByte + b);
        return;
      case Dest::Picture:
        // Picture text is hex; pictureNibble skips any character that is not a hex digit.
        for (char c : bytes) pictureNibble(c);
        return;
      default:
        return;
    }
  }

  void hexByte(unsigned char b) {
    if (top().dest == Dest::LevelText) {
      // In \leveltext every \'hh is kept raw, since \'00..\'08 are placeholders rather than
      // characters.
      if (level_.text.size() < kMaxLabel + 1) level_.text.push_back(kLevelByte + b);
      return;
    }
    // The other destinations that take text decode the byte; in the rest, such as a picture or the
    // colour table, \'hh is ignored.
    if (top().dest == Dest::Body || top().dest == Dest::ListText || top().dest == Dest::FontTable ||
        top().dest == Dest::StyleEntry || top().dest == Dest::FieldInstruction ||
        top().dest == Dest::NumberingText)
      if (auto c = decodeByte(decoder(), b)) character(*c);
  }

  void pictureNibble(char c) {
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (v < 0) return;
    if (picture_.pendingNibble < 0) {
      picture_.pendingNibble = v;
    } else {
      // Two nibbles make a byte, high one first: "4e" gives 0x4E.
      picture_.data += static_cast<char>(picture_.pendingNibble * 16 + v);
      picture_.pendingNibble = -1;
    }
  }

  // One character of text where the current destination takes text.
  void character(char16_t c) {
    switch (top().dest) {
      case Dest::Body:
        beginContent();
        startRun();
        run_ += c;
        paragraphHasContent_ = true;
        return;
      case Dest::ListText:
        // A stored label holds at most kMaxLabel characters; extra ones are dropped.
        if (storedLabel_.size() < kMaxLabel) storedLabel_ += c;
        return;
      case Dest::LevelText:
        if (level_.text.size() < kMaxLabel + 1) level_.text.push_back(c);
        return;
      case Dest::FontTable:
        fontName_ += c;
        return;
      case Dest::StyleEntry:
        styleName_ += c;
        return;
      case Dest::FieldInstruction:
        if (fieldInstruction_.size() < kMaxInstruction) fieldInstruction_ += c;
        return;
      case Dest::NumberingText: {
        std::u16string& text = numberTextAfter_ ? numberAfter_ : numberBefore_;
        // The before and after texts hold at most 32 characters each.
        if (text.size() < 32) text += c;
        return;
      }
      default:
        return;
    }
  }

  // Text goes on with the run so far while the character format stays the same.
  void startRun() {
    // A format change flushes the run, so the sink gets one call per evenly formatted stretch; the
    // first character of an empty run fixes its format.
    if (!run_.empty() && !(runChars_ == top().chars)) flushText();
    if (run_.empty()) runChars_ = top().chars;
  }

  const Font* currentFont() const {
    // Inside the font table the fonts are still being defined, so no entry is used.
    if (top().dest == Dest::FontTable) return nullptr;
    // -1 stands for the \deff font.
    int font = top().chars.font < 0 ? defaultFont_ : top().chars.font;
    auto it = fonts_.find(font);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  SymbolFont currentSymbolFont() const {
    const Font* font = currentFont();
    return font ? font->symbol : SymbolFont::None;
  }

  // The font's code page comes before the document's.
  int currentCodepage() const {
    if (top().dest == Dest::FontTable) return fontCodepage_ ? fontCodepage_ : documentCodepage_;
    const Font* font = currentFont();
    return font && font->codepage ? font->codepage : documentCodepage_;
  }

  // How the bytes of text in the current font and destination become characters; looked up
  // once per piece of text, not per byte.
  struct ByteDecoder {
    SymbolFont symbol = SymbolFont::None;
    int codepage = 0;
    const ByteTable* table = nullptr;  // single-byte code pages
  };

  ByteDecoder decoder() const {
    ByteDecoder d;
    d.symbol = currentSymbolFont();
    d.codepage = currentCodepage();
    // A table is used only for a single-byte code page in a font that is not a symbol font; the
    // other cases decode byte by byte in decodeByte.
    if (d.symbol == SymbolFont::None && !isDoubleByte(d.codepage)) d.table = &tableOf(d.codepage);
    return d;
  }

  // One byte of text as a character; none for the lead byte of a double-byte character,
  // which waits for the byte after it.
  std::optional<char16_t> decodeByte(const ByteDecoder& d, unsigned char b) {
    if (d.table) {
      // A single-byte decode clears any waiting lead byte.
      leadByte_ = -1;
      return (*d.table)[b];
    }
    if (d.symbol != SymbolFont::None) {
      leadByte_ = -1;
      return symbolFontChar(d.symbol, b);
    }
    // A waiting lead byte pairs with this byte, whatever it is, and doubleByteChar decodes the
    // pair.
    if (leadByte_ >= 0) {
      const auto lead = static_cast<unsigned char>(leadByte_);
      leadByte_ = -1;
      return doubleByteChar(d.codepage, lead, b);
    }
    if (isLeadByte(d.codepage, b)) {
      leadByte_ = b;
      return std::nullopt;
    }
    // A byte that is no lead byte is decoded alone in the double-byte code page.
    return singleByteChar(d.codepage, b);
  }

  const ByteTable& tableOf(int codepage) const {
    // A code page of 0, or one without a table, falls back to the document's table, and to the
    // ANSI table when the document set none.
    if (codepage != 0)
      if (const ByteTable* t = codepageTable(codepage)) return *t;
    return documentTable_ ? *documentTable_ : ansiTable();
  }

  RtfCharFormat formatOf(const CharState& c) {
    RtfCharFormat f;
    // -1 stands for \deff; kEditorFont is not in the font table and is named directly.
    int font = c.font == -1 ? defaultFont_ : c.font;
    if (font == kEditorFont) {
      f.fontName = "Arial";
    } else if (auto it = fonts_.find(font); it != fonts_.end()) {
      f.fontName = it->second.name;
    }
    f.halfPoints = c.halfPoints;
    f.bold = c.bold;
    f.italic = c.italic;
    f.underline = c.underline;
    f.strike = c.strike;
    f.vertical = c.vertical;
    f.color = c.color;
    f.highlight = c.highlight;
    // link is 1 + an index into links_; 0, or an index past the list, gives no link.
    if (c.link > 0 && static_cast<std::size_t>(c.link) <= links_.size())
      f.link = links_[c.link - 1];
    return f;
  }

  void flushText() {
    if (run_.empty()) return;
    // The run is sent with the format it was started under, not the current one.
    sink_.text(run_, formatOf(runChars_));
    run_.clear();
  }

  void endParagraph() {
    // An empty paragraph of a list still takes its number.
    if (top().dest == Dest::Body) beginContent();
    flushText();
    RtfParagraphFormat format = top().para;
    // A bottom border is sent as a rule only on a paragraph with no content; on one with text it
    // is dropped.
    format.horizontalRule = format.horizontalRule && !paragraphHasContent_;
    sink_.endParagraph(format);
    paragraphHasContent_ = false;
    // Labels belong to one paragraph: both are cleared, and the next paragraph's label is made at
    // its first content.
    labelStored_ = false;
    labelDone_ = false;
    storedLabel_.clear();
    pnLabel_.clear();
    // paragraphs_ counts the paragraphs sent; endNumbering compares it with numberedParagraph_ to
    // continue a number.
    ++paragraphs_;
  }

  void emitPicture() {
    PendingPicture& p = picture_;
    pictureDepth_ = 0;
    // A picture is dropped unless it is PNG or JPEG, of no other kind as well, and has data.
    if (!p.kind || p.otherKind || p.data.empty()) return;
    // The goal size is in twips; without one, \picw and \pich of a bitmap are pixels.
    std::int64_t w = p.widthGoal > 0 ? p.widthGoal : p.width * 15;
    std::int64_t h = p.heightGoal > 0 ? p.heightGoal : p.height * 15;
    // Scales are percents: a bitmap 100 pixels wide without \picwgoal, scaled 50, is 100*15*50/100
    // = 750 twips.
    RtfPicture picture{*p.kind, p.data, clampInt(w * p.scaleX / 100, 0, kMaxTwips),
                       clampInt(h * p.scaleY / 100, 0, kMaxTwips)};
    // The picture counts as content: it brings out the paragraph's label first and ends the text
    // run so the order is kept.
    beginContent();
    flushText();
    sink_.picture(picture, formatOf(top().chars));
    paragraphHasContent_ = true;
    // The data is freed once it is sent.
    p.data.clear();
  }

  // The address of a HYPERLINK field instruction ("HYPERLINK \"url\" \\l \"mark\""), as
  // 1 + its index in the link list; 0 for other fields.
  int linkOf(std::u16string_view instruction) {
    // Converted to UTF-8 so that byte offsets can be used below.
    std::string text = utf8Of(instruction);
    std::size_t at = text.find_first_not_of(' ');
    // The field's first word must be HYPERLINK, in any ASCII case.
    if (at == std::string::npos || platform::lowerAscii(text.substr(at, 9)) != "hyperlink")
      return 0;
    at += 9;
    // Arguments are quoted (with \\ and \" inside) or end at a blank.
    auto argument = [&]() {
      std::string value;
      at = text.find_first_not_of(' ', at);
      if (at == std::string::npos) return value;
      if (text[at] != '"') {
        // An unquoted argument ends at the next space or at the end of the text.
        std::size_t end = std::min(text.find(' ', at), text.size());
        value = text.substr(at, end - at);
        at = end;
        return value;
      }
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        value += text[at];
      }
      // Steps past the closing quote, if there is one.
      if (at < text.size()) ++at;
      return value;
    };
    std::string address, mark;
    for (;;) {
      std::size_t next = text.find_first_not_of(' ', at);
      if (next == std::string::npos) break;
      at = next;
      // A switch: \l takes the bookmark, \o and \t take an argument that is discarded, any other
      // takes none.
      if (text[at] == '\\' && at + 1 < text.size()) {
        char option = text[at + 1];
        at += 2;
        if (option == 'l')
          mark = argument();
        else if (option == 'o' || option == 't')
          argument();
      } else if (address.empty()) {
        // The first bare argument is the address; later ones are skipped.
        address = argument();
      } else {
        argument();
      }
    }
    // A bookmark becomes the fragment: "a.html" with mark "top" gives "a.html#top", and a mark
    // alone gives "#top".
    if (!mark.empty()) address += "#" + mark;
    // No address, or a full link list, means the field gives no link.
    if (address.empty() || links_.size() >= kMaxTableEntries) return 0;
    links_.push_back(std::move(address));
    return static_cast<int>(links_.size());
  }

  void commitFont() {
    // A new number is added only while the table has room; an existing one is replaced.
    if (fonts_.size() < kMaxTableEntries || fonts_.count(fontNumber_))
      fonts_[fontNumber_] = Font{utf8Of(fontName_), fontCodepage_, SymbolFont::None};
    if (auto it = fonts_.find(fontNumber_); it != fonts_.end())
      it->second.symbol = symbolFontOfEntry(it->second.name, fontCharset_, fontCpg_);
    // Only the name is cleared; the number, charset and code page stay until the next \f.
    fontName_.clear();
  }

  // Entries are kept in order, so \cfN finds the entry after N semicolons; past the cap, entries
  // are dropped but their components still reset.
  void commitColor() {
    if (colors_.size() < kMaxTableEntries)
      colors_.push_back(colorGiven_ ? std::optional<RtfColor>(RtfColor{red_, green_, blue_})
                                    : std::nullopt);
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
  }

  void commitStyle() {
    // A style is committed once, by its ';' or by its group's end, whichever comes first.
    if (styleDone_) return;
    styleDone_ = true;
    if (styles_.size() >= kMaxTableEntries) return;
    // The definition's formats are those its group built from the format words inside it.
    Style style{top().chars, top().para};
    applyEditorStyle(utf8Of(styleName_), style);
    // A later definition of the same kind and number replaces the earlier one.
    styles_[{styleIsChar_, styleNumber_}] = style;
  }

  const Style* findStyle(bool isChar, std::int64_t number) {
    // The number is clamped as when it was stored, so \s99999 finds style 0x7FFF.
    auto it = styles_.find({isChar, clampInt(number, 0, 0x7FFF)});
    return it == styles_.end() ? nullptr : &it->second;
  }

  // A character style sets only what it defines itself.
  static void mergeChars(CharState& into, const CharState& style) {
    const CharState plain;
    // Fields left at their defaults count as undefined: a style can set bold but never clear it,
    // and its 12-point size does not replace a larger one.
    if (style.font != plain.font) into.font = style.font;
    if (style.halfPoints != plain.halfPoints) into.halfPoints = style.halfPoints;
    into.bold |= style.bold;
    into.italic |= style.italic;
    into.underline |= style.underline;
    into.strike |= style.strike;
    if (style.vertical != plain.vertical) into.vertical = style.vertical;
    if (style.color) into.color = style.color;
    if (style.highlight) into.highlight = style.highlight;
  }

  std::optional<RtfColor> colorAt(std::int64_t index) {
    // \cf0 is the table's first entry; any index outside the table gives no colour.
    if (index < 0 || static_cast<std::uint64_t>(index) >= colors_.size()) return std::nullopt;
    return colors_[static_cast<std::size_t>(index)];
  }

  std::string_view input_;
  RtfTokenizer tokens_;
  RtfSink& sink_;
  std::vector<Group> stack_;
  // Set by \*, read only by the next control word.
  bool starPending_ = false;
  int skipCount_ = 0;
  std::size_t footnotes_ = 0;

  // Stack size of the \pn group; 0 when none is open, as for the other depth fields below.
  std::size_t numberingDepth_ = 0;
  NumberStyle numberStyle_ = NumberStyle::None;
  // number_ is the last number a \pn gave.
  int numberStart_ = 1, number_ = 0;
  std::u16string numberBefore_, numberAfter_;
  bool numberTextAfter_ = false;
  bool labelStored_ = false;
  bool labelDone_ = false;      // the current paragraph's label is out (or it has none)
  std::u16string storedLabel_;  // \listtext or \pntext of the current paragraph
  std::u16string pnLabel_;      // the label a Word 6/95 \pn makes for it

  std::map<int, ListLevels> lists_;                       // by \listid
  std::map<int, int> overrides_;                          // \ls number -> \listid
  std::map<int, std::array<int, kListLevels>> counters_;  // by \ls: each level's number
  ListLevels levels_;
  ListLevel level_;
  int listId_ = 0;
  std::size_t listDepth_ = 0, levelDepth_ = 0;
  std::size_t overrideDepth_ = 0;
  int overrideList_ = 0, overrideListId_ = 0;
  // SIZE_MAX so that no paragraph follows it: SIZE_MAX + 1 wraps to 0, which endNumbering rules
  // out with paragraphs_ > 0.
  std::size_t numberedParagraph_ = SIZE_MAX;  // index of the last paragraph numbered

  // Null until a code page word sets one; tableOf then uses the ANSI table.
  const ByteTable* documentTable_ = nullptr;
  int documentCodepage_ = 0;  // 0: the ANSI build setting
  int leadByte_ = -1;         // a double-byte character's first byte, waiting
  int defaultFont_ = 0;
  std::map<int, Font> fonts_;
  std::vector<std::optional<RtfColor>> colors_;
  // Keyed by whether it is a character style, then its number.
  std::map<std::pair<bool, int>, Style> styles_;

  // The font table entry being read.
  int fontNumber_ = 0, fontCodepage_ = 0;
  int fontCharset_ = -1, fontCpg_ = -1;
  std::u16string fontName_;
  std::uint8_t red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;
  int styleNumber_ = 0;
  bool styleIsChar_ = false, styleDone_ = false;
  std::u16string styleName_;

  PendingPicture picture_;
  // Stack size of the \pict group; while nonzero a second \pict is ignored.
  std::size_t pictureDepth_ = 0;

  std::u16string fieldInstruction_;
  std::size_t instructionDepth_ = 0;
  // The link index between the instruction's end and \fldrslt.
  int pendingLink_ = 0;
  // Addresses of HYPERLINK fields, indexed by CharState::link - 1.
  std::vector<std::string> links_;

  // Characters waiting for the sink, all in the runChars_ format.
  std::u16string run_;
  CharState runChars_;
  // True once the current paragraph has a label, text or picture.
  bool paragraphHasContent_ = false;
  std::size_t paragraphs_ = 0;
};

}  // namespace

// One Parser per call; an RtfError from run reaches the caller after any text and paragraphs
// already sent to the sink.
void parseRtf(std::string_view rtf, RtfSink& sink) { Parser(rtf, sink).run(); }

}  // namespace vantor::notes
