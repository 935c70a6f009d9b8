#include "rtf/rtf_parser.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rtf/rtf_codepage.h"
#include "rtf/rtf_tokenizer.h"
#include "rtf/rtf_words.h"

namespace vantor::notes {
namespace {

// Tables of fonts, colours and styles are indexed by 16-bit numbers in practice; entries
// past this count are ignored so that a document of semicolons cannot grow them without end.
constexpr std::size_t kMaxTableEntries = 32767;
constexpr int kEditorFont = -2;  // the editor's own font, Arial, of its named styles
constexpr std::int64_t kMaxTwips = 1'000'000;
constexpr std::size_t kMaxInstruction = 4096;  // a field instruction's text kept

enum class Dest : std::uint8_t {
  Body,
  Skip,
  FontTable,
  ColorTable,
  StyleSheet,
  StyleEntry,
  Picture,
  FieldInstruction,
};

struct CharState {
  int font = -1;  // -1: the document's default font
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  RtfVertical vertical = RtfVertical::Normal;
  std::optional<RtfColor> color, highlight;
  int link = 0;  // 1 + index of the hyperlink's address; 0: none
  bool operator==(const CharState&) const = default;
};

struct Group {
  Dest dest = Dest::Body;
  CharState chars;
  RtfParagraphFormat para;
  int unicodeSkip = 1;
};

struct Font {
  std::string name;  // UTF-8
  int codepage = 0;  // 0: the document's
};

struct Style {
  CharState chars;
  RtfParagraphFormat para;
};

struct PendingPicture {
  std::optional<RtfPictureKind> kind;
  bool otherKind = false;
  std::string data;
  int pendingNibble = -1;
  std::int64_t width = 0, height = 0, widthGoal = 0, heightGoal = 0, scaleX = 100, scaleY = 100;
};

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

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The named styles of the note editor's style sheet. A style of one of these names that
// brings no formatting of its own gets the editor's look for it.
void applyEditorStyle(std::string_view name, Style& style) {
  if (!(style.chars == CharState{}) || !(style.para == RtfParagraphFormat{})) return;
  std::string key = lowerAscii(name);
  CharState& c = style.chars;
  auto look = [&](bool bold, bool italic, bool underline, RtfColor color) {
    c.font = kEditorFont;
    c.bold = bold;
    c.italic = italic;
    c.underline = underline;
    c.color = color;
  };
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

int clampInt(std::int64_t value, std::int64_t low, std::int64_t high) {
  return static_cast<int>(std::clamp(value, low, high));
}

class Parser {
 public:
  Parser(std::string_view rtf, RtfSink& sink)
      : input_(rtf),
        tokens_(rtf, std::min(rtf.size(), rtf.find_first_not_of(" \t\r\n"))),
        sink_(sink) {}

  void run() {
    if (input_.size() > kRtfMaxBytes)
      throw RtfError("the document has " + std::to_string(input_.size()) +
                     " bytes, more than the " + std::to_string(kRtfMaxBytes >> 20) +
                     " MiB this reader accepts");
    if (input_.substr(tokens_.offset(), 5) != "{\\rtf")
      throw RtfError("not an RTF document: it does not begin with {\\rtf");
    for (;;) {
      RtfToken token = tokens_.next();
      if (token.kind == RtfTokenKind::End) {
        throw RtfError("the document ends with " + std::to_string(stack_.size()) +
                       " group(s) not closed");
      }
      if (token.kind == RtfTokenKind::GroupStart) {
        openGroup(token);
      } else if (token.kind == RtfTokenKind::GroupEnd) {
        if (stack_.empty())
          throw RtfError("'}' at byte " + std::to_string(token.offset) + " closes no group");
        if (stack_.size() == 1) return finish(tokens_.offset());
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

  void openGroup(const RtfToken& token) {
    skipCount_ = 0;
    starPending_ = false;
    if (stack_.size() >= kRtfMaxDepth)
      throw RtfError("groups nested deeper than " + std::to_string(kRtfMaxDepth) +
                     " levels at byte " + std::to_string(token.offset));
    Group group = stack_.empty() ? Group{} : top();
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

  void closeGroup() {
    skipCount_ = 0;
    starPending_ = false;
    Dest dest = top().dest;
    if (dest == Dest::StyleEntry && stack_[stack_.size() - 2].dest == Dest::StyleSheet)
      commitStyle();
    if (dest == Dest::FontTable && !fontName_.empty()) commitFont();
    bool endsPicture = dest == Dest::Picture && stack_.size() == pictureDepth_;
    bool endsInstruction = dest == Dest::FieldInstruction && stack_.size() == instructionDepth_;
    stack_.pop_back();
    if (endsPicture) emitPicture();  // with the format around the picture's group
    if (endsInstruction) {
      pendingLink_ = linkOf(fieldInstruction_);
      instructionDepth_ = 0;
    }
  }

  // Only blanks and NUL bytes may follow the document's group.
  void finish(std::size_t end) {
    std::size_t extra = input_.find_first_not_of(std::string_view(" \t\r\n\0", 5), end);
    if (extra != std::string_view::npos)
      throw RtfError("unbalanced braces: more after the document's closing '}' at byte " +
                     std::to_string(extra));
    flushText();
    if (paragraphHasContent_ || paragraphs_ == 0) endParagraph();
  }

  void handle(const RtfToken& token) {
    if (top().dest == Dest::Skip) {
      if (token.kind == RtfTokenKind::Word && token.text == "bin") tokens_.binary(token.param);
      return;
    }
    if (skipCount_ > 0) {  // the ANSI stand-in after \uN
      if (token.kind == RtfTokenKind::Text) {
        std::size_t n = std::min<std::size_t>(skipCount_, token.text.size());
        skipCount_ -= static_cast<int>(n);
        if (n < token.text.size()) text(token.text.substr(n));
        return;
      }
      --skipCount_;
      if (token.kind == RtfTokenKind::Word && token.text == "bin") tokens_.binary(token.param);
      return;
    }
    switch (token.kind) {
      case RtfTokenKind::Word:
        return word(token);
      case RtfTokenKind::Symbol:
        return symbol(token.symbol);
      case RtfTokenKind::HexByte:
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
    if (c == '*') {
      starPending_ = true;
      return;
    }
    starPending_ = false;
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
    bool starred = starPending_;
    starPending_ = false;
    Group& g = top();
    if (starred) {
      bool keep = info.word == RtfWord::ShapePicture || info.word == RtfWord::FieldInstruction ||
                  (g.dest == Dest::StyleEntry &&
                   (info.word == RtfWord::CharStyle || info.word == RtfWord::OtherStyle));
      if (!keep) {
        g.dest = Dest::Skip;
        return;
      }
    }
    if (info.word == RtfWord::Unknown) {
      if (isSkippedDestination(token.text)) g.dest = Dest::Skip;
      return;
    }
    if (info.word == RtfWord::Bin) {
      std::string_view data = tokens_.binary(token.param);
      if (g.dest == Dest::Picture) picture_.data.append(data);
      return;
    }
    if (info.word == RtfWord::Unicode) {
      std::int64_t n = token.param;
      if (n < 0) n += 65536;
      character(n >= 0 && n <= 0xFFFF ? static_cast<char16_t>(n) : u'\uFFFD');
      skipCount_ = top().unicodeSkip;
      return;
    }
    if (info.word == RtfWord::UnicodeSkip) {
      g.unicodeSkip = clampInt(token.param, 0, 16);
      return;
    }
    switch (g.dest) {
      case Dest::FontTable:
        return fontTableWord(info.word, token);
      case Dest::ColorTable:
        return colorTableWord(info.word, token);
      case Dest::Picture:
        return pictureWord(info.word, token);
      case Dest::StyleEntry:
        if (info.word == RtfWord::Style || info.word == RtfWord::CharStyle ||
            info.word == RtfWord::OtherStyle) {
          styleNumber_ = clampInt(token.param, 0, 0x7FFF);
          styleIsChar_ = info.word == RtfWord::CharStyle;
          if (info.word == RtfWord::OtherStyle) styleDone_ = true;  // table and section styles
          return;
        }
        if (info.word == RtfWord::BasedOn) {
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
        documentTable_ = &ansiTable();
        return;
      case RtfWord::AnsiCpg:
        if (const ByteTable* t = codepageTable(clampInt(token.param, 0, 0xFFFF)))
          documentTable_ = t;
        return;
      case RtfWord::Mac:
        documentTable_ = codepageTable(10000);
        return;
      case RtfWord::Pc:
        documentTable_ = codepageTable(437);
        return;
      case RtfWord::Pca:
        documentTable_ = codepageTable(850);
        return;
      case RtfWord::Deff:
        defaultFont_ = clampInt(token.param, 0, 0x7FFF);
        return;
      case RtfWord::FontTable:
        g.dest = Dest::FontTable;
        return;
      case RtfWord::ColorTable:
        g.dest = Dest::ColorTable;
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        return;
      case RtfWord::StyleSheet:
        g.dest = Dest::StyleSheet;
        return;
      case RtfWord::Picture:
        if (g.dest != Dest::Body || pictureDepth_ != 0) return;
        g.dest = Dest::Picture;
        picture_ = PendingPicture{};
        pictureDepth_ = stack_.size();
        return;
      case RtfWord::Field:
        pendingLink_ = 0;
        return;
      case RtfWord::FieldInstruction:
        if (instructionDepth_ != 0) return;
        g.dest = Dest::FieldInstruction;
        fieldInstruction_.clear();
        instructionDepth_ = stack_.size();
        return;
      case RtfWord::FieldResult:
        if (pendingLink_ != 0) g.chars.link = pendingLink_;
        pendingLink_ = 0;
        return;
      case RtfWord::Style:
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
      case RtfWord::Row:
        return endParagraph();
      case RtfWord::Line:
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
    bool on = !token.hasParam || token.param != 0;
    auto twips = [&](std::int64_t low) { return clampInt(token.param, low, kMaxTwips); };
    switch (info.word) {
      case RtfWord::Plain:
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
        if (token.param > 0) c.halfPoints = clampInt(token.param, 1, 3276);
        return;
      case RtfWord::ColorFore:
        c.color = colorAt(token.param);
        return;
      case RtfWord::ColorBack:
        c.highlight = colorAt(token.param);
        return;
      case RtfWord::Pard:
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
        p.horizontalRule = true;
        return;
      default:
        return;
    }
  }

  void fontTableWord(RtfWord word, const RtfToken& token) {
    if (word == RtfWord::Font) {
      if (!fontName_.empty()) commitFont();
      fontNumber_ = clampInt(token.param, 0, 0x7FFF);
      fontCodepage_ = 0;
    } else if (word == RtfWord::FontCharset) {
      fontCodepage_ = charsetCodepage(clampInt(token.param, 0, 255));
    }
  }

  void colorTableWord(RtfWord word, const RtfToken& token) {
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
        const ByteTable& table = currentTable();
        startRun();
        std::size_t before = run_.size();
        for (unsigned char b : bytes) {
          if (b == '\t')
            run_ += u'\t';
          else if (b >= 0x20)
            run_ += table[b];
        }
        paragraphHasContent_ |= run_.size() > before;
        return;
      }
      case Dest::FontTable:
      case Dest::StyleEntry:
        for (unsigned char b : bytes) {
          if (b == ';')
            top().dest == Dest::FontTable ? commitFont() : commitStyle();
          else if (b >= 0x20)
            character(currentTable()[b]);
        }
        return;
      case Dest::ColorTable:
        for (char c : bytes)
          if (c == ';') commitColor();
        return;
      case Dest::FieldInstruction:
        for (unsigned char b : bytes)
          if (b >= 0x20) character(currentTable()[b]);
        return;
      case Dest::Picture:
        for (char c : bytes) pictureNibble(c);
        return;
      default:
        return;
    }
  }

  void hexByte(unsigned char b) {
    if (top().dest == Dest::Body || top().dest == Dest::FontTable ||
        top().dest == Dest::StyleEntry || top().dest == Dest::FieldInstruction)
      character(currentTable()[b]);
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
      picture_.data += static_cast<char>(picture_.pendingNibble * 16 + v);
      picture_.pendingNibble = -1;
    }
  }

  // One character of text where the current destination takes text.
  void character(char16_t c) {
    switch (top().dest) {
      case Dest::Body:
        startRun();
        run_ += c;
        paragraphHasContent_ = true;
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
      default:
        return;
    }
  }

  // Text goes on with the run so far while the character format stays the same.
  void startRun() {
    if (!run_.empty() && !(runChars_ == top().chars)) flushText();
    if (run_.empty()) runChars_ = top().chars;
  }

  const ByteTable& currentTable() {
    int font = top().chars.font < 0 ? defaultFont_ : top().chars.font;
    if (top().dest == Dest::FontTable) return tableOf(fontCodepage_);
    auto it = fonts_.find(font);
    return tableOf(it == fonts_.end() ? 0 : it->second.codepage);
  }

  const ByteTable& tableOf(int codepage) {
    if (codepage != 0)
      if (const ByteTable* t = codepageTable(codepage)) return *t;
    return documentTable_ ? *documentTable_ : ansiTable();
  }

  RtfCharFormat formatOf(const CharState& c) {
    RtfCharFormat f;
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
    if (c.link > 0 && static_cast<std::size_t>(c.link) <= links_.size())
      f.link = links_[c.link - 1];
    return f;
  }

  void flushText() {
    if (run_.empty()) return;
    sink_.text(run_, formatOf(runChars_));
    run_.clear();
  }

  void endParagraph() {
    flushText();
    RtfParagraphFormat format = top().para;
    format.horizontalRule = format.horizontalRule && !paragraphHasContent_;
    sink_.endParagraph(format);
    paragraphHasContent_ = false;
    ++paragraphs_;
  }

  void emitPicture() {
    PendingPicture& p = picture_;
    pictureDepth_ = 0;
    if (!p.kind || p.otherKind || p.data.empty()) return;
    // The goal size is in twips; without one, \picw and \pich of a bitmap are pixels.
    std::int64_t w = p.widthGoal > 0 ? p.widthGoal : p.width * 15;
    std::int64_t h = p.heightGoal > 0 ? p.heightGoal : p.height * 15;
    RtfPicture picture{*p.kind, p.data, clampInt(w * p.scaleX / 100, 0, kMaxTwips),
                       clampInt(h * p.scaleY / 100, 0, kMaxTwips)};
    flushText();
    sink_.picture(picture, formatOf(top().chars));
    paragraphHasContent_ = true;
    p.data.clear();
  }

  // The address of a HYPERLINK field instruction ("HYPERLINK \"url\" \\l \"mark\""), as
  // 1 + its index in the link list; 0 for other fields.
  int linkOf(std::u16string_view instruction) {
    std::string text = utf8Of(instruction);
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos || lowerAscii(text.substr(at, 9)) != "hyperlink") return 0;
    at += 9;
    // Arguments are quoted (with \\ and \" inside) or end at a blank.
    auto argument = [&]() {
      std::string value;
      at = text.find_first_not_of(' ', at);
      if (at == std::string::npos) return value;
      if (text[at] != '"') {
        std::size_t end = std::min(text.find(' ', at), text.size());
        value = text.substr(at, end - at);
        at = end;
        return value;
      }
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        value += text[at];
      }
      if (at < text.size()) ++at;
      return value;
    };
    std::string address, mark;
    for (;;) {
      std::size_t next = text.find_first_not_of(' ', at);
      if (next == std::string::npos) break;
      at = next;
      if (text[at] == '\\' && at + 1 < text.size()) {
        char option = text[at + 1];
        at += 2;
        if (option == 'l')
          mark = argument();
        else if (option == 'o' || option == 't')
          argument();
      } else if (address.empty()) {
        address = argument();
      } else {
        argument();
      }
    }
    if (!mark.empty()) address += "#" + mark;
    if (address.empty() || links_.size() >= kMaxTableEntries) return 0;
    links_.push_back(std::move(address));
    return static_cast<int>(links_.size());
  }

  void commitFont() {
    if (fonts_.size() < kMaxTableEntries || fonts_.count(fontNumber_))
      fonts_[fontNumber_] = Font{utf8Of(fontName_), fontCodepage_};
    fontName_.clear();
  }

  void commitColor() {
    if (colors_.size() < kMaxTableEntries)
      colors_.push_back(colorGiven_ ? std::optional<RtfColor>(RtfColor{red_, green_, blue_})
                                    : std::nullopt);
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
  }

  void commitStyle() {
    if (styleDone_) return;
    styleDone_ = true;
    if (styles_.size() >= kMaxTableEntries) return;
    Style style{top().chars, top().para};
    applyEditorStyle(utf8Of(styleName_), style);
    styles_[{styleIsChar_, styleNumber_}] = style;
  }

  const Style* findStyle(bool isChar, std::int64_t number) {
    auto it = styles_.find({isChar, clampInt(number, 0, 0x7FFF)});
    return it == styles_.end() ? nullptr : &it->second;
  }

  // A character style sets only what it defines itself.
  static void mergeChars(CharState& into, const CharState& style) {
    const CharState plain;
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
    if (index < 0 || static_cast<std::uint64_t>(index) >= colors_.size()) return std::nullopt;
    return colors_[static_cast<std::size_t>(index)];
  }

  std::string_view input_;
  RtfTokenizer tokens_;
  RtfSink& sink_;
  std::vector<Group> stack_;
  bool starPending_ = false;
  int skipCount_ = 0;

  const ByteTable* documentTable_ = nullptr;
  int defaultFont_ = 0;
  std::map<int, Font> fonts_;
  std::vector<std::optional<RtfColor>> colors_;
  std::map<std::pair<bool, int>, Style> styles_;

  int fontNumber_ = 0, fontCodepage_ = 0;
  std::u16string fontName_;
  std::uint8_t red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;
  int styleNumber_ = 0;
  bool styleIsChar_ = false, styleDone_ = false;
  std::u16string styleName_;

  PendingPicture picture_;
  std::size_t pictureDepth_ = 0;

  std::u16string fieldInstruction_;
  std::size_t instructionDepth_ = 0;
  int pendingLink_ = 0;
  std::vector<std::string> links_;

  std::u16string run_;
  CharState runChars_;
  bool paragraphHasContent_ = false;
  std::size_t paragraphs_ = 0;
};

}  // namespace

void parseRtf(std::string_view rtf, RtfSink& sink) { Parser(rtf, sink).run(); }

}  // namespace vantor::notes
