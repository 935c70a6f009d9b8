# What the toolkit installs besides its programs (icons, manual pages, licence, changelog) and
# the Debian package CPack makes of it (bash scripts/package.sh). The programs' own install()
# rules sit next to their targets.

set(VANTOR_PACKAGE_NAME vantor-connector)
set(VANTOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${VANTOR_PACKAGE_NAME})

# The built-in icon in the desktop's icon theme.
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/vantor-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VANTOR_PACKAGE_NAME}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/vantor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VANTOR_PACKAGE_NAME}.svg)

# Manual pages and changelog, compressed without a time stamp so that the package is the same
# whenever it is built. Make (unlike Ninja) does not create an output's folder by itself.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(compressed)
foreach(page vantor vantor-brand vantor-vault vantor-notes)
  set(out ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
      COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/man/${page}.1 ${out}
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/man/${page}.1 VERBATIM)
  list(APPEND compressed ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(vantor_packaging_files ALL DEPENDS ${compressed} ${changelog})
install(FILES ${changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${VANTOR_DOC_DIR})

# The Debian package. Its version is the project's; SHLIBDEPS asks dpkg-shlibdeps for the
# libraries the programs link; files are stripped (the build keeps its debugging data).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VANTOR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${VANTOR_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "Vantor Connector developers <packages@vantor.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "toolkit for branded multi-site browser windows")
# The long description; CPack puts the summary above it as the synopsis.
set(CPACK_PACKAGE_DESCRIPTION "Vantor Connector gives its user up to ten websites in one window, with a
login vault, notes and privacy guards. This package holds the command-line
tools (vantor-brand, vantor-vault, vantor-notes), the unbranded program that
vantor-brand turns into branded copies, and the web engine module that every
installed branded copy loads.")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vantor.example.org/connector")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Dependencies dpkg-shlibdeps can't see in the files:
# - libcurl, which the exit-time news check loads only when it first goes online
#   (src/update/curl_library.cpp): the dependency its package's shlibs file gives
#   (libcurl4 on Debian 12, libcurl4t64 on Debian 13);
# - the Qt WebEngine minor version the module was built with (the installed package's, see
#   debian_packages.cmake): between minor versions the engine's API and its keeping of
#   permission answers change, and the module only knows the one it was built with. The
#   package of one release then doesn't install on another with a different Qt WebEngine.
set(package_depends "")
vantor_owning_package(/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libcurl.so.4 curl_package)
if(curl_package)
  execute_process(COMMAND dpkg-query --control-show ${curl_package} shlibs OUTPUT_VARIABLE curl_shlibs ERROR_QUIET)
  string(REGEX MATCH "(^|
)libcurl 4 [^
]+" curl_shlibs "${curl_shlibs}")
  string(REGEX REPLACE "^
?libcurl 4 " "" curl_depends "${curl_shlibs}")
  list(APPEND package_depends "${curl_depends}")
endif()
if(VANTOR_ENGINE_PACKAGE)
  string(REPLACE "." ";" engine_parts "${VANTOR_ENGINE_MINOR_VERSION}")
  list(GET engine_parts 0 engine_major)
  list(GET engine_parts 1 engine_minor)
  math(EXPR next_minor "${engine_minor} + 1")
  list(APPEND package_depends "${VANTOR_ENGINE_PACKAGE} (>= ${engine_major}.${engine_minor}~)"
                              "${VANTOR_ENGINE_PACKAGE} (<< ${engine_major}.${next_minor}~)")
endif()
# - the packages of the Hunspell dictionaries the toolkit ships converted (spell_dictionaries.cmake),
#   whose licences and word lists they are.
foreach(name IN LISTS VANTOR_SPELL_DICTIONARIES)
  file(REAL_PATH ${VANTOR_HUNSPELL_DIR}/${name}.dic dic)
  vantor_owning_package(${dic} dictionary_package)
  if(dictionary_package)
    list(APPEND package_depends ${dictionary_package})
  endif()
endforeach()
list(JOIN package_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# vantor-brand deb asks dpkg-shlibdeps for a branded program's libraries.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dpkg-dev)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
