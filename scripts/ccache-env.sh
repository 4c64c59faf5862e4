# The compiler's cache for the test command's builds, outside the clone beside the other cache entries: a build of
# code that changed in a few files compiles those few again, whichever clone and build folder it runs in. Sourced,
# not run; does nothing where ccache is not installed. Each Debian has its own (another compiler), and CMake takes
# the launcher from the environment for every build folder it makes (the package's and the Windows build's too).
source "$(dirname "${BASH_SOURCE[0]}")/cache-lib.sh"
if command -v ccache >/dev/null; then
    export CCACHE_DIR="$kettwerk_cache/ccache-debian$(. /etc/os-release && echo "$VERSION_ID")"
    # Paths inside the clone are hashed relative to it, and the build folder's own name is not hashed: the same
    # file compiled in another clone or folder is the same compilation (the debug information names the folder
    # of the first).
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=4G
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
