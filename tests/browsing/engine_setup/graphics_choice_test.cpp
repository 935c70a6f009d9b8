/*
 * Checks when software compositing is chosen and when a GPU render node counts as usable.
 * Environment lookups reach useSoftwareCompositing through a function, so no real variables are
 * touched, and render nodes are faked as files in a temporary folder.
 */
#include "browsing/engine_setup/graphics_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "support/test_support.h"

using vantor::browsing::gpuRenderNodeUsable;
using vantor::browsing::useSoftwareCompositing;
using vantor::test::TempDir;
using vantor::test::writeFile;

namespace {

struct ChoiceCase {
  std::map<std::string, std::string> variables;
  bool gpu;
  bool software;
};

TEST(GraphicsChoice, SoftwareOnlyWithoutGpuAndWithoutTheUsersOwnChoice) {
  // In these cases software is chosen only with no GPU and no non-empty value in QT_QUICK_BACKEND,
  // QMLSCENE_DEVICE or QSG_RHI_BACKEND; an unrelated variable such as QT_QPA_PLATFORM changes
  // nothing.
  const ChoiceCase cases[] = {
      {{}, false, true},
      {{}, true, false},
      {{{"QT_QUICK_BACKEND", "rhi"}}, false, false},
      {{{"QT_QUICK_BACKEND", "software"}}, false, false},  // Qt takes it as it stands
      {{{"QMLSCENE_DEVICE", "opengl"}}, false, false},
      {{{"QSG_RHI_BACKEND", "opengl"}}, false, false},
      {{{"QT_QUICK_BACKEND", ""}}, false, true},  // set but empty is no choice
      {{{"QT_QPA_PLATFORM", "xcb"}}, false, true},
  };
  for (const ChoiceCase& c : cases) {
    // Gives nullptr for an unset name and an empty string for one set empty, so the two cases can
    // be told apart.
    auto variable = [&](const char* name) -> const char* {
      auto it = c.variables.find(name);
      return it == c.variables.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(useSoftwareCompositing(variable, c.gpu), c.software)
        << "gpu " << c.gpu << ", " << c.variables.size() << " variables";
  }
}

TEST(GraphicsChoice, RenderNodeMustBeThereAndUsable) {
  TempDir dri;
  EXPECT_FALSE(gpuRenderNodeUsable(dri.file("missing")));
  EXPECT_FALSE(gpuRenderNodeUsable(dri.path()));
  writeFile(dri.file("card0"), "");  // a display node alone renders nothing for us
  EXPECT_FALSE(gpuRenderNodeUsable(dri.path()));
  writeFile(dri.file("renderD128"), "");
  // With mode 0 the node exists but its owner can't open it, so being present alone must not count
  // as usable.
  ASSERT_EQ(chmod(dri.file("renderD128").c_str(), 0), 0);
  if (getuid() != 0) {  // root may use any file
    EXPECT_FALSE(gpuRenderNodeUsable(dri.path()));
  }
  ASSERT_EQ(chmod(dri.file("renderD128").c_str(), 0600), 0);
  EXPECT_TRUE(gpuRenderNodeUsable(dri.path()));
}

}  // namespace
