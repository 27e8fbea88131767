#include "platform/sistema.h"

#include <string_view>

#include "core/archivo.h"
#include "core/texto.h"
#include "platform/autoarranque_xdg.h"
#include "platform/instancia_unica.h"
#include "platform/pppd.h"
#include "platform/simulador.h"

namespace brivalon {

const char* const kUsoPrograma =
    "Uso: brivalon [--datos CARPETA] [--simulador]\n"
    "  --datos CARPETA  guarda y lee los datos en CARPETA en lugar de la carpeta de datos\n"
    "                   del usuario\n"
    "  --simulador      usa el simulador de módem y de conexiones en lugar de pppd\n"
    "  --ayuda          muestra este texto\n";

OpcionesPrograma AnalizarOpcionesPrograma(const std::vector<std::string>& argumentos,
                                          bool con_simulador) {
    OpcionesPrograma o;
    for (size_t i = 0; i < argumentos.size(); ++i) {
        const std::string& a = argumentos[i];
        if (a == "--simulador" && con_simulador) {
            o.simulador = true;
        } else if (a == "--encima" && !con_simulador) {
            o.encima = true;
        } else if (a == "--ayuda" || a == "--help" || a == "-h") {
            o.ayuda = true;
        } else if (a == "--datos" || a.rfind("--datos=", 0) == 0) {
            std::string valor;
            if (a == "--datos") {
                if (i + 1 >= argumentos.size()) {
                    o.error = "La opción --datos necesita una carpeta.";
                    return o;
                }
                valor = argumentos[++i];
            } else {
                valor = a.substr(8);
            }
            if (valor.empty()) {
                o.error = "La opción --datos necesita una carpeta.";
                return o;
            }
            if (o.datos) {
                o.error = "La opción --datos se ha dado más de una vez.";
                return o;
            }
            o.datos = std::filesystem::path(valor);
        } else if (a.rfind("-psn_", 0) == 0) {
            // Left by some session managers; not an argument of ours.
        } else {
            o.error = "Argumento desconocido: «" + a + "».";
            return o;
        }
    }
    return o;
}

std::string NombreSistema(TipoSistema tipo) {
    switch (tipo) {
    case TipoSistema::Simulador:
        return "simulador";
    case TipoSistema::Pppd:
        return "pppd";
    }
    return "simulador";
}

EleccionSistema ElegirSistema(bool pedir_simulador, const std::filesystem::path& carpeta_datos,
                              std::optional<bool> pppd_instalado) {
    EleccionSistema e;
    const bool hay_pppd = pppd_instalado ? *pppd_instalado : PppdInstalado();
    const TipoSistema defecto = hay_pppd ? TipoSistema::Pppd : TipoSistema::Simulador;
    const std::string se_usa = "; se usa " + std::string(hay_pppd ? "pppd" : "el simulador") + ".";
    e.tipo = pedir_simulador ? TipoSistema::Simulador : defecto;
    const auto ruta = carpeta_datos / kArchivoSistema;
    if (!ExisteArchivo(ruta)) return e;
    std::optional<std::string> leido;
    try {
        leido = LeerArchivo(ruta);
    } catch (const std::exception&) {
    }
    if (!leido) {
        e.problema = "No se puede leer " + ruta.string() + se_usa;
        return e;
    }
    const std::string& texto = *leido;
    const auto anotar = [&e, pedir_simulador](const std::string& texto) {
        // With --simulador the file gives only the page and the login choice.
        if (pedir_simulador) return;
        if (!e.problema.empty()) e.problema += '\n';
        e.problema += texto;
    };
    size_t inicio = 0;
    int numero = 0;
    while (inicio <= texto.size()) {
        size_t fin = texto.find('\n', inicio);
        if (fin == std::string::npos) fin = texto.size();
        const std::string_view linea =
            RecortarLinea(std::string_view(texto).substr(inicio, fin - inicio));
        inicio = fin + 1;
        ++numero;
        if (linea.empty() || linea.front() == '#') continue;
        const size_t igual = linea.find('=');
        const std::string clave(RecortarLinea(linea.substr(0, igual == linea.npos ? 0 : igual)));
        const std::string valor(
            RecortarLinea(igual == linea.npos ? std::string_view{} : linea.substr(igual + 1)));
        if (igual != linea.npos && clave == "pagina" && !valor.empty()) {
            e.pagina_autor = valor;
            continue;
        }
        if (igual != linea.npos && clave == "sesion" && (valor == "no" || valor == "si")) {
            e.sesion = valor == "si";
            continue;
        }
        if (igual == linea.npos || clave != "sistema") {
            anotar(ruta.string() + ", línea " + std::to_string(numero) + ": no se entiende «" +
                   std::string(linea) + "».");
            continue;
        }
        if (pedir_simulador) {
            // --simulador wins over the file.
        } else if (valor == "simulador") {
            e.tipo = TipoSistema::Simulador;
        } else if (valor == "pppd" && hay_pppd) {
            e.tipo = TipoSistema::Pppd;
        } else {
            anotar(ruta.string() + ", línea " + std::to_string(numero) + ": el sistema «" + valor +
                   "» no existe en este equipo" + se_usa);
            e.tipo = defecto;
        }
    }
    return e;
}

Plataforma CrearPlataforma(TipoSistema tipo, const std::filesystem::path& carpeta_datos,
                           std::shared_ptr<Reloj> reloj) {
    Plataforma p;
    p.reloj = reloj ? std::move(reloj) : std::make_shared<RelojSistema>();
    switch (tipo) {
    case TipoSistema::Simulador: {
        auto sim = std::make_shared<Simulador>(carpeta_datos, p.reloj);
        p.estado = sim;
        p.marcador = sim;
        p.entradas = sim;
        p.modems = sim;
        break;
    }
    case TipoSistema::Pppd: {
        OpcionesPppd o;
        o.reloj = p.reloj;
        auto pppd = std::make_shared<Pppd>(std::move(o));
        p.estado = pppd;
        p.marcador = pppd;
        p.entradas = pppd;
        p.modems = pppd;
        break;
    }
    }
    p.autoarranque = std::make_shared<AutoarranqueXdg>();
    p.instancia = std::make_shared<InstanciaUnicaArchivo>(RutaInstanciaUnica());
    return p;
}

} // namespace brivalon
