// vantor-brand deb: a Debian package of one branded copy, staged in a temporary folder and
// built by dpkg-deb, so the archive format is Debian's own tool's.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "archive/archive_attach.h"
#include "brand_commands.h"
#include "build_config.h"
#include "child_process.h"
#include "folder_files.h"
#include "icon_check.h"
#include "package_names.h"
#include "package_texts.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "text_entries.h"

namespace fs = std::filesystem;

namespace vantor::brand {
namespace {

// branding.txt is a few lines; a larger file is no maker's branding.
constexpr std::size_t kMaxBrandingBytes = 1 << 20;

const char* const kDefaultMaintainer = "Vantor Connector developers <packages@vantor.example.org>";
const char* const kToolkitHomepage = "https://vantor.example.org/connector";

// Reads the whole file as raw bytes and throws when it can't be opened; the commands run in the
// scratch folder hand back their output through it.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Creates any missing parent folders and replaces an existing file. The mode is set afterwards, so
// it doesn't depend on the umask. A file that failed to open leaves the stream failed, so the
// flush check catches that too.
void writeFile(const fs::path& path, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
  out.close();
  fs::permissions(path, mode);
}

// The command runs in the scratch folder with its output sent to a file there. The file is read
// back and removed, and trailing line ends are cut, so a one-line answer comes back as bare text.
std::string commandOutput(const std::vector<std::string>& argv, const fs::path& scratch) {
  const fs::path out = scratch / "output";
  runOrThrow(argv, scratch, out);
  std::string text = readFile(out);
  fs::remove(out);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The web engine the copy will run in, as the program names it (its --version), and the
// program's warning when that engine is old: a maker sees it before shipping the package.
void reportEngine(const fs::path& program, const fs::path& scratch, std::ostream& out,
                  std::ostream& err) {
  // If the program can't be run or fails, only the report is lost: the package is still built.
  std::string text;
  try {
    text = commandOutput({program.string(), "--version"}, scratch);
  } catch (const std::exception& e) {
    err << "deb: the web engine's version is unknown: " << e.what() << "\n";
    return;
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Only lines that start with these prefixes are passed on: the engine line goes to out and the
    // warning to err.
    if (line.rfind("Web engine:", 0) == 0) out << line << "\n";
    if (line.rfind("Warning:", 0) == 0) err << "deb: " << line << "\n";
  }
}

// The time of the package: SOURCE_DATE_EPOCH when set, so the same input makes the same
// package, else now.
std::time_t packageTime() {
  // An empty variable counts as unset. strtoll reads leading digits only, so a value with no
  // digits gives 0, the start of the epoch.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch)
    return std::strtoll(epoch, nullptr, 10);
  return std::time(nullptr);
}

// Formats in UTC, so the package's dates don't depend on the local time zone.
std::string formatTime(std::time_t when, const char* format) {
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  char text[64];
  std::strftime(text, sizeof text, format, &utc);
  return text;
}

// Each regular file counts rounded up to whole KiB: a 1500-byte file counts 2048 bytes, giving 2.
// Folders and symbolic links count nothing.
unsigned long treeKiB(const fs::path& root) {
  std::uintmax_t bytes = 0;
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (!item.is_symlink() && item.is_regular_file())
      bytes += (item.file_size() + 1023) / 1024 * 1024;
  return static_cast<unsigned long>(bytes / 1024);
}

// A scratch folder removed with everything in it at the end.
struct Scratch {
  fs::path path;
  // mkdtemp fills in the Xs in place, which is why the pattern is a mutable string; it creates the
  // folder itself, open only to its owner.
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "vantor-deb-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
  }
  // Errors are swallowed because a destructor also runs while an exception unwinds, and a throw
  // there would end the process.
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

}  // namespace

// Returns 1 when the operand is no folder, 2 for an unusable name, version or maintainer, and
// pack's own code when packing fails; later failures throw, and Scratch removes the staging either
// way. Order: names and texts from branding.txt, the branded program, icons, desktop and metadata
// files, documentation, library dependencies, size, checksums, modes and times, then dpkg-deb.
int debCommand(const Options& o, std::ostream& out, std::ostream& err) {
  const fs::path folder = o.operands[0];
  if (!fs::is_directory(folder)) {
    err << "deb: " << folder.string() << " is not a folder\n";
    return 1;
  }
  std::string buffer;
  // branding.txt is read up to kMaxBrandingBytes and brought to ANSI and then to UTF-8, so the
  // values below are UTF-8 whatever encoding the file had.
  const std::string branding = platform::ansiToUtf8(
      textEntryToAnsi("branding.txt",
                      readRegularFile(folder / "branding.txt", buffer, kMaxBrandingBytes))
          .ansi);
  BrandedPackage p;
  p.name = o.packageName;
  const bool fromBookId = p.name.empty();
  if (fromBookId) {
    // Only ASCII letters are lowered: a BookID of MyBook gives mybook.
    p.name = vantor::platform::lowerAscii(brandingValue(branding, "BookID"));
  }
  const char* const nameSource = fromBookId ? " (BookID in lower case)" : "";
  if (auto problem = packageNameProblem(p.name)) {
    err << "deb: '" << p.name << "'" << nameSource << " can't be the package name: " << *problem
        << "; give one with --package\n";
    return 2;
  }
  p.version = o.packageVersion.empty() ? build::kPackageVersion : o.packageVersion;
  if (auto problem = versionProblem(p.version)) {
    err << "deb: '" << p.version << "' can't be the version: " << *problem << "\n";
    return 2;
  }
  p.toolkitVersion = build::kPackageVersion;
  // Checked before the default is taken: an empty maintainer passes here and is then replaced.
  if (!isValidUtf8(o.maintainer)) {
    err << "deb: the maintainer is not UTF-8 text, which a package's control file must be\n";
    return 2;
  }
  p.maintainer = o.maintainer.empty() ? kDefaultMaintainer : o.maintainer;
  p.title = brandingValue(branding, "MainTitle");
  if (p.title.empty()) p.title = p.name;
  p.subtitle = brandingValue(branding, "SubTitle");
  const std::string banner = brandingValue(branding, "BannerURL");
  p.componentId = componentId(banner, p.name);
  // Only an http or https address becomes the homepage; any other BannerURL leaves the toolkit's.
  const bool webAddress = banner.rfind("https://", 0) == 0 || banner.rfind("http://", 0) == 0;
  p.homepage = webAddress ? banner : kToolkitHomepage;
  const std::time_t when = packageTime();
  // The first form is the RFC 2822 date a Debian changelog uses; the second is a bare day.
  p.date = formatTime(when, "%a, %d %b %Y %H:%M:%S +0000");
  p.day = formatTime(when, "%Y-%m-%d");
  p.icon = "vantor-connector";  // the toolkit's own, unless the brand brings one

  Scratch scratch;
  // Checked after the scratch folder exists, because the check is given that folder to work in.
  if (auto taken = packageNameTaken(p.name, fromBookId, scratch.path)) {
    err << "deb: the package would be named '" << p.name << "'" << nameSource
        << ", which can't be taken: " << *taken << "; give a free name with --package\n";
    return 2;
  }
  const fs::path root = scratch.path / "root";
  p.architecture = commandOutput({"dpkg", "--print-architecture"}, scratch.path);

  // The program: the settings folder packed and appended to the unbranded program.
  Options pack = o;
  pack.operands = {folder.string()};
  pack.output = (scratch.path / "settings.zip").string();
  std::ostringstream packed;
  if (const int code = packCommand(pack, packed, err)) return code;
  const fs::path program = root / "usr/bin" / p.name;
  fs::create_directories(program.parent_path());
  // With no --program, the installed toolkit's program is branded. The path is made absolute so it
  // still names the same file when commands run from the scratch folder.
  const fs::path unbranded = fs::absolute(o.program.empty() ? installedProgramPath() : o.program);
  archive::attachArchive(unbranded.string(), pack.output, program.string());
  reportEngine(unbranded, scratch.path, out, err);
  fs::permissions(program, fs::perms(0755));

  // icon.svg is tried first. The first icon that passes its check is installed and ends the loop,
  // so a valid svg wins over a png; a rejected one falls through to the next.
  for (const char* iconFile : {"icon.svg", "icon.png"}) {
    std::error_code absent;
    // symlink_status sees a link itself, even a broken one, so such a link isn't taken as absent.
    if (!fs::exists(fs::symlink_status(folder / iconFile, absent))) continue;
    const std::string bytes(readRegularFile(folder / iconFile, buffer, kMaxIconBytes));
    std::string size = "scalable";
    if (iconFile == std::string("icon.png")) {
      const PngCheck png = checkPngIcon(bytes);
      if (!png.icon) {
        err << "deb: icon.png is " << png.problem << "; the built-in icon is used\n";
        continue;
      }
      // A PNG goes in a folder named by its size: 128 gives 128x128.
      size = std::to_string(png.icon->size) + "x" + std::to_string(png.icon->size);
    } else if (auto problem = svgIconProblem(bytes)) {
      err << "deb: icon.svg is " << *problem << "; the built-in icon is used\n";
      continue;
    }
    writeFile(root / "usr/share/icons/hicolor" / size / "apps" /
                  (p.name + (size == "scalable" ? ".svg" : ".png")),
              bytes);
    p.icon = p.name;
    break;
  }
  writeFile(root / "usr/share/applications" / (p.name + ".desktop"), desktopEntry(p));
  writeFile(root / "usr/share/metainfo" / (p.componentId + ".metainfo.xml"), metainfo(p));
  const fs::path doc = root / "usr/share/doc" / p.name;
  writeFile(doc / "copyright", copyrightFile(p));
  writeFile(scratch.path / "changelog", changelog(p));
  // gzip -n leaves out the file name and time stamp, so the same changelog gives the same bytes.
  runOrThrow({"gzip", "-9", "-n", "-c", "changelog"}, scratch.path, doc / "changelog.gz");
  fs::permissions(doc / "changelog.gz", fs::perms(0644));
  // The branded program's manual page is the toolkit's, whose own name needs no link.
  if (p.name != "vantor") {
    fs::create_directories(root / "usr/share/man/man1");
    fs::create_symlink("vantor.1.gz", root / "usr/share/man/man1" / (p.name + ".1.gz"));
  }

  // The libraries the program links, found by Debian's own tool, which reads a source package's
  // control file: a minimal one in the scratch folder.
  writeFile(scratch.path / "debian/control",
            "Source: " + p.name + "\n\nPackage: " + p.name + "\nArchitecture: any\n");
  const std::string shlibs = commandOutput(
      {"dpkg-shlibdeps", "-O", fs::relative(program, scratch.path).string()}, scratch.path);
  // The value starts after the 15 characters of "shlibs:Depends=" and runs to the end of its line.
  // With no newline, find returns npos and substr takes the rest.
  if (const std::size_t at = shlibs.find("shlibs:Depends="); at != std::string::npos)
    p.libraries = shlibs.substr(at + 15, shlibs.find('\n', at) - at - 15);

  // Measured before DEBIAN exists, so the control file and checksums aren't counted.
  p.installedKiB = treeKiB(root);
  writeFile(root / "DEBIAN/control", controlFile(p));
  std::vector<std::string> sums = {"md5sum"};
  // Paths are relative to root, as md5sums lists them; DEBIAN and symbolic links are left out.
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file() && !item.is_symlink() &&
        item.path().parent_path() != root / "DEBIAN")
      sums.push_back(fs::relative(item.path(), root).string());
  runOrThrow(sums, root, scratch.path / "md5sums");
  writeFile(root / "DEBIAN/md5sums", readFile(scratch.path / "md5sums"));
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_directory() && !item.is_symlink()) fs::permissions(item.path(), fs::perms(0755));
  fs::permissions(root, fs::perms(0755));
  // Every file dated at the package's time: the same input then gives the same package.
  const timespec times[2] = {{when, 0}, {when, 0}};
  // This comes after the last file is written. AT_SYMLINK_NOFOLLOW dates links themselves, such as
  // the manual page link, rather than their targets.
  for (const auto& item : fs::recursive_directory_iterator(root))
    ::utimensat(AT_FDCWD, item.path().c_str(), times, AT_SYMLINK_NOFOLLOW);

  const fs::path output = fs::absolute(o.output);
  // --root-owner-group makes every file owned by root whoever builds it, and -Zxz compresses with
  // xz.
  runOrThrow({"dpkg-deb", "--root-owner-group", "-Zxz", "--build", root.string(), output.string()},
             scratch.path);
  out << "wrote " << o.output << " (" << p.name << " " << p.version
      << ", depends on vantor-connector " << p.toolkitVersion << ")\n";
  return 0;
}

}  // namespace vantor::brand
