#!/usr/bin/env bash
# Installs the Debian packages the build needs, then the browser test's npm packages (the
# versions in package-lock.json, into node_modules/, with the machine's Node.js and npm). As root
# it runs apt-get itself; otherwise it prints the line to run and fails, so a build never starts
# half-equipped.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev libharfbuzz-dev
  libvorbis-dev
  librsvg2-bin fonts-dejavu-core fonttools
  xvfb xdotool python3
  clang libclang-rt-14-dev clang-format clang-tidy
  emscripten node-acorn libstb-dev chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

install_npm_packages() {
  cd "$(dirname "$0")/.."
  if [ ! -f node_modules/playwright-core/package.json ] ||
     ! cmp -s package-lock.json node_modules/.package-lock.json.installed; then
    if ! command -v npm >/dev/null; then
      echo "The browser test needs Node.js and npm (20 or later) for its npm packages" >&2
      exit 1
    fi
    echo "Installing the browser test's npm packages (package-lock.json)"
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json node_modules/.package-lock.json.installed
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_npm_packages
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
  install_npm_packages
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
