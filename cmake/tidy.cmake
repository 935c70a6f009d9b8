# `cmake --build <tree> --target tidy`: clang-tidy (.clang-tidy's checks) over this tree's
# compile commands of src/, with a count of findings per check at the end.
add_custom_target(tidy
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tidy.sh ${CMAKE_BINARY_DIR}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    USES_TERMINAL VERBATIM)
