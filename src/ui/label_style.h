#pragma once
// Carrying the core's pictures and font descriptions onto Qt widgets.

#include <QImage>

#include "settings/branding_settings.h"
#include "settings/jpeg_image.h"

class QLabel;

namespace vantor::ui {

// The picture as a QImage of its own (in QImage::Format_RGB32).
QImage toQImage(const settings::RgbImage& image);

// Gives `label` exactly the font the description names: family, size in points (a negative
// size is a height in pixels, zero keeps the label's size), colour and styles.
void applyFont(QLabel* label, const settings::FontDescription& font);

// A label font: family and pixel size with the given styles.
QFont pixelFont(const char* family, int pixels, bool bold = false, bool italic = false);

}  // namespace vantor::ui
