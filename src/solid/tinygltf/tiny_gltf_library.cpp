// tinygltf's implementation, compiled from Debian's header-only sources in our own build: the
// glb writer's JSON is then inlined and optimised with it, which takes a tenth off a small
// file's time against the shared library. Its file writers are compiled but never called:
// <fstream> is included here since tinygltf leaves it out without its file access.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
