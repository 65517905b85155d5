#!/usr/bin/env bash
# The tree's layers point one way and its single definitions stay single: nothing under
# src/platform includes a layer above it, only the host layer makes unnamed files, only the
# shape store's wrappers in src/geometry name the store, and no source spells a sector count or
# the sector range but the constants that define them.
set -uo pipefail
root=${1:?usage: layers_check.sh SOURCE_DIR}
cd "$root" || exit 1
failed=0
fail() {
  echo "$1"
  failed=1
}

upper='shape|shapefile|vrml|solid|ui|editor|preview|app|cli'
if hits=$(grep -rEn "#include \"($upper)/" src/platform); then
  fail "src/platform includes a layer above it:"$'\n'"$hits"
fi

if hits=$(grep -rEln 'O_TMPFILE|linkat' src tools | grep -v '^src/platform/host/'); then
  fail "unnamed files made outside src/platform/host:"$'\n'"$hits"
fi

if hits=$(grep -rln 'shapeStore' src/geometry | grep -v '^src/geometry/shape_store_geometry\.cpp$'); then
  fail "src/geometry names shapeStore outside its wrappers:"$'\n'"$hits"
fi

# A sector count next to a word about sectors, outside the lines that define the constants.
if hits=$(grep -rEn --include='*.cpp' --include='*.h' --include='*.js' --include='*.html' \
  '(sector|segment)[^"]*\b(3|18|1024)\b|\b(3|18|1024)\b[^"]*(sector|segment)' src |
  grep -vE 'constexpr int k(WorldSectors|MinMeshSegments|MaxMeshSegments) = ' |
  grep -vE 'Taylor series|1/18!'); then
  fail "a sector count spelt as a literal:"$'\n'"$hits"
fi

exit $failed
