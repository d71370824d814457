#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the tools need.
# Idempotent; prints nothing when everything is already there.
# --fuzz adds what `make fuzz` needs: clang with its libFuzzer and sanitizer runtimes.
# --bench adds what measuring the game in a window needs: a virtual X server and Mesa's OpenGL.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    libsdl2-dev libsdl2-ttf-dev libx11-dev fonts-dejavu-core
    libspng-dev libturbojpeg0-dev
    libpugixml-dev liblua5.1-0-dev
    libtheora-dev libogg-dev libvorbis-dev
    libopenal-dev libsndfile1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcairo2-dev librsvg2-dev python3
)

if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-14-dev llvm)
fi
if [ "${1:-}" = "--bench" ]; then
    packages+=(xvfb xauth libgl1-mesa-dri)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
