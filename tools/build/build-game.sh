#!/usr/bin/env bash
# Builds the game and every file it loads (the staged data, textures, fonts, meshes, effects, sounds) into a build
# folder, "build" beside this checkout's sources unless one is given. These are the commands ./run builds with,
# and the test that starts a clean build of the game runs this script too, so the two cannot drift apart.
# A folder is configured only once (the build configures itself again when a CMakeLists.txt changes); a build
# with nothing to do says nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}

settings=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if command -v ccache >/dev/null; then
    settings+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Objects are found again from any build folder beside the sources (paths below the checkout are hashed
    # relative to the build folder, the build folder itself is not).
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" "${settings[@]}" >/dev/null
fi
# The glob check that opens every build and "no work to do" are the only lines of a build with nothing to do.
cmake --build "$build" --target kavorim |
    { grep --line-buffered -v -e '^ninja: no work to do\.$' -e 'Re-checking globbed directories' || true; }
