/*
 * Loads libcurl with dlopen on the first request and fills one static CurlLibrary with its
 * functions. curlLibrary runs the load once through std::call_once, so a failed load stays null
 * for the rest of the run.
 */
#include "update/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace vantor::update {
namespace {

template <typename F>
bool bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

const CurlLibrary* load() {
  // Stays loaded for the rest of the run, as a linked library would.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static CurlLibrary curl;
  // The && chain stops at the first missing function, and curl_global_init runs only when all
  // eight functions are bound.
  const bool bound = bind(library, "curl_global_init", curl.global_init) &&
                     bind(library, "curl_easy_init", curl.easy_init) &&
                     bind(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                     bind(library, "curl_easy_setopt", curl.easy_setopt) &&
                     bind(library, "curl_easy_perform", curl.easy_perform) &&
                     bind(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                     bind(library, "curl_slist_append", curl.slist_append) &&
                     bind(library, "curl_slist_free_all", curl.slist_free_all);
  if (!bound || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &curl;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  static std::once_flag once;
  static const CurlLibrary* loaded = nullptr;
  // A thread that calls while another thread is loading waits until that load finishes.
  std::call_once(once, [] { loaded = load(); });
  return loaded;
}

}  // namespace vantor::update
