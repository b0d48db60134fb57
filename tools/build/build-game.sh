#!/usr/bin/env bash
# Builds the game and every file it loads (the staged data, textures, fonts, meshes, effects, sounds) into a build
# folder, "build" beside this checkout's sources unless one is given. These are the commands ./run builds with,
# and the test that starts a clean build of the game runs this script too, so the two cannot drift apart.
# A folder is configured only once (the build configures itself again when a CMakeLists.txt changes); a build
# with nothing to do says nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}

# The options and compiler-cache keys of ./check's build folder: the objects of its build serve this one.
kavRoot=$root
source "$root/tools/build/build-settings.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" "${kavSettings[@]}" >/dev/null
fi
# The glob check that opens every build and "no work to do" are the only lines of a build with nothing to do.
cmake --build "$build" --target kavorim |
    { grep --line-buffered -v -e '^ninja: no work to do\.$' -e 'Re-checking globbed directories' || true; }
