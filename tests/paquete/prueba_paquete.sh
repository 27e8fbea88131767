#!/bin/sh
# The Debian package, built as a user would build it (dpkg-buildpackage on a clean copy of the
# source, source and binary), then lintian, pppd's relation, a second build in another folder
# giving the same bytes, the archive's files, owners, modes and conffiles, the hardening of the
# programs and their symbols in the -dbgsym package, every program's --version, the manual pages,
# the licence and the metainfo, an install from the build folder under a scratch prefix, and, as
# root, the life of the package in a scratch root: install, hooks deleted and kept deleted over a
# reinstall, the pppd versions it breaks, removal naming the peer files that still load its
# plugin, purge leaving nothing behind.
#
#   prueba_paquete.sh SOURCE WORK
#
# Ends with 77 (skipped) when the Debian tools or the build dependencies are missing, or when
# BRIVALON_SIN_PAQUETE=1 asks to leave the package out. DEB_BUILD_OPTIONS=parallel=N is taken
# from BRIVALON_TRABAJOS, else the number of processors.
set -eu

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
copia() {
    mkdir -p "$1"
    (cd "$fuente" && tar -cf - --exclude='./build*' --exclude='./.git' --exclude='./obj-*' \
        --exclude='./debian/brivalon' --exclude='./debian/brivalon-dbgsym' \
        --exclude='./debian/.debhelper' --exclude='./debian/files' --exclude='./debian/*.substvars' \
        --exclude='./debian/debhelper-build-stamp' .) | tar -xf - -C "$1"
}
trabajos=${BRIVALON_TRABAJOS:-$(nproc 2>/dev/null || echo 2)}
construir() {
    if ! (cd "$1" && DEB_BUILD_OPTIONS="parallel=$trabajos" dpkg-buildpackage -us -uc $2) \
        >"$1.log" 2>&1; then
        tail -n 40 "$1.log"
        echo "FALLO: dpkg-buildpackage (todo en $1.log)" >&2
        exit 1
    fi
}
copia "$trabajo/brivalon"
construir "$trabajo/brivalon" ""
deb=$(ls "$trabajo"/brivalon_*.deb)
dbgsym=$(ls "$trabajo"/brivalon-dbgsym_*.deb 2>/dev/null || true)
if [ -z "$dbgsym" ]; then falla "no hay paquete -dbgsym"; fi
if [ -z "$(ls "$trabajo"/brivalon_*.dsc 2>/dev/null)" ]; then falla "no hay paquete fuente"; fi
version=$(cd "$trabajo/brivalon" && dpkg-parsechangelog -S Version)

# ---- The same source in another folder, at another depth, its files as new as a fresh
# checkout's: the same bytes in both packages. ----
copia "$trabajo/otra/carpeta/brivalon"
find "$trabajo/otra/carpeta/brivalon" -exec touch {} +
construir "$trabajo/otra/carpeta/brivalon" -b
for p in "$deb" "$dbgsym"; do
    if [ -n "$p" ] && ! cmp "$p" "$trabajo/otra/carpeta/$(basename "$p")"; then
        falla "$(basename "$p") cambia con la carpeta en que se construye"
    fi
done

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
-rwxr-xr-x root/root ./etc/NetworkManager/dispatcher.d/pre-down.d/90-brivalon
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
printf '%s\n' /etc/NetworkManager/dispatcher.d/90-brivalon \
    /etc/NetworkManager/dispatcher.d/pre-down.d/90-brivalon /etc/ppp/ip-down.d/brivalon \
    /etc/ppp/ip-up.d/brivalon \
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
# pppd's plugin is tied to the pppd it was built for: the relation dh_ppp gives, the folder of
# that pppd, and the version pppd checks at load time.
if [ -r /usr/share/ppp-dev/substvars ]; then
    rompe=$(sed -n 's/^ppp:Breaks=//p' /usr/share/ppp-dev/substvars | tr ',' '\n' | sed 's/^ *//' | sort)
    carpeta_pppd=$(sed -n 's/^ppp:PluginDir=//p' /usr/share/ppp-dev/substvars)
    if [ "$(dpkg-deb -f "$deb" Breaks | tr ',' '\n' | sed 's/^ *//' | sort)" != "$rompe" ]; then
        falla "Breaks no es la relación de dh_ppp ($rompe): $(dpkg-deb -f "$deb" Breaks)"
    fi
    if ! grep -qF -e " .$carpeta_pppd/brivalon.so" "$trabajo/contenido.txt"; then
        falla "el complemento no está en la carpeta de pppd $carpeta_pppd"
    fi
else
    falla "falta /usr/share/ppp-dev/substvars (ppp-dev)"
fi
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

complemento=$(find "$trabajo/arbol/usr/lib/pppd" -name brivalon.so | head -n 1)
pppd_version=$(basename "$(dirname "$complemento")")
if ! readelf -W --dyn-syms "$complemento" | grep -q ' plugin_init$'; then
    falla "el complemento no tiene plugin_init"
