#pragma once
// Answers a page's requests for the machine's devices and data (page_permissions.h) as the
// engine asks them, so that none stays open or is granted by the engine's own default.

class QWebEnginePage;

namespace vantor::browsing {

// Answers every request `page` makes from now on, and switches off what the engine grants
// through settings instead of requests (clipboard reads, screen capture).
void answerPermissionRequests(QWebEnginePage* page);

}  // namespace vantor::browsing
