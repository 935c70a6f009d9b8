#pragma once
// A web view draws its page through a Qt Quick scene inside the view (a QQuickWidget). By
// default that scene keeps its graphics while the view is hidden: the view's drawing buffers
// (colour, depth and stencil, a full window's size each, in main memory with a software
// renderer) and the scene's copy of the page's last frame stay for as long as the view lives.
// With ten sites of which one is shown, that is memory nobody looks at.

class QWebEngineView;

namespace vantor::browsing {

// Makes `view` give back its scene's graphics whenever it is hidden; they are made again,
// from the page's last frame, when it is shown. The page itself is untouched: no reload, its
// history, renderer and scripts go on as before. Applies to the scene the view has now and to
// every one it makes later (a new one comes with each new renderer). Call once per view,
// before the view is first hidden; calling again changes nothing.
void releaseBuffersWhileHidden(QWebEngineView* view);

}  // namespace vantor::browsing
