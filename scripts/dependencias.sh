#!/usr/bin/env bash
# Installs the Debian packages that building and testing Brivalon need, when some are missing.
# Sourced by run.sh, test.sh and bench.sh; quick when everything is present.

brivalon_paquetes=(
  cmake g++ ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6 Widgets with Charts, Multimedia and PrintSupport. CMake's Qt lookup also needs the
  # OpenGL, xkbcommon and Vulkan development files.
  qt6-base-dev qt6-charts-dev qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-l10n-tools qt6-translations-l10n qt6-qpa-plugins
  # The SVG icon engine draws the bundled icons.
  libqt6svg6
  libqt6opengl6-dev libxkbcommon-dev libvulkan-dev libgl-dev
  # The printed report needs a fixed-pitch font; its tests read back the words of the PDF they
  # print, with their positions.
  fonts-dejavu-core poppler-utils
  # pppd's headers, for the pppd plugin that records calls whose PPP login fails.
  ppp-dev
  # The start-at-login entry is checked with the desktop's own validator.
  desktop-file-utils
  # The windows are also tried under a real X server with a window manager and a notification
  # area, driven and photographed from outside.
  xvfb openbox trayer xdotool wmctrl x11-utils imagemagick
  # The NetworkManager backend's tests and benchmarks run NetworkManager's and ModemManager's
  # stand-ins on a bus of their own.
  dbus-daemon python3-dbusmock
  # The pricing benchmark counts instructions per priced call with callgrind.
  valgrind
)

brivalon_instalar_dependencias() {
  local falta=() p
  for p in "${brivalon_paquetes[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      falta+=("$p")
    fi
  done
  [ ${#falta[@]} -eq 0 ] && return 0
  echo "Instalando los paquetes que faltan: ${falta[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Faltan paquetes y no hay sudo: instálelos como root: apt-get install ${falta[*]}" >&2
      return 1
    fi
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${falta[@]}"
}

# Configures (once) and builds the tree in the given folder with the given build type.
brivalon_compilar() {
  local carpeta=$1 tipo=$2
  shift 2
  local generador=()
  command -v ninja >/dev/null 2>&1 && generador=(-G Ninja)
  if [ ! -f "$carpeta/CMakeCache.txt" ]; then
    cmake -S . -B "$carpeta" "${generador[@]}" -DCMAKE_BUILD_TYPE="$tipo" "$@" || return 1
  fi
  cmake --build "$carpeta" --parallel "$(nproc 2>/dev/null || echo 2)"
}
