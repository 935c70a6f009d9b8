#pragma once
// libcurl, loaded the first time the program goes on the network rather than with the
// program: it brings some thirty libraries whose loading and start-up (TLS among them)
// would otherwise delay every start, while most runs use the network only at exit.

#include <curl/curl.h>

namespace vantor::update {

struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The library with curl_global_init done, loaded once (safe from any thread); null when it
// or one of its functions is missing, or its set-up failed.
const CurlLibrary* curlLibrary();

}  // namespace vantor::update
