#include "ui/ansi_text.h"

#include "platform/codepage.h"

namespace vantor::ui {

QString fromAnsi(const std::string& ansi) {
  try {
    return QString::fromStdString(platform::ansiToUtf8(ansi));
  } catch (const platform::CodepageError&) {
    // The few bytes the code page leaves undefined still show as something.
    return QString::fromLatin1(ansi.data(), static_cast<qsizetype>(ansi.size()));
  }
}

std::string toAnsi(const QString& text) { return platform::utf8ToAnsi(text.toStdString()); }

}  // namespace vantor::ui
