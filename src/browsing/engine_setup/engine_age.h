#pragma once
// How old the web engine is, and what follows from it. Qt WebEngine names the Chromium it
// is built on and the Chromium release whose security fixes it carries; an engine whose
// fixes stop before kCurrentSecurityMajor runs scripts without V8's just-in-time compiler
// (where most exploited engine bugs live) unless the branding says otherwise, and makers
// are told before they ship it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::browsing {

struct EngineVersions {
  std::string engine;         // Qt WebEngine's version, "6.4.2"
  std::string chromium;       // "102.0.5005.177"
  std::string securityPatch;  // "108.0.5359.94": the newest Chromium whose fixes it carries
};

// The oldest Chromium release whose security fixes count as current.
inline constexpr int kCurrentSecurityMajor = 120;

// The major number of a Chromium version ("108.0.5359.94" -> 108); nothing when unreadable.
std::optional<int> chromiumMajor(std::string_view version);

// Whether the engine's security fixes stop before kCurrentSecurityMajor (also when its patch
// level can't be read).
bool engineIsOld(const EngineVersions& versions);

// "Web engine: Qt WebEngine 6.4.2, Chromium 102.0.5005.177, security patch level Chromium
// 108.0.5359.94" (one line, no line break).
std::string engineVersionLine(const EngineVersions& versions);

// One sentence for makers when the engine is old; empty when it isn't.
std::string oldEngineWarning(const EngineVersions& versions);

// The branding's ScriptJIT value: "Yes" or "No" (any case) force V8's JIT on or off; any
// other value, or none, leaves the choice to the engine's age.
enum class JitChoice { ByEngineAge, On, Off };
JitChoice jitChoice(std::string_view brandingValue);
bool runScriptsWithoutJit(JitChoice choice, const EngineVersions& versions);

// The Chromium flag that turns the JIT (and WebAssembly, which needs it) off.
inline constexpr const char* kJitlessFlag = "--js-flags=--jitless";

// `flags` (QTWEBENGINE_CHROMIUM_FLAGS) with the JIT flag added once.
std::string withJitlessFlag(std::string_view flags);

// Why pages run without Chromium's sandbox in this process, or nothing when they run in it:
// QTWEBENGINE_DISABLE_SANDBOX set, --no-sandbox among the engine's flags, or running as root
// (where the engine can't use it). `variable` reads the environment.
std::optional<std::string> sandboxOffReason(const std::function<const char*(const char*)>& variable,
                                            bool runningAsRoot);
// "Web pages run without the web engine's sandbox (<reason>)."
std::string sandboxOffNotice(const std::string& reason);

}  // namespace vantor::browsing