fi
# pppd_version holds the text of pppd's version, which pppd compares with its own.
if ! strings -a "$complemento" | grep -qx "$pppd_version" ||
    ! readelf -W --dyn-syms "$complemento" | grep -q ' pppd_version$'; then
    falla "el complemento no dice que es de pppd $pppd_version"
fi

# Every program says the package's version, and answers --help; none of them holds the folder
# it was built in.
for p in usr/bin/brivalon usr/bin/brivalon-cli usr/bin/quorvel usr/libexec/brivalon/brivalon-ppp; do
    nombre=$(basename "$p")
    dicho=$("$trabajo/arbol/$p" --version 2>&1) || falla "$nombre --version termina con $?"
    if [ "$dicho" != "$nombre $version" ]; then
        falla "$nombre --version dice «$dicho», no «$nombre $version»"
    fi
    for o in --help -h; do
        if ! "$trabajo/arbol/$p" $o 2>/dev/null | grep -q '^Uso'; then
            falla "$nombre $o no muestra el modo de uso"
        fi
    done
done
if grep -r -a -l -F -e "$trabajo" "$trabajo/arbol" "$trabajo/simbolos" >"$trabajo/con_carpeta.txt"; then
    falla "archivos con la carpeta de la construcción: $(cat "$trabajo/con_carpeta.txt")"
fi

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
if ! grep -q '^despachador="/etc/NetworkManager/dispatcher.d/90-brivalon"$' \
    "$trabajo/arbol/etc/NetworkManager/dispatcher.d/pre-down.d/90-brivalon"; then
    falla "pre-down.d/90-brivalon no pasa el aviso al script de dispatcher.d"
fi

# One licence everywhere: COPYING at the top of the source, debian/copyright, the metainfo.
if ! cmp -s "$fuente/COPYING" /usr/share/common-licenses/GPL-3; then
    falla "COPYING no es el texto de la GPL 3"
fi
if ! grep -q '^License: GPL-3+$' "$fuente/debian/copyright" ||
    ! grep -q '<project_license>GPL-3.0-or-later</project_license>' \
        "$fuente/packaging/brivalon.metainfo.xml"; then
    falla "debian/copyright o el metainfo no dan la licencia GPL-3+"
fi
if ! grep -qF 'apt-get install --reinstall -o Dpkg::Options::=--force-confmiss brivalon' \
    "$fuente/README.md"; then
    falla "el README no dice cómo recuperar los scripts borrados"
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
# Each page's date can be read as one, and its synopsis fits in 80 columns.
for m in "$trabajo"/arbol/usr/share/man/man1/*.1.gz; do
    fecha=$(zcat "$m" | sed -n 's/^\.TH [^ ]* [0-9] "\([^"]*\)".*/\1/p')
    if ! date -d "$fecha" >/dev/null 2>&1; then falla "$(basename "$m"): fecha «$fecha» ilegible"; fi
    if command -v man >/dev/null 2>&1; then
        LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$m" 2>/dev/null |
            sed -n '/^SINOPSIS/,/^[^ ]/{/^ /p}' >"$trabajo/sinopsis.txt"
        if [ ! -s "$trabajo/sinopsis.txt" ]; then falla "$(basename "$m") sin SINOPSIS"; fi
        while IFS= read -r linea; do
            if [ "$(printf '%s' "$linea" | wc -m)" -gt 80 ]; then
                falla "$(basename "$m"): SINOPSIS de más de 80 columnas: $linea"
            fi
        done <"$trabajo/sinopsis.txt"
    fi
done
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

# ---- cmake --install from the package's build folder. Under a prefix outside the system,
# everything goes under the prefix; under /usr/local (here with DESTDIR) the scripts go to /etc,
# and the plugin's line for a peer's file names it whole. ----
construccion=$(ls -d "$trabajo"/brivalon/obj-* | head -n 1)
prefijo=$trabajo/prefijo
if ! cmake --install "$construccion" --prefix "$prefijo" >"$trabajo/instalar.log" 2>&1; then
    falla "cmake --install --prefix $prefijo: $(tail -n 5 "$trabajo/instalar.log")"
fi
if grep -v "^$prefijo/" "$construccion/install_manifest.txt" >"$trabajo/fuera.txt"; then
    falla "cmake --install escribe fuera de $prefijo: $(cat "$trabajo/fuera.txt")"
fi
for f in etc/ppp/ip-up.d/brivalon etc/ppp/ip-down.d/brivalon \
    etc/NetworkManager/dispatcher.d/90-brivalon \
    etc/NetworkManager/dispatcher.d/pre-down.d/90-brivalon var/spool/brivalon \
    share/brivalon/help/Main.htm "lib/pppd/$pppd_version/brivalon.so"; do
    if [ ! -e "$prefijo/$f" ]; then falla "cmake --install --prefix no deja $f bajo el prefijo"; fi
