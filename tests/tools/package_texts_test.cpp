// The texts of a branded package: names Debian accepts, values that stay on their line and
// keep to their key, ids AppStream accepts.

#include "package_texts.h"

#include <gtest/gtest.h>

using namespace vantor::brand;

// A check returns an empty optional when it accepts; "1.0.0" passes both, "1.0~rc1+b2" only as a
// version, and one letter, capitals, a leading hyphen, spaces or slashes fail as a name.
TEST(PackageTexts, NamesAndVersionsDebianAccepts) {
  struct Case {
    const char* text;
    bool name;
    bool version;
  } cases[] = {
      {"acme", true, false},       {"vantor-demo", true, false}, {"a", false, false},
      {"Acme", false, false},      {"-acme", false, false},      {"ac me", false, false},
      {"acme/../x", false, false}, {"1.0.0", true, true},        {"2.5-1", true, true},
      {"1.0~rc1+b2", false, true}, {"", false, false},           {"1.0 ; rm", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(!packageNameProblem(c.text).has_value(), c.name);
    EXPECT_EQ(!versionProblem(c.text).has_value(), c.version);
  }
}

// Per these cases the host's labels are reversed and lowercased, "www", port and path dropped,
// hyphens made underscores; an empty address, a one-label host or an empty label falls back to a
// fixed prefix.
TEST(PackageTexts, ComponentIdFromTheMakersAddress) {
  struct Case {
    const char* address;
    const char* id;
  } cases[] = {
      {"https://lantern-reading.example/", "example.lantern_reading.vantor_demo"},
      {"http://www.Acme.co.uk:8080/x?y", "uk.co.acme.vantor_demo"},
      {"", "org.vantor_connector.brand.vantor_demo"},
      {"https://localhost/", "org.vantor_connector.brand.vantor_demo"},
      {"https://bad..host/", "org.vantor_connector.brand.vantor_demo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(componentId(c.address, "vantor-demo"), c.id);
  }
}

// Keys match regardless of case but in full, the CR of a CRLF line stays out of the value, and a
// missing key gives empty text.
TEST(PackageTexts, BrandingValuesStayOnTheirLineAndKey) {
  EXPECT_EQ(brandingValue("A=1\r\nmaintitle=Club\r\nB=2", "MainTitle"), "Club");
  EXPECT_EQ(brandingValue("MainTitleX=no\nMainTitle=yes\n", "MainTitle"), "yes");
  EXPECT_EQ(brandingValue("Other=1\n", "MainTitle"), "");

  BrandedPackage p;
  p.name = "acme";
  p.icon = "acme";
  // The backslash must come out doubled and the newline as a space, so Exec=evil stays inside the
  // Name value.
  p.title = "Club\\Two\nExec=evil";
  p.subtitle = "Club\\Two\nExec=evil";
  const std::string entry = desktopEntry(p);
  EXPECT_NE(entry.find("Name=Club\\\\Two Exec=evil\n"), std::string::npos) << entry;
  EXPECT_EQ(entry.find("\nExec=evil"), std::string::npos) << entry;
  EXPECT_EQ(entry.find("Comment=Club"), std::string::npos)
      << "a comment equal to the name is left out";

  p.title = "A & <B>";
  p.homepage = "https://club.example/?a=1&b=<2>";
  const std::string xml = metainfo(p);
  EXPECT_NE(xml.find("<name>A &amp; &lt;B&gt;</name>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<url type=\"homepage\">https://club.example/?a=1&amp;b=&lt;2&gt;</url>"),
            std::string::npos)
      << xml;
  // The subtitle still holds a newline, which must not leave an empty line in the control text.
  const std::string control = controlFile(p);
  EXPECT_EQ(control.find("\n\n"), std::string::npos)
      << "no empty line ends the control fields early";
}
