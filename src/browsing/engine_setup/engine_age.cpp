/*
 * Reads the engine's version strings, judges whether its security patches fall behind
 * kCurrentSecurityMajor, and builds the version line and warning shown to the user. It also turns
 * the branding's JIT setting into a decision and adds the jitless flag when needed. Finally it
 * finds the first reason pages would run unsandboxed.
 */
#include "browsing/engine_setup/engine_age.h"

#include <charconv>
#include <cstring>

#include "platform/ascii_case.h"

namespace vantor::browsing {

// Only the leading number counts, and it must end the string or be followed by a dot:
// "120.0.6099.1" gives 120, while "120x", "abc" or "0.5" give nothing.
std::optional<int> chromiumMajor(std::string_view version) {
  int major = 0;
  const char* end = version.data() + version.size();
  const auto [rest, error] = std::from_chars(version.data(), end, major);
  if (error != std::errc() || rest == version.data() || major <= 0) return std::nullopt;
  if (rest != end && *rest != '.') return std::nullopt;
  return major;
}

// A security patch level that can't be read counts as old, so the warning and the jitless default
// lean to caution.
bool engineIsOld(const EngineVersions& versions) {
  const std::optional<int> major = chromiumMajor(versions.securityPatch);
  return !major || *major < kCurrentSecurityMajor;
}

namespace {
constexpr std::string_view kLineStart = "Web engine: Qt WebEngine ";
constexpr std::string_view kChromium = ", Chromium ";
constexpr std::string_view kPatchLevel = ", security patch level Chromium ";
}  // namespace

std::string engineVersionLine(const EngineVersions& versions) {
  // Each missing version shows as "unknown", so the line always has all three parts.
  const auto shown = [](const std::string& v) { return v.empty() ? std::string("unknown") : v; };
  return std::string(kLineStart) + shown(versions.engine) + std::string(kChromium) +
         shown(versions.chromium) + std::string(kPatchLevel) + shown(versions.securityPatch);
}

std::string oldEngineWarning(const EngineVersions& versions) {
  if (!engineIsOld(versions)) return {};
  return "Warning: this web engine carries security fixes only up to Chromium " +
         (versions.securityPatch.empty() ? std::string("(unknown)") : versions.securityPatch) +
         ", older than Chromium " + std::to_string(kCurrentSecurityMajor) +
         ": every site runs in an engine with known, unfixed security holes (build on a newer Qt "
         "WebEngine where you can).";
}

// Lower-cased first, so "YES" and "No" count too; any other text leaves the choice to the engine's
// age.
JitChoice jitChoice(std::string_view brandingValue) {
  const std::string value = platform::lowerAscii(brandingValue);
  if (value == "yes") return JitChoice::On;
  if (value == "no") return JitChoice::Off;
  return JitChoice::ByEngineAge;
}

bool runScriptsWithoutJit(JitChoice choice, const EngineVersions& versions) {
  if (choice == JitChoice::ByEngineAge) return engineIsOld(versions);
  return choice == JitChoice::Off;
}

// Adding the flag twice is harmless: a string that already contains it comes back unchanged;
// otherwise it is appended after a space, e.g. "--foo" becomes "--foo" plus a space and the flag.
std::string withJitlessFlag(std::string_view flags) {
  std::string out(flags);
  if (out.find(kJitlessFlag) != std::string::npos) return out;
  if (!out.empty()) out += ' ';
  return out + kJitlessFlag;
}

std::optional<std::string> sandboxOffReason(const std::function<const char*(const char*)>& variable,
                                            bool runningAsRoot) {
  // The engine turns its sandbox off when the variable is there at all, whatever its value.
  if (variable("QTWEBENGINE_DISABLE_SANDBOX"))
    return std::string("QTWEBENGINE_DISABLE_SANDBOX is set");
  const char* flags = variable("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags && std::strstr(flags, "--no-sandbox"))
    return std::string("QTWEBENGINE_CHROMIUM_FLAGS has --no-sandbox");
  // Root is checked only after both variables, so the variables' reason is the one reported when
  // several apply.
  if (runningAsRoot) return std::string("the program runs as root");
  return std::nullopt;
}

std::string sandboxOffNotice(const std::string& reason) {
  return "Web pages run without the web engine's sandbox (" + reason + ").";
}

}  // namespace vantor::browsing