done
if ! grep -qF "exec \"$prefijo/libexec/brivalon/brivalon-ppp\"" "$prefijo/etc/ppp/ip-up.d/brivalon"; then
    falla "ip-up.d/brivalon bajo el prefijo no arranca el programa del prefijo"
fi
if ! grep -qF "«plugin $prefijo/lib/pppd/$pppd_version/brivalon.so»" "$trabajo/instalar.log"; then
    falla "cmake --install no da la línea del complemento: $(cat "$trabajo/instalar.log")"
fi
destino=$trabajo/destino
if ! DESTDIR=$destino cmake --install "$construccion" --prefix /usr/local \
    >"$trabajo/instalar-local.log" 2>&1; then
    falla "cmake --install --prefix /usr/local: $(tail -n 5 "$trabajo/instalar-local.log")"
fi
if ! grep -qF 'exec "/usr/local/libexec/brivalon/brivalon-ppp"' "$destino/etc/ppp/ip-up.d/brivalon" ||
    [ ! -d "$destino/var/spool/brivalon" ] ||
    [ ! -f "$destino/usr/local/lib/pppd/$pppd_version/brivalon.so" ]; then
    falla "cmake --install --prefix /usr/local no pone los scripts en /etc ni el complemento en lib/pppd"
fi
linea_local="plugin /usr/local/lib/pppd/$pppd_version/brivalon.so"
if ! grep -qF "«$linea_local»" "$trabajo/instalar-local.log" ||
    ! grep -qF "\`$linea_local\`" "$fuente/README.md"; then
    falla "la línea del complemento de /usr/local no es «$linea_local» en cmake --install y el README"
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

    # The pppd it was built for may be installed beside it; another version may not.
    ppp_falso() {
        mkdir -p "$trabajo/ppp-$1/DEBIAN"
        printf 'Package: ppp\nVersion: %s\nArchitecture: all\nMaintainer: x <x@x.invalid>\nDescription: x\n' \
            "$1" >"$trabajo/ppp-$1/DEBIAN/control"
        dpkg-deb -b "$trabajo/ppp-$1" "$trabajo/ppp-$1.deb" >/dev/null
    }
    ppp_falso "$(dpkg-query -W -f '${Version}' ppp-dev 2>/dev/null || echo 2.4.9-1+1.1)"
    ppp_falso 2.4.9-2
    ppp_falso 2.5.0-1
    d -i "$trabajo"/ppp-2.4.9-1*.deb
    for v in 2.4.9-2 2.5.0-1; do
        if dpkg --root="$raiz" --log=/dev/null --force-depends --force-bad-path -i \
            "$trabajo/ppp-$v.deb" >"$trabajo/dpkg.log" 2>&1; then
            falla "dpkg deja instalar ppp $v junto al complemento de pppd $pppd_version"
        fi
    done
    d --purge ppp

    # Removed, it names the peer files that still load its plugin (and changes none of them);
    # its scripts stay, as configuration files, and do nothing without the hook program.
    mkdir -p "$raiz/etc/ppp/peers"
    printf 'noauth\nplugin brivalon.so\n' >"$raiz/etc/ppp/peers/proveedor"
    printf 'noauth\n' >"$raiz/etc/ppp/peers/otro"
    printf '# plugin brivalon.so\n' >"$raiz/etc/ppp/options"
    cp "$raiz/etc/ppp/peers/proveedor" "$trabajo/proveedor.antes"
    d -r brivalon
    if ! grep -q '^  /etc/ppp/peers/proveedor$' "$trabajo/dpkg.log" ||
        grep -q 'peers/otro\|/etc/ppp/options' "$trabajo/dpkg.log"; then
        falla "la desinstalación no nombra solo el archivo que carga el complemento: $(cat "$trabajo/dpkg.log")"
    fi
    if ! cmp -s "$raiz/etc/ppp/peers/proveedor" "$trabajo/proveedor.antes"; then
        falla "la desinstalación cambia el archivo del proveedor"
    fi
    rm -r "$raiz/etc/ppp/peers" "$raiz/etc/ppp/options"
    nm=/etc/NetworkManager/dispatcher.d
    for orden in "$nm/90-brivalon ppp0 up" "$nm/pre-down.d/90-brivalon ppp0 pre-down"; do
        # shellcheck disable=SC2086
        if ! chroot "$raiz" /bin/sh $orden; then falla "tras desinstalar, $orden falla"; fi
    done
    # The dispatcher script deleted: its pre-down.d entry does nothing, and nothing dangles.
    rm "$raiz$nm/90-brivalon"
    if ! chroot "$raiz" /bin/sh "$nm/pre-down.d/90-brivalon" ppp0 pre-down; then
        falla "pre-down.d/90-brivalon falla sin el script de dispatcher.d"
    fi
    if [ -n "$(find "$raiz" -type l ! -exec test -e {} \; -print)" ]; then
        falla "enlaces rotos: $(find "$raiz" -type l ! -exec test -e {} \; -print)"
    fi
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
