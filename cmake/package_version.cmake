# The toolkit package's version: the project's, marked with the system release and the Qt
# WebEngine it is built for (1.0.0+deb12.qt6.4, 1.0.0+deb13.qt6.10). Packages built for several releases can then be served
# side by side from one apt repository (their files differ, so their versions must), a
# newer release's package is the newer version, and a branded package depends on the
# toolkit built for its own release.
set(mark "")
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release os_id REGEX "^ID=")
  file(STRINGS /etc/os-release os_version REGEX "^VERSION_ID=")
  string(REGEX REPLACE "^ID=\"?([^\"]*)\"?$" "\\1" os_id "${os_id}")
  string(REGEX REPLACE "^VERSION_ID=\"?([^\"]*)\"?$" "\\1" os_version "${os_version}")
  if(os_id STREQUAL "debian")
    set(os_id deb)
  endif()
  if(os_version MATCHES "^[0-9.]+$" AND os_id MATCHES "^[a-z0-9]+$")
    set(mark "+${os_id}${os_version}")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian_packages.cmake)
if(VANTOR_ENGINE_MINOR_VERSION)
  string(APPEND mark ".qt${VANTOR_ENGINE_MINOR_VERSION}")
elseif(Qt6_VERSION)
  string(APPEND mark ".qt${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}")
endif()
string(REGEX REPLACE "^\\.qt" "+qt" mark "${mark}")
set(VANTOR_PACKAGE_VERSION "" CACHE STRING
    "Version of the toolkit package and default of branded ones (empty: the project's, marked)")
if(NOT VANTOR_PACKAGE_VERSION)
  set(VANTOR_PACKAGE_VERSION "${PROJECT_VERSION}${mark}")
endif()
