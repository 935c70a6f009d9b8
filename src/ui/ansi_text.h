#pragma once
// The windows' edge between the core's ANSI bytes and Qt's Unicode strings.

#include <QString>
#include <string>

namespace vantor::ui {

QString fromAnsi(const std::string& ansi);
// Throws platform::CodepageError when the text holds a character the ANSI code page lacks.
std::string toAnsi(const QString& text);

}  // namespace vantor::ui
