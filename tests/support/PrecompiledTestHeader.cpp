// The program that makes the precompiled GoogleTest header the test programs
// load (see cmake/VlxTargets.cmake); it holds no tests of its own.
