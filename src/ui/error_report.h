#pragma once
// The application's one place that shows an error: an error that ends an action reaches it,
// the user sees the text, and the program goes on.

#include <QString>
#include <functional>

namespace vantor::ui {

// Shows `text` in a message box (or hands it to the sink tests install).
void reportError(const QString& text);

// Replaces the message box, for tests; an empty function restores it.
void setErrorSink(std::function<void(const QString&)> sink);

}  // namespace vantor::ui
