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
    "  --simulador      usa el simulador de módem y de conexiones en lugar del sistema\n"
    "                   (pppd o NetworkManager)\n"
    "  --ayuda          muestra este texto\n"
    "  --version        muestra la versión del programa\n";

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
    case TipoSistema::NetworkManager:
        return "networkmanager";
    }
    return "simulador";
}

EleccionSistema ElegirSistema(bool pedir_simulador, const std::filesystem::path& carpeta_datos,
                              std::optional<bool> pppd_instalado,
                              const std::function<PresenciaNetworkManager()>& sondear_nm) {
    EleccionSistema e;
    const bool hay_pppd = pppd_instalado ? *pppd_instalado : PppdInstalado();
    // NetworkManager is asked once, and only when the choice depends on it (never with
    // --simulador).
    std::optional<PresenciaNetworkManager> nm;
    const auto presencia = [&]() -> const PresenciaNetworkManager& {
        if (!nm) nm = sondear_nm ? sondear_nm() : PresenciaNetworkManager{};
        return *nm;
    };
    const auto defecto = [&] {
        if (sondear_nm && presencia().presente && presencia().con_conexiones)
            return TipoSistema::NetworkManager;
        return hay_pppd ? TipoSistema::Pppd : TipoSistema::Simulador;
    };
    const auto se_usa = [&] {
        const TipoSistema t = defecto();
        return std::string("; se usa ") +
               (t == TipoSistema::NetworkManager ? "NetworkManager"
                : t == TipoSistema::Pppd         ? "pppd"
                                                 : "el simulador") +
               ".";
    };
    const auto elegir = [&](std::optional<TipoSistema> elegido) {
        e.tipo = pedir_simulador ? TipoSistema::Simulador : elegido ? *elegido : defecto();
    };
    const auto ruta = carpeta_datos / kArchivoSistema;
    if (!ExisteArchivo(ruta)) {
        elegir(std::nullopt);
        return e;
    }
    std::optional<std::string> leido;
    try {
        leido = LeerArchivo(ruta);
    } catch (const std::exception&) {
    }
    if (!leido) {
        elegir(std::nullopt);
        if (!pedir_simulador) e.problema = "No se puede leer " + ruta.string() + se_usa();
        return e;
    }
    const std::string& texto = *leido;
    const auto anotar = [&e, pedir_simulador](const std::string& texto) {
        // With --simulador the file gives only the page and the login choice.
        if (pedir_simulador) return;
        if (!e.problema.empty()) e.problema += '\n';
        e.problema += texto;
    };
    std::optional<TipoSistema> elegido;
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
        const std::string donde = ruta.string() + ", línea " + std::to_string(numero);
        if (igual == linea.npos || clave != "sistema") {
            anotar(donde + ": no se entiende «" + std::string(linea) + "».");
            continue;
        }
        if (pedir_simulador) {
            // --simulador wins over the file.
        } else if (valor == "simulador") {
            elegido = TipoSistema::Simulador;
        } else if (valor == "pppd" && hay_pppd) {
            elegido = TipoSistema::Pppd;
        } else if (valor == "networkmanager" && (!sondear_nm || presencia().presente)) {
            elegido = TipoSistema::NetworkManager;
        } else if (valor == "networkmanager") {
            anotar(donde + ": NetworkManager no está en marcha en este equipo" + se_usa());
            elegido.reset();
        } else {
            anotar(donde + ": el sistema «" + valor + "» no existe en este equipo" + se_usa());
            elegido.reset();
        }
    }
    elegir(elegido);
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
    case TipoSistema::NetworkManager:
        // Filled by the meter, which has QtDBus (platform/nm).
        break;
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
    p.instancia = std::make_shared<InstanciaUnicaArchivo>(RutaInstanciaUnica(), carpeta_datos);
    return p;
}

} // namespace brivalon
