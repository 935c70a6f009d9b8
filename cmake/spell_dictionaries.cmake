# The site browsers' spelling dictionaries: Debian's Hunspell dictionaries, converted with Qt's
# qwebengine_convert_dict into the files the web engine reads ("<language>.bdic", en_US.dic
# becoming en-US.bdic), in the build's qtwebengine_dictionaries folder. The toolkit package
# installs them into VANTOR_DICTIONARY_DIR and depends on the packages they come from.
#   vantor_dictionaries_beside(TARGET) links that folder beside a program of the build, where
#   the program looks for it first (a carried copy keeps its dictionaries beside itself).
set(VANTOR_SPELL_DICTIONARIES "en_US" CACHE STRING
    "Hunspell dictionaries to convert and ship (names of <name>.dic in VANTOR_HUNSPELL_DIR)")
set(VANTOR_HUNSPELL_DIR /usr/share/hunspell CACHE PATH "Folder of the Hunspell dictionaries")

set(VANTOR_DICTIONARY_BUILD_DIR ${CMAKE_BINARY_DIR}/qtwebengine_dictionaries)
set(converted "")
if(VANTOR_SPELL_DICTIONARIES AND NOT TARGET Qt6::qwebengine_convert_dict)
  message(FATAL_ERROR "qwebengine_convert_dict is missing (Debian: qt6-webengine-dev-tools); "
                      "install it or set VANTOR_SPELL_DICTIONARIES to \"\"")
endif()
foreach(name IN LISTS VANTOR_SPELL_DICTIONARIES)
  set(dic ${VANTOR_HUNSPELL_DIR}/${name}.dic)
  if(NOT EXISTS ${dic} OR NOT EXISTS ${VANTOR_HUNSPELL_DIR}/${name}.aff)
    message(FATAL_ERROR "The Hunspell dictionary ${dic} is missing (Debian: hunspell-en-us for "
                        "en_US; bash scripts/install-deps.sh)")
  endif()
  string(REPLACE "_" "-" language ${name})
  set(out ${VANTOR_DICTIONARY_BUILD_DIR}/${language}.bdic)
  add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTOR_DICTIONARY_BUILD_DIR}
      COMMAND Qt6::qwebengine_convert_dict ${dic} ${out}
      DEPENDS ${dic} ${VANTOR_HUNSPELL_DIR}/${name}.aff
      COMMENT "Converting the spelling dictionary ${name}" VERBATIM)
  list(APPEND converted ${out})
endforeach()
add_custom_target(vantor_spell_dictionaries ALL DEPENDS ${converted})
if(converted)
  install(FILES ${converted} DESTINATION ${VANTOR_DICTIONARY_DIR})
endif()

# Called from other folders, where the variables above are not set.
function(vantor_dictionaries_beside target)
  add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_BINARY_DIR}/qtwebengine_dictionaries
              $<TARGET_FILE_DIR:${target}>/qtwebengine_dictionaries
      VERBATIM)
  add_dependencies(${target} vantor_spell_dictionaries)
endfunction()
