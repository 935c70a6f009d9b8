#pragma once
// Answers a page's requests for the machine's devices and data (page_permissions.h) as the
// engine asks them, so that none stays open or is granted by the engine's own default. A
// page of a browser that asks the user gets the question dialog for what has no answer yet,
// one question at a time across all pages and only while the page is in sight
// (permission_questions.h); the answer is remembered. The question doesn't block the window:
// its bar and keys stay in use, and a page that goes out of sight takes its question along
// until it is shown again.

#include <QString>
#include <QUrl>
#include <functional>

#include "browsing/permissions/page_permissions.h"

class QWebEnginePage;
class QWidget;

namespace vantor::browsing {

class PermissionStore;

// How a page's browser asks (web_engine.h's WebViewHooks): without a store, never.
struct PermissionAsking {
  std::function<PermissionStore*()> store;
  std::function<bool()> held;         // no question may show now
  std::function<QString()> siteName;  // what the user calls the site (its button's text)
  std::function<void(QWidget* dialog)> dialogShown;  // a question of this page came up
};

// Answers every request `page` makes from now on, and sets what the engine grants through
// settings instead of requests: clipboard reads never, screen capture only where it is asked.
void answerPermissionRequests(QWebEnginePage* page, PermissionAsking asking);

// Drops the engine's own record of an answer for `origin` (it keeps notification and
// location answers for the run).
void forgetEnginePermission(QWebEnginePage* page, const QUrl& origin, PagePermission permission);

}  // namespace vantor::browsing
