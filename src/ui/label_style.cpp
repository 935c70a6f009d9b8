#include "ui/label_style.h"

#include <QFile>
#include <QLabel>

#include "ui/ansi_text.h"

namespace vantor::ui {

QImage toQImage(const settings::RgbImage& image) {
  QImage wrapped(image.pixels.data(), image.width, image.height, image.bytesPerLine(),
                 QImage::Format_RGB888);
  // Converted in one pass to the format a pixmap keeps its pixels in, so that making a
  // pixmap of it copies and converts nothing more; the result owns its pixels.
  return wrapped.convertToFormat(QImage::Format_RGB32);
}

QImage decodeJpegImage(std::string_view bytes, std::string_view name) {
  QImage image;
  settings::decodeJpegInto(
      bytes, name, settings::PixelLayout::Rgb32, [&image](int width, int height) {
        image = QImage(width, height, QImage::Format_RGB32);  // null when it can't be allocated
        return settings::PixelPlace{image.bits(), static_cast<int>(image.bytesPerLine())};
      });
  return image;
}

QImage builtInPicture(const QString& resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) return QImage();
  const QByteArray bytes = file.readAll();
  const QByteArray name = resource.section(QLatin1Char('/'), -1).toLatin1();
  return decodeJpegImage(std::string_view(bytes.constData(), bytes.size()),
                         std::string_view(name.constData(), name.size()));
}

void applyFont(QLabel* label, const settings::FontDescription& font) {
  QFont f = label->font();
  f.setFamily(fromAnsi(font.name));
  if (font.sizePoints > 0) f.setPointSize(font.sizePoints);
  if (font.sizePoints < 0) f.setPixelSize(-font.sizePoints);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  label->setFont(f);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(font.red(), font.green(), font.blue()));
  label->setPalette(palette);
  label->adjustSize();
}

QFont pixelFont(const char* family, int pixels, bool bold, bool italic) {
  QFont f(QString::fromLatin1(family));
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

}  // namespace vantor::ui
