#pragma once
// The one symbol the web engine module exports: a function giving its engine, set up for the
// compositing the program chose (the first call's choice holds for the run).

namespace vantor::browsing {

class WebEngine;
enum class Compositing;

using WebEngineEntry = WebEngine* (*)(Compositing compositing);
inline constexpr char kWebEngineEntryName[] = "vantor_web_engine";
inline constexpr char kWebEngineModuleName[] = "libvantor-web-engine.so";

}  // namespace vantor::browsing

extern "C" __attribute__((visibility("default"))) vantor::browsing::WebEngine* vantor_web_engine(
    vantor::browsing::Compositing compositing);
