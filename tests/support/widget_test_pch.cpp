// Compiles nothing of its own: its target builds the precompiled header that the window
// tests reuse (tests/CMakeLists.txt).
