/*
 * Every page permission is settled through one decision, answerPermission. The clipboard and
 * screen-capture settings are fixed once from the browser-wide answer. Every later feature,
 * protocol-handler and file-system request is answered the moment it arrives. permissionOf
 * translates the engine's feature enum into PagePermission. granted turns the three-way answer
 * into a yes or no, so Ask counts as refused here.
 */
#include "browsing/permission_requests.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

#include "browsing/page_permissions.h"

namespace vantor::browsing {
namespace {

PagePermission permissionOf(QWebEnginePage::Feature feature) {
  switch (feature) {
    case QWebEnginePage::Notifications:
      return PagePermission::Notifications;
    case QWebEnginePage::Geolocation:
      return PagePermission::Location;
    case QWebEnginePage::MediaAudioCapture:
      return PagePermission::Microphone;
    case QWebEnginePage::MediaVideoCapture:
      return PagePermission::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
      return PagePermission::CameraAndMicrophone;
    case QWebEnginePage::MouseLock:
      return PagePermission::PointerLock;
    case QWebEnginePage::DesktopVideoCapture:
      return PagePermission::ScreenCapture;
    case QWebEnginePage::DesktopAudioVideoCapture:
      return PagePermission::ScreenAndAudioCapture;
  }
  // Feature values not listed in the switch fall through to Other.
  return PagePermission::Other;
}

bool granted(PagePermission permission, const QUrl& origin) {
  // Only Grant counts as yes; Deny and Ask both refuse. The origin is passed fully encoded.
  return answerPermission(permission, origin.toString(QUrl::FullyEncoded).toStdString()) ==
         PermissionAnswer::Grant;
}

}  // namespace

void answerPermissionRequests(QWebEnginePage* page) {
  QWebEngineSettings* settings = page->settings();
  // Reading the clipboard and capturing the screen are switched on by settings, not asked.
  const bool clipboard = granted(PagePermission::ClipboardRead, QUrl());
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, clipboard);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, clipboard);
  settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled,
                         granted(PagePermission::ScreenCapture, QUrl()));

  // With the page as context object, the connection ends when the page is destroyed, and each
  // request is answered before the slot returns.
  QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                   [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                     page->setFeaturePermission(origin, feature,
                                                granted(permissionOf(feature), origin)
                                                    ? QWebEnginePage::PermissionGrantedByUser
                                                    : QWebEnginePage::PermissionDeniedByUser);
                   });
  QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
                   [](QWebEngineRegisterProtocolHandlerRequest request) {
                     // The request is accepted or rejected on the spot, so none stays pending.
                     if (granted(PagePermission::ProtocolHandler, request.origin()))
                       request.accept();
                     else
                       request.reject();
                   });
  QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
                   [](QWebEngineFileSystemAccessRequest request) {
                     if (granted(PagePermission::FileSystemAccess, request.origin()))
                       request.accept();
                     else
                       request.reject();
                   });
}

}  // namespace vantor::browsing
