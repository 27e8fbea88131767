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
  # The tests also run in the locale of a Spanish desktop, built with localedef where the
  # system has not generated it.
  locales
  # The pricing benchmark counts instructions per priced call with callgrind.
  valgrind
)

# apt's lock files; another apt, or the system's unattended upgrades, holds them while it works.
brivalon_cerrojos_apt=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
  /var/cache/apt/archives/lock)

# Whether some process holds one of apt's lock files (the kernel's list of file locks names each
# file by its device and inode); readable as any user.
brivalon_apt_ocupado() {
  local f clave
  for f in ${BRIVALON_CERROJOS_APT:-${brivalon_cerrojos_apt[@]}}; do
    [ -e "$f" ] || continue
    # shellcheck disable=SC2046
    clave=$(printf '%02x:%02x:%s' $(stat -c '%Hd %Ld %i' "$f")) || continue
    grep -q " $clave " /proc/locks 2>/dev/null && return 0
  done
  return 1
}

# Waits, saying so in Spanish, while another apt works; after BRIVALON_ESPERA_APT seconds (ten
# minutes unless set) it says what to do and fails.
brivalon_esperar_apt() {
  local limite=${BRIVALON_ESPERA_APT:-600} pausa=${BRIVALON_PAUSA_APT:-5} esperado=0
  brivalon_apt_ocupado || return 0
  echo "Otro programa está instalando o actualizando paquetes (apt, Synaptic o las" \
    "actualizaciones automáticas). Se espera a que termine..." >&2
  while brivalon_apt_ocupado; do
    if [ "$esperado" -ge "$limite" ]; then
      echo "Los paquetes siguen ocupados por otro programa tras $esperado segundos. Espere a que" \
        "termine (o ciérrelo) y vuelva a ejecutar la orden." >&2
      return 1
    fi
    sleep "$pausa"
    esperado=$((esperado + pausa))
  done
  echo "Ya está libre: se sigue con la instalación." >&2
}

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
  brivalon_esperar_apt || return 1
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
