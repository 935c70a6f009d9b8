#pragma once
// The one symbol the web engine module exports: a function giving its engine.

namespace vantor::browsing {

class WebEngine;

using WebEngineEntry = WebEngine* (*)();
inline constexpr char kWebEngineEntryName[] = "vantor_web_engine";
inline constexpr char kWebEngineModuleName[] = "libvantor-web-engine.so";

}  // namespace vantor::browsing

extern "C" __attribute__((visibility("default"))) vantor::browsing::WebEngine* vantor_web_engine();
