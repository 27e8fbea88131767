/*
 * brivalon.so: a pppd plugin that records a call whose line answered but whose PPP link never
 * came up, as when the login fails: the phone line was answered, so the call is billed, but
 * pppd runs neither ip-up nor ip-down for it.
 *
 * It notes the moment the link enters the establish phase (the connect script has ended: the
 * line answered, LCP begins). When the link reaches the network phase the login succeeded and
 * ip-up and ip-down record the call as usual. When the link is disconnected without having got
 * there, it runs the hook program (`brivalon-ppp fallida`) with pppd's own script environment
 * and that moment in BRIVALON_CONTESTO, and the hook writes the whole call at once.
 *
 * Loaded by pppd with the option "plugin brivalon.so" in a peer's file (never in /etc/ppp/options:
 * pppd dials nothing at all while a plugin that option names is missing or built for another
 * version of pppd).
 */
#define _GNU_SOURCE

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <pppd/patchlevel.h>
#include <pppd/pppd.h>

char pppd_version[] = VERSION;

/* The hook program: an absolute path, or one relative to the folder this plugin was loaded
   from (the install prefix is known at install time, not when this is built). */
static char gancho[PATH_MAX];
static time_t contesto = 0; /* when the line answered, while the link is not up yet */

static void fase(void* arg, int nueva) {
    char momento[32];
    char* argumentos[] = {gancho, "fallida", NULL};
    (void)arg;
    if (nueva == PHASE_ESTABLISH && !contesto) {
        contesto = time(NULL);
    } else if (nueva == PHASE_NETWORK || nueva == PHASE_RUNNING) {
        contesto = 0; /* logged in: ip-up and ip-down record it */
    } else if ((nueva == PHASE_TERMINATE || nueva == PHASE_DISCONNECT || nueva == PHASE_DEAD ||
                nueva == PHASE_HOLDOFF || nueva == PHASE_DORMANT) &&
               contesto) {
        snprintf(momento, sizeof momento, "%lld", (long long)contesto);
        contesto = 0;
        /* What the ip-up script would give it; pppd's IFNAME, DEVICE, SPEED, PPPD_PID, LINKNAME
           and CALL_FILE are in its script environment already. */
        script_setenv("PPP_IFACE", ifname, 0);
        script_setenv("PPP_TTY", ppp_devnam, 0);
        script_setenv("BRIVALON_CONTESTO", momento, 0);
        run_program(gancho, argumentos, 0, NULL, NULL, 1);
        script_unsetenv("BRIVALON_CONTESTO");
    }
}

void plugin_init(void) {
    const char* dado = BRIVALON_GANCHO;
    Dl_info info;
    if (dado[0] == '/') {
        snprintf(gancho, sizeof gancho, "%s", dado);
    } else if (dladdr(&contesto, &info) && info.dli_fname) {
        const char* barra = strrchr(info.dli_fname, '/');
        const int largo = barra ? (int)(barra - info.dli_fname) : 1;
        snprintf(gancho, sizeof gancho, "%.*s/%s", largo, barra ? info.dli_fname : ".", dado);
    } else {
        notice("brivalon: no se encuentra el programa que apunta las llamadas");
        return;
    }
    add_notifier(&phasechange, fase, NULL);
}
