// Compiles nothing of its own: its targets build the precompiled headers that the tests
// reuse (tests/CMakeLists.txt).
