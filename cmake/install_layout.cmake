# Where an installed toolkit keeps its files (GNUInstallDirs: with the prefix /usr, libraries
# go to /usr/lib/<triplet>). The program looks for its web engine module beside itself and in
# VANTOR_MODULE_DIR of the prefix: an installed path, never one of the build machine.
include(GNUInstallDirs)
set(VANTOR_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/vantor)
set(VANTOR_FULL_MODULE_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/vantor)
# The spelling dictionaries the toolkit ships, converted for the web engine (dictionaries.cmake).
set(VANTOR_DICTIONARY_DIR ${CMAKE_INSTALL_DATADIR}/vantor/qtwebengine_dictionaries)
set(VANTOR_FULL_DICTIONARY_DIR ${CMAKE_INSTALL_FULL_DATADIR}/vantor/qtwebengine_dictionaries)
