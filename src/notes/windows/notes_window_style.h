#pragma once
// What the Jotlets windows share: the dialog frame and font, labelled buttons with the hand
// cursor, information boxes, and the two ways a window is placed.

#include <QRect>
#include <QString>
#include <Qt>

class QFont;
class QLabel;
class QToolButton;
class QWidget;

namespace vantor::notes {

// A single fixed border with only the system menu (close) among the border icons.
inline constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowCloseButtonHint;

QFont dialogFont();  // Arial 9 pt

QLabel* addLabel(QWidget* parent, const char* name, const char* text, int x, int y);
QToolButton* addButton(QWidget* parent, const char* name, const char* text, const QRect& place);

// An information box with an OK button.
void showInformation(QWidget* parent, const QString& text);

// Left edge at the left of `reference` minus the window's own width, top at its top.
void placeLeftOf(QWidget* window, const QWidget* reference);

// In the middle of the work area of the screen `window` is on, halves rounded down.
void centreOnWorkArea(QWidget* window);

}  // namespace vantor::notes
