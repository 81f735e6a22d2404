#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Marlwick 2 needs.
# Idempotent and quiet: prints nothing and touches nothing when all is present;
# runs `apt-get update` only when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++-12 cmake ninja-build pkg-config
  # the linker (tests link many large executables; cmake/BuildSpeed.cmake picks it up)
  mold
  # the compiler cache the file-by-file presets (debug, release) build through,
  # shared by every worktree of the checkout
  ccache
  # host layer: window, GL ES 2.0 context, input, llvmpipe for headless drawing
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  # images and compression
  libpng-dev zlib1g-dev libjpeg-dev libtiff-dev libwebp-dev
  # hashing (render batching materials)
  libxxhash-dev
  # XML (property lists, SAX parsing) and zip entries (file utilities)
  libtinyxml2-dev libminizip-dev
  # JSON (user defaults now, saves and server messages later)
  rapidjson-dev
  # system-font text: rendering, font lookup and free fonts standing in for the phone's
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2 fonts-freefont-ttf
  # Chinese and Korean glyphs (the language names), found by fontconfig's fallback
  fonts-wqy-zenhei
  # the kingdom map's generator draws with cairo (tools/make_kingdom_lands.py)
  python3-cairo
  # tests
  libgtest-dev libgmock-dev
  # the playthrough's reach report reads the functions its run executed with gcov,
  # which comes with gcc (build-essential, above)
  # the sprite benchmark (built with the tests, run by hand)
  libbenchmark-dev
  # the image fuzzer only (built with -DMARLWICK_FUZZ=ON): clang and its libFuzzer runtime
  clang-14 libclang-rt-14-dev
  # opening links in the player's browser
  xdg-utils
  # HTTP client: libcurl over OpenSSL, the CA bundle it verifies servers against;
  # the network tests' local TLS server uses OpenSSL directly
  libcurl4-openssl-dev libssl-dev ca-certificates
  # sound: OpenAL Soft plays effects and music, libsndfile decodes sound files
  libopenal-dev libsndfile1-dev
  # save containers: encrypted zip archives built and read in memory
  libarchive-dev
  # the terms kit's data stores: keyed archives in binary property lists
  libplist-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
