#pragma once
// The main window's two network checks: the reachability test of the start button and the
// exit-time check for updates and news, with the windows that check shows.

#include <functional>
#include <string>

namespace vantor::browsing {
class WebProfile;
}
class QWidget;

namespace vantor::update {

// True when the page at `url` can be fetched and doesn't look like a not-found page. The
// hourglass shows while the test runs and goes on every way out, errors included. The
// network work runs on a thread of its own: the windows keep painting, the user's input
// meanwhile is dropped, and after kServerOnlineLimit the server counts as offline.
bool startButtonOnline(const std::string& url);

// The exit-time check against `exitupUrl`, its stored length kept in `appDataFolder`. The
// main window goes out of sight first; the check may then show its progress window over
// where the main window was, the message that nothing changed, or the news window on
// `profile`. An error ends the check and is shown; the program still goes on closing.
void runExitCheckWindows(QWidget& mainWindow, const std::string& exitupUrl,
                         const std::string& appDataFolder,
                         std::function<browsing::WebProfile*()> profile);

}  // namespace vantor::update
