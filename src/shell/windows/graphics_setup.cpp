#include "shell/windows/graphics_setup.h"

#include <QOpenGLContext>
#include <QtGlobal>
#include <cstdlib>

#include "browsing/engine_api/web_engine.h"
#include "browsing/engine_setup/graphics_choice.h"

namespace vantor::shell {

namespace {
constexpr char kGlIntegration[] = "QT_XCB_GL_INTEGRATION";
}

GraphicsSetup::GraphicsSetup() {
  const bool software =
      browsing::useSoftwareCompositing(std::getenv, browsing::gpuRenderNodeUsable());
  browsing::setEngineCompositing(software ? browsing::Compositing::Software
                                          : browsing::Compositing::OpenGl);
  if (!software) return;
  if (qEnvironmentVariableIsSet(kGlIntegration)) return;  // the user's choice stands
  withoutOpenGl_ = true;
  qputenv(kGlIntegration, "none");
}

void GraphicsSetup::applicationCreated() {
  if (!withoutOpenGl_) return;
  // The platform reads the variable when first asked about OpenGL: asked now, it has read it.
  QOpenGLContext::supportsThreadedOpenGL();
  qunsetenv(kGlIntegration);
}

}  // namespace vantor::shell
