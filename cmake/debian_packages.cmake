# Which Debian packages hold the libraries the toolkit loads, and the version of the web
# engine's: Debian's trixie-backports ships Qt WebEngine 6.10 with the headers and CMake files
# of Qt 6.8, so only the installed package says which engine the module runs with.
#   VANTOR_ENGINE_PACKAGE          libqt6webenginecore6 (empty when dpkg doesn't know it)
#   VANTOR_ENGINE_MINOR_VERSION    6.10 (major.minor of that package's upstream version)

# The package (with its architecture) that installed `file`; empty when none did.
function(vantor_owning_package file out)
  execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
  string(REGEX MATCH "^[^ ,]+" owner "${owner}")
  string(REGEX REPLACE ":$" "" owner "${owner}")
  if(failed OR NOT owner)
    set(owner "")
  endif()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

set(VANTOR_ENGINE_PACKAGE "")
set(VANTOR_ENGINE_MINOR_VERSION "")
if(TARGET Qt6::WebEngineCore)
  get_target_property(engine_library Qt6::WebEngineCore LOCATION)
  vantor_owning_package("${engine_library}" engine_owner)
  if(engine_owner)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${engine_owner} OUTPUT_VARIABLE engine_version ERROR_QUIET)
    string(REGEX REPLACE "^([0-9]+:)?([0-9]+\\.[0-9]+).*" "\\2" engine_minor "${engine_version}")
    if(engine_minor MATCHES "^[0-9]+\\.[0-9]+$")
      string(REGEX REPLACE ":.*" "" VANTOR_ENGINE_PACKAGE "${engine_owner}")
      set(VANTOR_ENGINE_MINOR_VERSION "${engine_minor}")
    endif()
  endif()
endif()
