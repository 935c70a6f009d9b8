// The texts of a branded package made from a maker's branding.txt: whatever the file holds,
// the desktop entry keeps one key per line with Exec naming the package, the control file has
// no empty line (which would end its fields), and the AppStream id is reverse-DNS.

#include <string>

#include "fuzz_support.h"
#include "package_texts.h"

using namespace vantor::brand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view branding = vantor::fuzzing::asText(data, size);
  BrandedPackage p;
  p.name = "acme";
  p.icon = "acme";
  p.version = "1.0";
  p.title = brandingValue(branding, "MainTitle");
  p.subtitle = brandingValue(branding, "SubTitle");
  p.componentId = componentId(brandingValue(branding, "BannerURL"), p.name);
  (void)packageNameProblem(brandingValue(branding, "BookID"));

  const std::string entry = desktopEntry(p);
  std::size_t lines = 0;
  for (char c : entry) lines += c == '\n';
  if (lines != (entry.find("\nComment=") == std::string::npos ? 7u : 8u))
    vantor::fuzzing::fail("a value broke the desktop entry's lines");
  if (entry.find("\nExec=acme\n") == std::string::npos) vantor::fuzzing::fail("Exec changed");
  if (controlFile(p).find("\n\n") != std::string::npos)
    vantor::fuzzing::fail("empty line in the control file");
  if (p.componentId.size() < 6 || p.componentId.find('.') == std::string::npos ||
      p.componentId.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") !=
          std::string::npos)
    vantor::fuzzing::fail("not a reverse-DNS id: " + p.componentId);
  const std::string xml = metainfo(p);
  if (xml.find('<', xml.find("<name>") + 1) != xml.find("</name>"))
    vantor::fuzzing::fail("markup in the name");
  return 0;
}
