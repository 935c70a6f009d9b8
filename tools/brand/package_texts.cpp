/*
 * Builds the text files of a branded Debian package from a BrandedPackage and checks names and
 * versions before they go in. Values pass through oneLine, so a line break in a title or
 * maintainer can't start a new field or line. desktopValue and xmlText then add the escaping of
 * their formats. summary gives the one-line description shared by the control file, desktop entry
 * and metainfo. brandingValue and componentId derive values from branding.txt text and the maker's
 * address.
 */
#include "package_texts.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace vantor::brand {
namespace {

bool isLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
// ASCII only: no byte of a multi-byte UTF-8 character counts as a letter or digit here.
bool isAlnum(char c) { return isLowerAlnum(c) || (c >= 'A' && c <= 'Z'); }

// Control characters (line breaks included) become spaces: every text here is one line.
std::string oneLine(std::string_view text) {
  std::string line;
  // The unsigned cast keeps UTF-8 bytes (0x80 and up) as they are; only C0 controls and DEL become
  // spaces.
  for (char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
  // An empty or all-space text returns empty before the end search below; "  A\nB " becomes "A B".
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// A desktop entry value: backslash escaped, on one line.
std::string desktopValue(std::string_view text) {
  std::string value;
  // A desktop entry value treats a backslash as the start of an escape, so a literal one is
  // doubled.
  for (char c : oneLine(text)) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return value;
}

// oneLine first, then the four XML specials; every use below puts the text in element content.
std::string xmlText(std::string_view text) {
  std::string out;
  for (char c : oneLine(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// What the copy is, for summaries: its subtitle, or a sentence made from its title.
std::string summary(const BrandedPackage& p) {
  const std::string sub = oneLine(p.subtitle);
  // A subtitle equal to the title would only repeat the name, so the sentence is used: title
  // "Lantern" with an empty subtitle gives "The websites of Lantern in one window".
  if (!sub.empty() && sub != oneLine(p.title)) return sub;
  return "The websites of " + oneLine(p.title) + " in one window";
}

}  // namespace

std::optional<std::string> packageNameProblem(std::string_view name) {
  // The size test runs first, so front() below never sees an empty name; "a" fails here.
  if (name.size() < 2) return "a package name has at least two characters";
  if (!isLowerAlnum(name.front()))
    return "a package name starts with a lower-case letter or a digit";
  for (char c : name)
    if (!isLowerAlnum(c) && c != '+' && c != '-' && c != '.')
      return "a package name holds only lower-case letters, digits, '+', '-' and '.'";
  return std::nullopt;
}

std::optional<std::string> versionProblem(std::string_view version) {
  // The empty test comes before front(), so "" gets the digit message.
  if (version.empty() || version.front() < '0' || version.front() > '9')
    return "a version starts with a digit";
  for (char c : version)
    if (!isAlnum(c) && c != '.' && c != '+' && c != '~' && c != '-')
      return "a version holds only letters, digits and '.', '+', '~', '-'";
  return std::nullopt;
}

std::string brandingValue(std::string_view text, std::string_view key) {
  std::size_t start = 0;
  // `<=` lets a last line without a final '\n' be read; the loop ends when start reaches size + 1.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A CRLF file gives the same values as an LF one.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    // eq == key.size() means the key must fill everything before '=': "MainTitle = X" does not
    // match MainTitle, but "maintitle=X" does. The first matching line wins, and its value is kept
    // as written, spaces included.
    if (eq != std::string_view::npos && eq == key.size() &&
        std::equal(key.begin(), key.end(), line.begin(), [](char a, char b) {
          return platform::lowerAscii(a) == platform::lowerAscii(b);
        }))
      return std::string(line.substr(eq + 1));
    start = end + 1;
  }
  // A missing key and a key with an empty value both give "".
  return {};
}

std::string componentId(std::string_view address, std::string_view packageName) {
  // part lowers ASCII letters and writes every other byte as '_': "vantor-demo" gives
  // "vantor_demo".
  const auto part = [](std::string_view text) {
    std::string out;
    for (char c : text) out += isAlnum(c) ? platform::lowerAscii(c) : '_';
    return out;
  };
  std::string id;
  if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos) {
    std::string_view host = address.substr(scheme + 3);
    // The host ends at a path, port, query or fragment.
    host = host.substr(0, host.find_first_of("/:?#"));
    if (host.rfind("www.", 0) == 0) host.remove_prefix(4);
    while (!host.empty()) {
      const std::size_t dot = host.rfind('.');
      const std::string_view label = dot == std::string_view::npos ? host : host.substr(dot + 1);
      // An empty label (as in "a..b" or a trailing dot) or one not starting with a letter or digit
      // drops the whole host.
      if (label.empty() || !isAlnum(label.front())) {
        id.clear();
        break;
      }
      id += (id.empty() ? "" : ".") + part(label);
      host = dot == std::string_view::npos ? std::string_view() : host.substr(0, dot);
    }
  }
  // No "://", a dropped host, or a single label such as "localhost" leaves no dot, so the fixed
  // prefix is used.
  if (id.find('.') == std::string::npos) id = "org.vantor_connector.brand";
  return id + "." + part(packageName);
}

std::string controlFile(const BrandedPackage& p) {
  // Depends pins the exact toolkit version and appends the program's library dependencies; the
  // description's first line is the summary, and each following line starts with a space to
  // continue the field.
  return "Package: " + p.name + "\nVersion: " + p.version + "\nArchitecture: " + p.architecture +
         "\nMaintainer: " + oneLine(p.maintainer) +
         "\nInstalled-Size: " + std::to_string(p.installedKiB) +
         "\nDepends: vantor-connector (= " + p.toolkitVersion + ")" +
         (p.libraries.empty() ? "" : ", " + oneLine(p.libraries)) +
         "\nSection: web\nPriority: optional\n"
         "Description: " +
         summary(p) + "\n " + oneLine(p.title) +
         " opens the websites its maker chose in one window, with a\n"
         " login vault, notes and privacy guards. It is a branded copy of Vantor\n"
         " Connector and uses the web engine module of the vantor-connector package.\n";
}

std::string desktopEntry(const BrandedPackage& p) {
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + desktopValue(p.title) + "\n";
  // A comment that only repeats the name is one desktop-file-validate warns about.
  const std::string comment = summary(p);
  // The Comment line is omitted when the summary is the title itself.
  if (comment != oneLine(p.title)) entry += "Comment=" + desktopValue(comment) + "\n";
  // Exec is the bare package name, the program the package installs.
  entry += "Exec=" + p.name + "\nIcon=" + p.icon + "\nTerminal=false\nCategories=Network;\n";
  return entry;
}

std::string metainfo(const BrandedPackage& p) {
  // The launchable names "<name>.desktop", the desktop entry made by desktopEntry; the release
  // takes the package version and day.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<component type=\"desktop-application\">\n"
         "  <id>" +
         p.componentId +
         "</id>\n"
         "  <metadata_license>MIT</metadata_license>\n"
         "  <name>" +
         xmlText(p.title) +
         "</name>\n"
         "  <summary>" +
         xmlText(summary(p)) +
         "</summary>\n"
         "  <description>\n"
         "    <p>" +
         xmlText(p.title) +
         " opens the websites its maker chose in one window, with a login vault, "
         "notes and privacy guards.</p>\n"
         "  </description>\n"
         "  <url type=\"homepage\">" +
         xmlText(p.homepage) +
         "</url>\n"
         "  <launchable type=\"desktop-id\">" +
         p.name +
         ".desktop</launchable>\n"
         "  <provides>\n    <binary>" +
         p.name +
         "</binary>\n  </provides>\n"
         "  <categories>\n    <category>Network</category>\n  </categories>\n"
         "  <content_rating type=\"oars-1.1\"/>\n"
         "  <releases>\n    <release version=\"" +
         p.version + "\" date=\"" + p.day +
         "\"/>\n  </releases>\n"
         "</component>\n";
}

std::string copyrightFile(const BrandedPackage& p) {
  // Only the title comes from the brand here, one-lined; the rest is fixed text.
  return "This package holds " + oneLine(p.title) +
         ", a branded copy of Vantor Connector.\n\n"
         "The settings, texts and pictures of the brand come from its maker.\n\n"
         "The program, Vantor Connector:\n"
         "Copyright 2026 The Vantor Connector developers\n\n"
         "Permission is hereby granted, free of charge, to any person obtaining a copy\n"
         "of this software and associated documentation files (the \"Software\"), to deal\n"
         "in the Software without restriction, including without limitation the rights\n"
         "to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
         "copies of the Software, and to permit persons to whom the Software is\n"
         "furnished to do so, subject to the following conditions:\n\n"
         "The above copyright notice and this permission notice shall be included in all\n"
         "copies or substantial portions of the Software.\n\n"
         "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
         "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
         "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
         "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n"
         "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n"
         "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n"
         "SOFTWARE.\n";
}

std::string changelog(const BrandedPackage& p) {
  // The trailer line " -- maintainer  date" has two spaces before the date, with date given as an
  // RFC 5322 date.
  return p.name + " (" + p.version +
         ") unstable; urgency=medium\n\n"
         "  * Branded package of " +
         oneLine(p.title) +
         " made with vantor-brand deb.\n\n"
         " -- " +
         oneLine(p.maintainer) + "  " + p.date + "\n";
}

}  // namespace vantor::brand
