#pragma once
// How the pages are put on screen. On a machine without a GPU the engine's OpenGL is a
// software renderer anyway, slower and heavier than the engine's own software compositing,
// so there the pages are composited in software. A user who sets Qt's own graphics
// variables decides for the program.

#include <functional>
#include <string>

namespace vantor::browsing {

// Whether to composite in software, given the environment's variables and whether a GPU
// render node can be used.
bool useSoftwareCompositing(const std::function<const char*(const char*)>& variable,
                            bool gpuRenderNodeUsable);

// Whether `driFolder` holds a render node (renderD*) this user may read and write.
bool gpuRenderNodeUsable(const std::string& driFolder = "/dev/dri");

}  // namespace vantor::browsing
