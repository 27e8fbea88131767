#!/bin/sh
# The Debian package, built as a user would build it (dpkg-buildpackage on a clean copy of the
# source), then lintian, the archive's files, owners, modes and conffiles, the hardening of the
# programs and their symbols in the -dbgsym package, the manual pages and the metainfo, and, as
# root, the life of the package in a scratch root: install, hooks deleted and kept deleted over a
# reinstall, purge leaving nothing behind.
#
#   prueba_paquete.sh SOURCE WORK
#
# Ends with 77 (skipped) when the Debian tools or the build dependencies are missing, or when
# BRIVALON_SIN_PAQUETE=1 asks to leave the package out. DEB_BUILD_OPTIONS=parallel=N is taken
# from BRIVALON_TRABAJOS, else the number of processors.
set -eu
# The tools' reports (readelf, lintian, dpkg-deb) are read by their English words, whatever the
# user's locale.
LC_ALL=C.UTF-8
export LC_ALL

fuente=$(cd "$1" && pwd)
trabajo=$2
omitir=77

omite() {
    echo "Se omite la prueba del paquete Debian: $*"
    exit $omitir
}
falla() {
    echo "FALLO: $*" >&2
    fallos=$((fallos + 1))
}
fallos=0

[ "${BRIVALON_SIN_PAQUETE:-0}" = 1 ] && omite "BRIVALON_SIN_PAQUETE=1."
faltan=
for orden in dpkg-buildpackage dh lintian dpkg-deb readelf; do
    command -v "$orden" >/dev/null 2>&1 || faltan="$faltan $orden"
done
[ "$(id -u)" -eq 0 ] || command -v fakeroot >/dev/null 2>&1 || faltan="$faltan fakeroot"
[ -z "$faltan" ] ||
    omite "faltan$faltan (sudo apt-get install build-essential debhelper devscripts lintian)."
if ! (cd "$fuente" && dpkg-checkbuilddeps >/dev/null 2>&1); then
    omite "faltan dependencias de compilación de debian/control (sudo apt-get build-dep ./)."
fi

# ---- Build from a clean copy: nothing of any build folder or of an earlier package build. ----
rm -rf "$trabajo"
mkdir -p "$trabajo/brivalon"
(cd "$fuente" && tar -cf - --exclude='./build*' --exclude='./.git' --exclude='./obj-*' \
    --exclude='./debian/brivalon' --exclude='./debian/brivalon-dbgsym' \
    --exclude='./debian/.debhelper' --exclude='./debian/files' --exclude='./debian/*.substvars' \
    --exclude='./debian/debhelper-build-stamp' .) | tar -xf - -C "$trabajo/brivalon"
trabajos=${BRIVALON_TRABAJOS:-$(nproc 2>/dev/null || echo 2)}
if ! (cd "$trabajo/brivalon" &&
    DEB_BUILD_OPTIONS="parallel=$trabajos" dpkg-buildpackage -us -uc -b) >"$trabajo/construccion.log" 2>&1; then
    tail -n 40 "$trabajo/construccion.log"
    echo "FALLO: dpkg-buildpackage (todo en $trabajo/construccion.log)" >&2
    exit 1
fi
deb=$(ls "$trabajo"/brivalon_*.deb)
dbgsym=$(ls "$trabajo"/brivalon-dbgsym_*.deb 2>/dev/null || true)
if [ -z "$dbgsym" ]; then falla "no hay paquete -dbgsym"; fi

# ---- lintian: no error, no warning; the one override (the spool folder) still needed. ----
lintian --show-overrides "$trabajo"/brivalon_*.changes >"$trabajo/lintian.txt" 2>&1 || true
cat "$trabajo/lintian.txt"
if grep -E '^[EW]: ' "$trabajo/lintian.txt" >/dev/null; then falla "lintian da errores o avisos"; fi
if ! grep -q '^O: brivalon: non-standard-dir-perm 2770 != 0755 \[var/spool/brivalon/\]' \
    "$trabajo/lintian.txt"; then
    falla "la excepción de lintian para la carpeta spool no se usa"
fi

# ---- The archive: every promised file with its owner and mode. ----
dpkg-deb -c "$deb" | awk '{ sub(/ -> .*/, ""); print $1, $2, $NF }' >"$trabajo/contenido.txt"
while read -r modo duenos ruta; do
    if ! grep -qxF -e "$modo $duenos $ruta" "$trabajo/contenido.txt"; then
        falla "falta $ruta como $modo $duenos ($(grep -F " $ruta" "$trabajo/contenido.txt" || echo ausente))"
    fi
