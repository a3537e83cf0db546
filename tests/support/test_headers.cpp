// Anchor of the test binaries' shared precompiled header: the header itself
// is produced by the build from the list in cmake/Defaults.cmake.
