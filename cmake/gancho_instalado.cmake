# Run at install time by the scripts that start the hook (pppd's ip-up.d and ip-down.d, and
# NetworkManager's dispatcher): where the hook program is installed. The prefix is only known
# then (/usr in the package, /usr/local by default); brivalon_libexec is the libexec folder the
# build was configured with.
if(IS_ABSOLUTE "${brivalon_libexec}")
  set(BRIVALON_GANCHO_INSTALADO "${brivalon_libexec}/brivalon/brivalon-ppp")
else()
  set(BRIVALON_GANCHO_INSTALADO "${CMAKE_INSTALL_PREFIX}/${brivalon_libexec}/brivalon/brivalon-ppp")
endif()
