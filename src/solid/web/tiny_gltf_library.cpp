// tinygltf's implementation for the browser build, where no shared library of it exists; the
// desktop build links Debian's. Its file writers are compiled but never called: <fstream> is
// included here since tinygltf leaves it out without its file access.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
