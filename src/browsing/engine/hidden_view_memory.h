#pragma once
// A web view draws its page through a Qt Quick scene inside the view (a QQuickWidget). With
// OpenGL, that scene by default keeps its graphics while the view is hidden: its drawing
// buffers (colour, depth and stencil, a full view's size each, in main memory with Mesa's
// software OpenGL) and its copy of the page's last frame stay for as long as the view lives.
// With ten sites of which one is shown, that is memory nobody looks at. (Qt Quick's software
// backend keeps its scene's image while hidden whatever is asked; this changes nothing there.)

class QWebEngineView;

namespace vantor::browsing {

// Makes `view` give back its scene's graphics whenever it is hidden, and the freed memory to
// the system a little later; they are made again, from the page's last frame, when it is
// shown. The page itself is untouched: no reload, its
// history, renderer and scripts go on as before. Applies to the scene the view has now and to
// every one it makes later (a new one comes with each new renderer). Call once per view,
// before the view is first hidden; calling again changes nothing.
void releaseBuffersWhileHidden(QWebEngineView* view);

}  // namespace vantor::browsing
