#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop back end need.
# Packages already installed are skipped; run as root or with sudo available.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  lld                               # a faster linker for every build
  clang libclang-rt-dev             # libFuzzer targets
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev                        # screenshots and the picture tools
  libsdl2-dev                       # real windows on a Linux desktop
  libfreetype-dev fonts-ipafont-gothic
  xvfb x11-utils                    # desktop tests without a display
  libxtst-dev xfonts-base           # synthetic input and message-box fonts in those tests
  sox                               # an outside decoder the sound tests compare with
  xscreensaver                      # the savers as hacks of the real screen-saver daemon, tested
  util-linux coreutils              # setpriv and timeout in the fault tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
