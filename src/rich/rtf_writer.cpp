/*
 * Writes the body first, one pass over the blocks, and then puts the header in front of it. The
 * font and colour tables fill up while the body is written, as fontIndex and colorIndex meet each
 * family and colour, so they can only be emitted afterwards. Each paragraph becomes \pard with its
 * control words, followed by one group per text fragment, wrapped in a field when the fragment is
 * a link. writeRtf makes a new Writer per call, so the tables never carry over from one document
 * to the next.
 */
#include "rich/rtf_writer.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <vector>

#include "rtf/rtf_codepage.h"

namespace vantor::notes {
namespace {

constexpr double kTwipsPerPixel = 1440.0 / 96.0;
constexpr int kHexPerLine = 128;

// Converts at 15 twips per pixel and rounds to the nearest: 1.5 px gives 23, since 22.5 rounds
// away from zero.
int twips(double pixels) { return static_cast<int>(std::lround(pixels * kTwipsPerPixel)); }

// Characters as RTF text. Non-ASCII characters become \uN followed by one stand-in
// character (\uc1): the ANSI byte as \'hh, or '?' when the code page has no such character.
void appendText(std::string& out, const QString& text) {
  char buffer[16];
  for (QChar qc : text) {
    char16_t c = qc.unicode();
    switch (c) {
      case u'\\':
        out += "\\\\";
        continue;
      case u'{':
        out += "\\{";
        continue;
      case u'}':
        out += "\\}";
        continue;
      case u'\t':
        out += "\\tab ";
        continue;
      case u'\u2028':
        out += "\\line ";
        continue;
      case u'\u00A0':
        out += "\\~";
        continue;
      case u'\uFFFC':
        continue;  // an image's place holder in text
      default:
        break;
    }
    if (c < 0x20) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    std::snprintf(buffer, sizeof buffer, "\\u%d", c > 0x7FFF ? int(c) - 0x10000 : int(c));
    out += buffer;
    auto ansi = ansiByteOf(c);
    if (ansi && *ansi >= 0x80) {
      std::snprintf(buffer, sizeof buffer, "\\'%02x", *ansi);
      out += buffer;
    } else {
      out += '?';
    }
  }
}

class Writer {
 public:
  // The default family is entry 0 of the font table, which matches \deff0 in the header. When the
  // default font has no point size (pointSizeF is -1 when the size is in pixels), 12 pt is used.
  explicit Writer(const QTextDocument& document) : document_(document) {
    defaultFamily_ = document.defaultFont().family();
    if (defaultFamily_.isEmpty()) defaultFamily_ = QStringLiteral("Arial");  // the editor's font
    defaultPoints_ = document.defaultFont().pointSizeF();
    if (defaultPoints_ <= 0) defaultPoints_ = 12;
    fonts_.push_back(defaultFamily_);
  }

  std::string write() {
    std::string body;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
      writeBlock(body, block);
    std::string out = "{\\rtf1\\ansi";
    if (auto cp = ansiCodepageNumber()) out += "\\ansicpg" + std::to_string(*cp);
    out += "\\deff0\\uc1\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
      appendText(out, fonts_[i]);
      out += ";}";
    }
    out += "}\n{\\colortbl;";
    for (const QColor& c : colors_)
      out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
             std::to_string(c.blue()) + ";";
    out += "}\n";
    out += body;
    out += "}\n";
    return out;
  }

 private:
  int fontIndex(const QString& family) {
    QString name = family.isEmpty() ? defaultFamily_ : family;
    for (std::size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i] == name) return int(i);
    fonts_.push_back(name);
    return int(fonts_.size() - 1);
  }

  // The colour table opens with an empty entry for the automatic colour, so indexes are 1-based:
  // the first colour met gets \cf1. Colours are compared by their rgb() value.
  int colorIndex(const QColor& color) {
    for (std::size_t i = 0; i < colors_.size(); ++i)
      if (colors_[i].rgb() == color.rgb()) return int(i + 1);
    colors_.push_back(color);
    return int(colors_.size());
  }

