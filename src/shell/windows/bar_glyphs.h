#pragma once
// The button bar's glyphs, drawn by the program itself so they stay sharp at any scale and
// need no picture files.

#include <QIcon>
#include <QString>

namespace vantor::shell {

// The glyph for a button of the bar, by the button's object name ("btnexit", "btnsite3").
QIcon barGlyph(const QString& buttonName, int width, int height);

}  // namespace vantor::shell
