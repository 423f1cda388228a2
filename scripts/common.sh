# Shared by the scripts: finding out what a machine lacks, installing it, and building.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(getconf _NPROCESSORS_ONLN)
sanitizer_flags="-O1 -g1 -D_GLIBCXX_ASSERTIONS"
sanitizer_flags+=" -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"

has_command() { command -v "$1" >/dev/null; }
has_header() { "${CXX:-c++}" -E -x c++ - <<<"#include <$1>" &>/dev/null; }

# Whether what a Debian package provides is there, however it was installed.
has() {
    case $1 in
        g++) has_command "${CXX:-c++}" ;;
        clang) has_command clang++ ;;
        llvm) has_command llvm-symbolizer ;;
        libgtest-dev) has_header gtest/gtest.h ;;
        libgmock-dev) has_header gmock/gmock.h ;;
        libgmp-dev) has_header gmpxx.h ;;
        libbenchmark-dev) has_header benchmark/benchmark.h ;;
        libclang-rt-dev) compgen -G "$(clang++ -print-runtime-dir 2>/dev/null)/libclang_rt.fuzzer*" >/dev/null ;;
        *) has_command "$1" ;;
    esac
}

# Installs those of the given Debian packages that are missing; on other systems, names them.
require() {
    local package missing=() sudo=()
    for package; do has "$package" || missing+=("$package"); done
    ((${#missing[@]} > 0)) || return 0

    ((EUID == 0)) || sudo=(sudo)
    if ! has_command apt-get || { ((EUID != 0)) && ! has_command sudo; }; then
        echo "Please install what Debian calls: ${missing[*]}" >&2
        return 1
    fi
    echo "Installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# usage: build_quietly FOLDER TARGET [CMAKE OPTION ...]
# Shows the build's output only if it fails.
build_quietly() {
    local log
    [[ -d $1 ]] || echo "Building in $1" >&2
    log=$(cmake -S "$root" -B "$1" "${@:3}" 2>&1 &&
        cmake --build "$1" --parallel "$jobs" --target "$2" 2>&1) && return
    echo "$log" >&2
    return 1
}

# usage: build_and_test FOLDER [CMAKE OPTION ...]
build_and_test() {
    cmake -S "$root" -B "$1" -DCUBREL_BUILD_TESTS=ON "${@:2}"
    cmake --build "$1" --parallel "$jobs"
    ctest --test-dir "$1" --parallel "$jobs" --output-on-failure --no-tests=error
}
