#!/usr/bin/env bash
# Installs everything the build, the tests and the screenshots need, from Debian's packages.
# Only what is missing is installed, so on a machine that has everything this needs neither root
# nor the package manager. Without root and without a working sudo it names the command to run and
# fails.
# BRAMOLI_DEPS_PACKAGES (space-separated) replaces the package list; the tests use it.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The designed studies: random engines and Sobol points, distribution quantiles, regressions.
  libboost-random-dev libboost-math-dev libeigen3-dev
  clang libclang-rt-dev clang-format fiu-utils strace
  fonts-liberation xvfb xauth imagemagick poppler-utils x11-utils xdotool
  desktop-file-utils
  # Help opens the manuals in the desktop's PDF viewer, which it finds with xdg-mime.
  xdg-utils mupdf
  slurmctld slurmd slurm-client munge parallel
)
if [ -n "${BRAMOLI_DEPS_PACKAGES:-}" ]; then
  read -r -a packages <<< "$BRAMOLI_DEPS_PACKAGES"
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  # sudo may ask for a password only when someone is there to type it.
  if command -v sudo > /dev/null && { sudo -n true 2> /dev/null || { [ -t 0 ] && sudo -v; }; }; then
    sudo=(sudo)
  else
    {
      echo "install-deps: missing packages: ${missing[*]}"
      echo "install-deps: installing them needs root (no working sudo here). As root, run:"
      echo "  apt-get update && ${install[*]}"
    } >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" "${install[@]}"
