#pragma once
// Carrying the core's pictures and font descriptions onto Qt widgets.

#include <QImage>
#include <string_view>

#include "settings/branding_settings.h"
#include "settings/jpeg_image.h"

class QLabel;

namespace vantor::ui {

// The picture as a QImage of its own (in QImage::Format_RGB32).
QImage toQImage(const settings::RgbImage& image);

// Decodes a JPEG picture straight into a QImage (QImage::Format_RGB32), with decodeJpeg's
// checks and errors: no copy and no conversion on the way to the screen.
QImage decodeJpegImage(std::string_view bytes, std::string_view name = {});

// One of the program's built-in JPEG pictures (a Qt resource path such as
// ":/vantor/banner.jpg"), decoded as decodeJpegImage does; a null image when it is missing.
QImage builtInPicture(const QString& resource);

// Gives `label` exactly the font the description names: family, size in points (a negative
// size is a height in pixels, zero keeps the label's size), colour and styles.
void applyFont(QLabel* label, const settings::FontDescription& font);

// A label font: family and pixel size with the given styles.
QFont pixelFont(const char* family, int pixels, bool bold = false, bool italic = false);

}  // namespace vantor::ui
