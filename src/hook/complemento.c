/*
 * brivalon.so: a pppd plugin that records a call from the moment the line answered, also when
 * the PPP login then fails (the phone line was answered, so the call is billed, but pppd never
 * runs ip-up or ip-down for it).
 *
 * It runs the hook program (`brivalon-ppp subida` / `bajada`) with pppd's own script
 * environment: when the link enters the establish phase (the connect script has ended, LCP
 * begins) and when it is disconnected. The hook writes one file per link-up, so the ip-up and
 * ip-down scripts, which run the same program for a login that succeeds, add nothing to it:
 * the call is stamped when the line answered and closed once.
 *
 * Loaded by pppd with the option "plugin brivalon.so" (in /etc/ppp/options or a peer's file).
 */
#define _GNU_SOURCE

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <pppd/patchlevel.h>
#include <pppd/pppd.h>

char pppd_version[] = VERSION;

/* The hook program: an absolute path, or one relative to the folder this plugin was loaded
   from (the install prefix is known at install time, not when this is built). */
static char gancho[PATH_MAX];
static int abierto = 0;

static void ejecutar(char* fase) {
    char* argumentos[] = {gancho, fase, NULL};
    /* What the ip-up script would give it; pppd's IFNAME, DEVICE, SPEED, PPPD_PID, LINKNAME
       and CALL_FILE are in its script environment already. */
    script_setenv("PPP_IFACE", ifname, 0);
    script_setenv("PPP_TTY", ppp_devnam, 0);
    run_program(gancho, argumentos, 0, NULL, NULL, 1);
}

static void fase(void* arg, int nueva) {
    (void)arg;
    if (nueva == PHASE_ESTABLISH && !abierto) {
        abierto = 1;
        ejecutar("subida");
    } else if ((nueva == PHASE_DISCONNECT || nueva == PHASE_DEAD || nueva == PHASE_HOLDOFF ||
                nueva == PHASE_DORMANT) &&
               abierto) {
        abierto = 0;
        ejecutar("bajada");
    }
}

void plugin_init(void) {
    const char* dado = BRIVALON_GANCHO;
    Dl_info info;
    if (dado[0] == '/') {
        snprintf(gancho, sizeof gancho, "%s", dado);
    } else if (dladdr(&abierto, &info) && info.dli_fname) {
        const char* barra = strrchr(info.dli_fname, '/');
        const int largo = barra ? (int)(barra - info.dli_fname) : 1;
        snprintf(gancho, sizeof gancho, "%.*s/%s", largo, barra ? info.dli_fname : ".", dado);
    } else {
        error("brivalon: no se encuentra el programa que apunta las llamadas");
        return;
    }
    add_notifier(&phasechange, fase, NULL);
}
