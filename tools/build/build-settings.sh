# The one configuration of a build folder of the system's compiler, sourced by ./check and by
# tools/build/build-game.sh (which ./run and the test of a clean build run): the same options and the same
# compiler-cache keys in both, so that every object a build folder of one needs is in the cache after a build of
# the other.
#
# Sets kavSettings (the options after `cmake -S SOURCES -B FOLDER`) and kavLauncher (the compiler cache, empty when
# ccache is not on the PATH; the sanitizer folder uses it too). With ccache, paths below the checkout are hashed
# relative to the build folder and the build folder itself is not hashed, so an object is found again from any
# build folder beside the sources of any clone or worktree (debug information names the sources relative to the
# checkout, see CMakeLists.txt). Needs kavRoot, the checkout's top folder.
kavLauncher=()
if command -v ccache >/dev/null 2>&1; then
    kavLauncher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$kavRoot" CCACHE_NOHASHDIR=1
fi
kavSettings=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_BENCH=ON "${kavLauncher[@]}")
