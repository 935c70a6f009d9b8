#pragma once
// The symbols the web engine module exports: a function giving its engine, set up for the
// compositing the program chose (the first call's choice holds for the run), and the version
// handshake the program makes before it calls anything else.

namespace vantor::browsing {

class WebEngine;
enum class Compositing;

using WebEngineEntry = WebEngine* (*)(Compositing compositing);
inline constexpr char kWebEngineEntryName[] = "vantor_web_engine";
inline constexpr char kWebEngineModuleName[] = "libvantor-web-engine.so";

// The program and the module share classes, so each works only with its own version of the
// other: given the program's version, the module says whether it accepts it and gives its
// own, which the program checks in turn.
using WebEngineHandshake = bool (*)(const char* programVersion, const char** moduleVersion);
inline constexpr char kWebEngineHandshakeName[] = "vantor_web_engine_handshake";

}  // namespace vantor::browsing

extern "C" __attribute__((visibility("default"))) vantor::browsing::WebEngine* vantor_web_engine(
    vantor::browsing::Compositing compositing);
extern "C" __attribute__((visibility("default"))) bool vantor_web_engine_handshake(
    const char* programVersion, const char** moduleVersion);
