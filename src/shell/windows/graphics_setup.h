#pragma once
// Compositing the pages in software (browsing/engine_setup/graphics_choice.h) needs no OpenGL at
// all. Qt's X11 platform would still load the OpenGL drivers (Mesa's software renderer: about 25
// MiB and 120 ms) just to learn whether they can render on threads; with no OpenGL integration it
// loads none. The integration is chosen once, from the environment, so it is set for the
// application's start and removed again before any other program inherits it. The choice of
// compositing is made here, once per run, and handed to the web engine module.

namespace vantor::shell {

class GraphicsSetup {
 public:
  // Before the application exists.
  GraphicsSetup();
  // Once the application exists.
  void applicationCreated();

 private:
  bool withoutOpenGl_ = false;
};

}  // namespace vantor::shell