done <<'EOF'
-rwxr-xr-x root/root ./usr/bin/brivalon
-rwxr-xr-x root/root ./usr/bin/brivalon-cli
-rwxr-xr-x root/root ./usr/bin/quorvel
-rwxr-xr-x root/root ./usr/libexec/brivalon/brivalon-ppp
-rw-r--r-- root/root ./usr/lib/pppd/2.4.9/brivalon.so
-rwxr-xr-x root/root ./etc/ppp/ip-up.d/brivalon
-rwxr-xr-x root/root ./etc/ppp/ip-down.d/brivalon
-rwxr-xr-x root/root ./etc/NetworkManager/dispatcher.d/90-brivalon
lrwxrwxrwx root/root ./etc/NetworkManager/dispatcher.d/pre-down.d/90-brivalon
drwxrws--- root/dip ./var/spool/brivalon/
-rw-r--r-- root/root ./usr/share/applications/brivalon.desktop
-rw-r--r-- root/root ./usr/share/metainfo/example.brivalon.Brivalon.metainfo.xml
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/brivalon.svg
-rw-r--r-- root/root ./usr/share/brivalon/help/Main.htm
-rw-r--r-- root/root ./usr/share/doc/brivalon/copyright
-rw-r--r-- root/root ./usr/share/doc/brivalon/changelog.gz
-rw-r--r-- root/root ./usr/share/man/es/man1/brivalon.1.gz
-rw-r--r-- root/root ./usr/share/man/es/man1/brivalon-cli.1.gz
-rw-r--r-- root/root ./usr/share/man/es/man1/quorvel.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/brivalon.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/brivalon-cli.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/quorvel.1.gz
EOF
# Nothing else is set-id, writable by others or owned by anyone but root.
awk '$1 ~ /^-.*[sS]|^.......w/ || $2 !~ /^root\// { print }' "$trabajo/contenido.txt" |
    grep -vxF -e 'drwxrws--- root/dip ./var/spool/brivalon/' >"$trabajo/raros.txt" || true
if [ -s "$trabajo/raros.txt" ]; then falla "permisos o dueños de más: $(cat "$trabajo/raros.txt")"; fi

mkdir -p "$trabajo/control"
dpkg-deb -e "$deb" "$trabajo/control"
printf '/etc/NetworkManager/dispatcher.d/90-brivalon\n/etc/ppp/ip-down.d/brivalon\n/etc/ppp/ip-up.d/brivalon\n' \
    >"$trabajo/conffiles.esperados"
if ! sort "$trabajo/control/conffiles" | cmp -s - "$trabajo/conffiles.esperados"; then
    falla "conffiles: $(cat "$trabajo/control/conffiles")"
fi
# The plugins Qt loads at run time (the window system's, the SVG icons') are named by no library
# dependency, so the package must name them itself.
for p in qt6-qpa-plugins libqt6svg6 libqt6multimedia6; do
    if ! dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -q "^ *$p\( \|$\)"; then
        falla "Depends no nombra $p: $(dpkg-deb -f "$deb" Depends)"
    fi
done
instalado=$(dpkg-deb -f "$deb" Installed-Size)
tamano=$(wc -c <"$deb")
echo "Paquete: $tamano bytes; instalado: $instalado KiB"
if [ "$instalado" -gt 5120 ]; then falla "instalado ocupa $instalado KiB, más de 5 MiB"; fi

