# Run by `cmake --install` (and so by the Debian package's build): the files that the system's
# own programs look for outside the install prefix. pppd runs the scripts of /etc/ppp/ip-up.d and
# /etc/ppp/ip-down.d, NetworkManager those of /etc/NetworkManager/dispatcher.d and its pre-down.d,
# and the hook writes into /var/spool/brivalon only.
#
# They go to the system's /etc and /var when the prefix is one of the system's (/usr, /usr/local)
# and under the prefix otherwise, so that an install into a scratch or staging folder writes
# nothing outside it. BRIVALON_ARCHIVOS_SISTEMA=ON or OFF, given when configuring, decides it
# instead of the prefix. DESTDIR goes before either, as for every installed file.
#
# The rule that includes this sets brivalon_fuente (the source tree), brivalon_instalar (a folder
# of the build tree for the files made here), brivalon_libexec (the libexec folder the build was
# configured with), brivalon_archivos_sistema (AUTO, ON or OFF) and brivalon_pppd_version (the
# version of pppd the plugin was built for; empty when it was not built).

# Where the hook program is: only known now (/usr in the package, /usr/local by default).
if(IS_ABSOLUTE "${brivalon_libexec}")
  set(BRIVALON_GANCHO_INSTALADO "${brivalon_libexec}/brivalon/brivalon-ppp")
else()
  set(BRIVALON_GANCHO_INSTALADO "${CMAKE_INSTALL_PREFIX}/${brivalon_libexec}/brivalon/brivalon-ppp")
endif()

string(REGEX REPLACE "(.)/+$" "\\1" brivalon_prefijo "${CMAKE_INSTALL_PREFIX}")
if(brivalon_archivos_sistema STREQUAL "AUTO")
  if(brivalon_prefijo STREQUAL "/usr" OR brivalon_prefijo STREQUAL "/usr/local")
    set(brivalon_raiz "")
  else()
    set(brivalon_raiz "${brivalon_prefijo}")
  endif()
elseif(brivalon_archivos_sistema)
  set(brivalon_raiz "")
else()
  set(brivalon_raiz "${brivalon_prefijo}")
endif()

# A script made from its template, installed with mode 0755 and recorded in install_manifest.txt
# like every other installed file.
function(brivalon_script plantilla carpeta nombre)
  set(hecho "${brivalon_instalar}${carpeta}/${nombre}")
  configure_file("${brivalon_fuente}/packaging/${plantilla}" "${hecho}" @ONLY)
  file(INSTALL "${hecho}" DESTINATION "${brivalon_raiz}${carpeta}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# pppd's scripts, one for each end of the link.
set(BRIVALON_FASE subida)
brivalon_script(gancho.sh.in /etc/ppp/ip-up.d brivalon)
set(BRIVALON_FASE bajada)
brivalon_script(gancho.sh.in /etc/ppp/ip-down.d brivalon)

# NetworkManager's dispatcher script, and in pre-down.d a script that hands it the event while
# the link's byte counters are still there (a script of its own, not a link: once the
# dispatcher script is deleted it does nothing).
set(BRIVALON_DESPACHADOR "${brivalon_raiz}/etc/NetworkManager/dispatcher.d/90-brivalon")
brivalon_script(despachador-nm.sh.in /etc/NetworkManager/dispatcher.d 90-brivalon)
brivalon_script(despachador-nm-antes.sh.in /etc/NetworkManager/dispatcher.d/pre-down.d 90-brivalon)

# The spool folder: root's, setgid, closed to others; the dial-up group gets it below.
file(MAKE_DIRECTORY "${brivalon_instalar}/spool/brivalon")
file(INSTALL "${brivalon_instalar}/spool/brivalon" DESTINATION "${brivalon_raiz}/var/spool"
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE
  SETGID)
# Straight onto this system, as root, the folder gets the dial-up group (the Debian package
# gives it that group itself).
if("$ENV{DESTDIR}" STREQUAL "" AND brivalon_raiz STREQUAL "")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    execute_process(COMMAND sh "${brivalon_fuente}/packaging/carpeta-spool.sh" RESULT_VARIABLE r)
    if(NOT r EQUAL 0)
      message(FATAL_ERROR "No se ha podido dar la carpeta /var/spool/brivalon al grupo dip.")
    endif()
  endif()
endif()

# pppd finds a plugin named without a folder only in its own folder, /usr/lib/pppd/VERSION: the
# line that loads the plugin of this install from a peer's file.
if(brivalon_pppd_version)
  if(brivalon_prefijo STREQUAL "/usr")
    set(linea "plugin brivalon.so")
  else()
    set(linea "plugin ${brivalon_prefijo}/lib/pppd/${brivalon_pppd_version}/brivalon.so")
  endif()
  file(WRITE "${brivalon_instalar}/linea-pppd.txt" "${linea}\n")
  message(STATUS "pppd: para anotar también las llamadas cuyo inicio de sesión falla, añada "
    "«${linea}» al archivo de cada proveedor que marque (/etc/ppp/peers/NOMBRE).")
endif()
