/*
 * Decides whether a branded package may take a name. reservedNameProblem checks fixed lists
 * without asking the system; packageNameTaken runs it first, then lookUpPackage, which asks
 * dpkg-query and then apt-cache and reads the answer file they leave in the scratch folder through
 * knownPackageFromFields. A name the system knows is refused unless that package depends on
 * vantor-connector, so a branded copy can be rebuilt under its own name. An essential package is
 * refused with its own reason.
 */
#include "package_names.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "child_process.h"

namespace fs = std::filesystem;

namespace vantor::brand {
namespace {

// The toolkit's package and the programs and manual pages it installs in /usr/bin.
constexpr std::array<std::string_view, 4> kToolkitNames = {"vantor-connector", "vantor-brand",
                                                           "vantor-vault", "vantor-notes"};

// Debian's essential set (Essential: yes in Debian 12 and 13). dpkg knows these on any
// Debian system; the list also holds where it is asked on another one.
constexpr std::array<std::string_view, 23> kEssential = {"base-files",     "base-passwd",
                                                         "bash",           "bsdutils",
                                                         "coreutils",      "dash",
                                                         "debianutils",    "diffutils",
                                                         "dpkg",           "findutils",
                                                         "grep",           "gzip",
                                                         "hostname",       "init-system-helpers",
                                                         "libc-bin",       "login",
                                                         "ncurses-base",   "ncurses-bin",
                                                         "perl-base",      "sed",
                                                         "sysvinit-utils", "tar",
                                                         "util-linux"};

// Spaces and tabs go at both ends, and a carriage return at the back, so a CRLF answer still
// compares equal to a bare name.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Whether a Depends value names the toolkit: "vantor-connector (= 1.0), libc6 (>= 2.34)".
bool namesToolkit(std::string_view depends) {
  // Walks the comma-separated items, and within each the alternatives split by '|'. For "libfoo |
  // vantor-connector (= 1.0)" the second alternative trims to "vantor-connector (= 1.0)", and the
  // cut below leaves "vantor-connector", which matches.
  while (!depends.empty()) {
    const std::size_t comma = depends.find(',');
    std::string_view item = trim(depends.substr(0, comma));
    for (std::size_t alternative = 0; alternative != std::string_view::npos;) {
      const std::size_t bar = item.find('|', alternative);
      std::string_view one =
          trim(item.substr(alternative, bar == std::string_view::npos ? bar : bar - alternative));
      // Cutting at ':' also drops an architecture qualifier such as ":amd64" before the
      // comparison.
      one = one.substr(0, one.find_first_of(" (:"));
      if (one == kToolkitNames[0]) return true;
      // npos ends the inner loop; otherwise the search resumes just past the bar.
      alternative = bar == std::string_view::npos ? bar : bar + 1;
    }
    // The last item has no comma after it, so it ends the walk; an empty value never enters the
    // loop and names nothing.
    if (comma == std::string_view::npos) break;
    depends.remove_prefix(comma + 1);
  }
  return false;
}

// Reads the whole file in binary; a file that can't be opened gives an empty string, which
// knownPackageFromFields reads as a package with neither flag set.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::string> reservedNameProblem(std::string_view name, bool fromBookId) {
  if (std::find(kToolkitNames.begin(), kToolkitNames.end(), name) != kToolkitNames.end())
    return "the toolkit uses that name";
  if (std::find(kEssential.begin(), kEssential.end(), name) != kEssential.end())
    return "it is one of Debian's essential packages";
  // substr(0, 6) of a shorter name is the whole name, so "vant" passes; every name that begins
  // with the six letters "vantor" is refused.
  if (fromBookId && name.substr(0, 6) == "vantor")
    return "names starting with \"vantor\" are the toolkit's";
  return std::nullopt;
}

KnownPackage knownPackageFromFields(std::string_view fields) {
  KnownPackage known;
  std::size_t start = 0;
  while (start < fields.size()) {
    std::size_t end = fields.find('\n', start);
    if (end == std::string_view::npos) end = fields.size();
    const std::string_view line = fields.substr(start, end - start);
    const std::size_t colon = line.find(':');
    // The colon test comes first, so an empty line never reaches line[0]; lines starting with a
    // space continue an earlier field and are skipped.
    if (colon != std::string_view::npos && line[0] != ' ') {
      const std::string_view key = line.substr(0, colon), value = trim(line.substr(colon + 1));
      if (key == "Essential" && value == "yes") known.essential = true;
      // Either field may name the toolkit; an empty "Depends:" from dpkg-query trims to "" and
      // names nothing.
      if ((key == "Depends" || key == "Pre-Depends") && namesToolkit(value))
        known.dependsOnToolkit = true;
    }
    // Past the last line, start exceeds the size and the loop ends.
    start = end + 1;
  }
  return known;
}

std::optional<KnownPackage> lookUpPackage(const std::string& name, const fs::path& scratch) {
  // A query counts as knowing the name only when it exits with 0; only then is the answer file
  // read as that package's fields.
  const fs::path answer = scratch / "package-query";
  // Installed packages and those dpkg has heard of, virtual ones included.
  if (runProgram({"dpkg-query", "-W",
                  "-f=Essential: ${Essential}\nDepends: ${Depends}\nPre-Depends: ${Pre-Depends}\n",
                  "--", name},
                 scratch, answer, "/dev/null") == 0)
    return knownPackageFromFields(readText(answer));
  // Packages of the archives apt knows; a virtual one gives no fields but still succeeds.
  if (runProgram({"apt-cache", "show", "--no-all-versions", name}, scratch, answer, "/dev/null") ==
      0)
    return knownPackageFromFields(readText(answer));
  // Neither query succeeded, so packageNameTaken takes the name as free.
  return std::nullopt;
}

std::optional<std::string> packageNameTaken(const std::string& name, bool fromBookId,
                                            const fs::path& scratch) {
  // The fixed lists come first, so "dash" is refused even where dpkg-query and apt-cache can't be
  // run.
  if (auto problem = reservedNameProblem(name, fromBookId)) return problem;
  const std::optional<KnownPackage> known = lookUpPackage(name, scratch);
  // The branded-copy test comes before the essential one: an unknown name or a package that
  // depends on the toolkit is free.
  if (!known || known->dependsOnToolkit) return std::nullopt;
  if (known->essential) return "it is one of Debian's essential packages";
  return "a package of that name is installed or in a package archive this system knows; "
         "installing the "
         "branded one would replace it";
}

}  // namespace vantor::brand
