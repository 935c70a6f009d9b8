// A web engine module of another version: it answers the handshake with its own version and
// must never be asked for its engine.

#include <cstdlib>

#include "browsing/engine_api/web_engine_module.h"

bool vantor_web_engine_handshake(const char*, const char** moduleVersion) {
  *moduleVersion = "0.0.1-other";
  return false;
}

vantor::browsing::WebEngine* vantor_web_engine(vantor::browsing::Compositing) { std::abort(); }