# ---- The programs: PIE, full RELRO with immediate binding, no symbols; the symbols of each are
# in the -dbgsym package under its build id. ----
dpkg-deb -x "$deb" "$trabajo/arbol"
mkdir -p "$trabajo/simbolos"
if [ -n "$dbgsym" ]; then dpkg-deb -x "$dbgsym" "$trabajo/simbolos"; fi
for p in usr/bin/brivalon usr/bin/brivalon-cli usr/bin/quorvel usr/libexec/brivalon/brivalon-ppp; do
    f=$trabajo/arbol/$p
    if ! readelf -h "$f" | grep -q 'Type: *DYN'; then falla "$p no es PIE"; fi
    if ! readelf -lW "$f" | grep -q GNU_RELRO; then falla "$p sin RELRO"; fi
    if ! readelf -dW "$f" | grep -Eq 'BIND_NOW|FLAGS.*NOW'; then
        falla "$p sin enlace inmediato (bindnow)"
    fi
    if readelf -SW "$f" | grep -Eq ' \.(symtab|debug_info) '; then falla "$p conserva símbolos"; fi
    id=$(readelf -nW "$f" | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
    d=$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug
    if [ -z "$id" ] || [ ! -f "$trabajo/simbolos/usr/lib/debug/.build-id/$d" ]; then
        falla "los símbolos de $p (build id '$id') no están en el paquete -dbgsym"
    fi
done

# The hooks start the program where the package puts it.
for fase in up down; do
    if ! grep -q '^exec "/usr/libexec/brivalon/brivalon-ppp"' \
        "$trabajo/arbol/etc/ppp/ip-$fase.d/brivalon"; then
        falla "ip-$fase.d/brivalon no arranca /usr/libexec/brivalon/brivalon-ppp"
    fi
done
if ! grep -q '^gancho="/usr/libexec/brivalon/brivalon-ppp"$' \
    "$trabajo/arbol/etc/NetworkManager/dispatcher.d/90-brivalon"; then
    falla "dispatcher.d/90-brivalon no arranca /usr/libexec/brivalon/brivalon-ppp"
fi
if [ "$(readlink "$trabajo/arbol/etc/NetworkManager/dispatcher.d/pre-down.d/90-brivalon")" != \
    ../90-brivalon ]; then
    falla "pre-down.d/90-brivalon no enlaza con el script de dispatcher.d"
fi

# The manual page of brivalon-cli names every command the README shows.
zcat "$trabajo/arbol/usr/share/man/man1/brivalon-cli.1.gz" |
    sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' >"$trabajo/manual.txt"
sed -n 's/^ *brivalon-cli \([a-z-]\{1,\}\)\( \(--[a-z]\{1,\}\|[a-z]\{1,\}\)\)\{0,1\}.*/\1\2/p' \
    "$fuente/README.md" |
    sort -u >"$trabajo/ordenes.txt"
if [ "$(wc -l <"$trabajo/ordenes.txt")" -lt 8 ]; then falla "no se leen las órdenes del README"; fi
while read -r orden; do
    if ! grep -qF "brivalon-cli $orden" "$trabajo/manual.txt"; then
        falla "man brivalon-cli no muestra «brivalon-cli $orden»"
    fi
done <"$trabajo/ordenes.txt"
if command -v man >/dev/null 2>&1; then
    for m in "$trabajo"/arbol/usr/share/man/man1/*.1.gz; do
        if LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$m" 2>&1 >/dev/null |
            grep .; then
            falla "avisos de groff en $(basename "$m")"
        fi
    done
fi
if command -v appstreamcli >/dev/null 2>&1; then
    if ! appstreamcli validate --no-net \
        "$trabajo/arbol/usr/share/metainfo/example.brivalon.Brivalon.metainfo.xml"; then
        falla "appstreamcli no valida el archivo metainfo"
    fi
else
    echo "Sin appstreamcli (paquete appstream): no se valida el archivo metainfo."
fi

# ---- In a scratch root, as root: dpkg --root runs the maintainer scripts chrooted into it, so
# that they reach nothing of this machine (its /var/spool, its /etc/ppp); the root holds only a
# shell and rm for them. ----
if [ "$(id -u)" -ne 0 ]; then
    echo "Sin root: no se instala el paquete en una raíz de prueba."
else
    raiz=$trabajo/raiz
    mkdir -p "$raiz/var/lib/dpkg/info" "$raiz/var/lib/dpkg/updates" "$raiz/var/lib/dpkg/triggers"
    : >"$raiz/var/lib/dpkg/status"
    : >"$raiz/var/lib/dpkg/available"
    for programa in /bin/sh /bin/rm; do
        for f in "$programa" $(ldd "$(readlink -f "$programa")" | grep -o '/[^ ]*'); do
            mkdir -p "$raiz$(dirname "$f")"
            cp -L "$f" "$raiz$f"
        done
    done
    listar() { (cd "$raiz" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
    listar >"$trabajo/antes.txt"
    # The dependencies are not in the scratch root, nor the programs dpkg looks for in PATH:
    # dpkg says so and goes on.
    d() {
        dpkg --root="$raiz" --log=/dev/null --force-depends --force-bad-path "$@" \
            >"$trabajo/dpkg.log" 2>&1 || falla "dpkg $*: $(cat "$trabajo/dpkg.log")"
    }
    d -i "$deb"
    spool=$(stat -c "%U:%G %a" "$raiz/var/spool/brivalon" 2>&1 || true)
    if [ "$spool" != "root:dip 2770" ]; then falla "carpeta spool instalada: $spool"; fi
    # What the hook and the meters leave there.
    : >"$raiz/var/spool/brivalon/enlace-20261218210000-ppp0-4321.log"
    : >"$raiz/var/spool/brivalon/modemlog.txt"
    : >"$raiz/var/spool/brivalon/sin-registro"
    rm -f "$raiz/etc/ppp/ip-up.d/brivalon" "$raiz/etc/ppp/ip-down.d/brivalon"
    d -i "$deb"
    for f in /etc/ppp/ip-up.d/brivalon /etc/ppp/ip-down.d/brivalon; do
        if [ -e "$raiz$f" ]; then falla "$f ha vuelto con la reinstalación"; fi
    done
    if [ ! -x "$raiz/usr/bin/brivalon" ]; then falla "la reinstalación no deja brivalon"; fi
    d --purge brivalon
    # After the purge the scratch root is as it was before the install.
    listar >"$trabajo/despues.txt"
    if ! diff "$trabajo/antes.txt" "$trabajo/despues.txt" >"$trabajo/restos.txt"; then
        falla "la purga deja restos: $(cat "$trabajo/restos.txt")"
    fi
    if dpkg --root="$raiz" -s brivalon >/dev/null 2>&1; then
        falla "brivalon sigue en la base de dpkg"
    fi
fi

if [ "$fallos" -ne 0 ]; then
    echo "$fallos fallos; los archivos de la prueba están en $trabajo" >&2
    exit 1
fi
rm -rf "$trabajo"
echo "Paquete Debian correcto."
