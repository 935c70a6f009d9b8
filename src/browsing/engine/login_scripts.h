#pragma once
// The two small scripts behind "Fill login": one finds the login fields of a page and of the
// frames of its own origin, the other fills the ones chosen. Both run only on the user's
// action, in a script world of their own: the page's scripts see neither them nor what they
// keep, only the filled fields and the input and change events typing would give.

#include <QPointF>
#include <functional>
#include <optional>
#include <string>

#include "browsing/engine_api/web_engine.h"

class QWebEnginePage;

namespace vantor::browsing {

// Runs the finding script in `page`; `pointer`, in CSS pixels of the page's viewport, gives
// each field's distance from it. `done` is not called when the page gives no answer.
void findLoginFields(QWebEnginePage* page, std::optional<QPointF> pointer,
                     std::function<void(LoginProbe)> done);

// Runs the filling script with `arguments` (loginFillArguments' JSON), which is wiped here,
// as is the script's text once the engine has it.
void fillLoginFields(QWebEnginePage* page, std::string& arguments, std::function<void(int)> done);

}  // namespace vantor::browsing