  void writeBlock(std::string& out, const QTextBlock& block) {
    QTextBlockFormat b = block.blockFormat();
    out += "\\pard";
    // Centre is tested first. Any alignment with no centre, right or justify flag, including no
    // alignment at all, is written as \ql.
    Qt::Alignment align = b.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
      out += "\\qc";
    else if (align & (Qt::AlignRight))
      out += "\\qr";
    else if (align & Qt::AlignJustify)
      out += "\\qj";
    else
      out += "\\ql";
    // Indent levels are folded into the left margin. Level 2 with a 40 px indent width and a 10 px
    // margin gives 90 px, which is written as \li1350. Lengths that round to 0 twips are not
    // written.
    double left = b.leftMargin() + b.indent() * document_.indentWidth();
    if (int v = twips(left)) out += "\\li" + std::to_string(v);
    if (int v = twips(b.rightMargin())) out += "\\ri" + std::to_string(v);
    if (int v = twips(b.textIndent())) out += "\\fi" + std::to_string(v);
    if (int v = twips(b.topMargin())) out += "\\sb" + std::to_string(v);
    if (int v = twips(b.bottomMargin())) out += "\\sa" + std::to_string(v);
    if (b.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
      out += "\\brdrb\\brdrs\\brdrw10\\brsp20";
    out += ' ';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QTextCharFormat f = fragment.charFormat();
      bool link = f.isAnchor() && !f.anchorHref().isEmpty();
      if (link) {
        // A hyperlink is a field; its address is quoted, with \ and " escaped in it.
        QString address = f.anchorHref();
        // appendText doubles these backslashes again as RTF escapes. The address a\b is written as
        // a\\\\b; RTF reads that back as a\\b, and the field reads it as a\b.
        address.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        address.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        out += "{\\field{\\*\\fldinst HYPERLINK \"";
        appendText(out, address);
        out += "\"}{\\fldrslt ";
      }
      // Each fragment is its own group, so its control words end with it and the next fragment
      // starts from the paragraph's settings.
      out += '{';
      out += charWords(f);
      if (f.isImageFormat()) {
        // Adjacent images with the same format can share one fragment, one object replacement
        // character each, so the picture is written once per character.
        for (int i = 0; i < fragment.length(); ++i) writeImage(out, f.toImageFormat());
      } else {
        appendText(out, fragment.text());
      }
      out += '}';
      if (link) out += "}}";
    }
    out += "\\par\n";
  }

  std::string charWords(const QTextCharFormat& f) {
    QStringList families = f.fontFamilies().toStringList();
    std::string words =
        "\\f" + std::to_string(fontIndex(families.isEmpty() ? QString() : families.first()));
    // Sizes are written in half points, rounded: 10.5 pt gives \fs21. A format with no size uses
    // the document's default.
    double points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints_;
    words += "\\fs" + std::to_string(std::lround(points * 2));
    if (f.fontWeight() >= QFont::DemiBold) words += "\\b";
    if (f.fontItalic()) words += "\\i";
    if (f.fontUnderline()) words += "\\ul";
    if (f.fontStrikeOut()) words += "\\strike";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) words += "\\super";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) words += "\\sub";
    // A colour is written only when the format sets a brush that paints. An unset brush or NoBrush
    // leaves the automatic colour.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
      words += "\\cf" + std::to_string(colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
      words += "\\highlight" + std::to_string(colorIndex(f.background().color()));
    return words + ' ';
  }

  QImage imageOf(const QTextImageFormat& format) {
    // The resource is a QImage when the reader added it. Otherwise its bytes are decoded as an
    // image file, and the result is a null image when that fails too.
    QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.canConvert<QImage>()) {
      QImage image = qvariant_cast<QImage>(resource);
      if (!image.isNull()) return image;
    }
    return QImage::fromData(resource.toByteArray());
  }

  void writeImage(std::string& out, const QTextImageFormat& format) {
    QImage image = imageOf(format);
    if (image.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A picture that cannot be fetched or encoded as PNG is left out, with no trace in the output.
    if (!image.save(&buffer, "PNG")) return;
    double width = format.width() > 0 ? format.width() : image.width();
    double height = format.height() > 0 ? format.height() : image.height();
    // \picw and \pich give the image's pixel size, while the goals give the shown size in twips. A
    // 100 px wide image shown at 50 px gives \picw100 and \picwgoal750.
    out += "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" +
           std::to_string(image.height()) + "\\picwgoal" + std::to_string(twips(width)) +
           "\\pichgoal" + std::to_string(twips(height)) + "\n";
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < png.size(); ++i) {
      auto byte = static_cast<unsigned char>(png[i]);
      out += digits[byte >> 4];
      out += digits[byte & 15];
      if ((i + 1) % (kHexPerLine / 2) == 0) out += '\n';
    }
    out += "}";
  }

  const QTextDocument& document_;
  QString defaultFamily_;
  double defaultPoints_ = 12;
  std::vector<QString> fonts_;
  std::vector<QColor> colors_;
};

}  // namespace

std::string writeRtf(const QTextDocument& document) { return Writer(document).write(); }

}  // namespace vantor::notes
