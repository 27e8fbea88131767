#pragma once
// Everything outside the program goes through these small interfaces: the clock, the dial-up
// status, dialling and hanging up, the dial-up entries, the modems and their log switch, sounds,
// starting programs, URLs and help, the start-at-login entry, the printer and the guard against a
// second instance. The windows and the command-line tool get one `Plataforma` and never reach for
// the system themselves; tests give them a simulator and a clock they move by hand.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fecha.h"

namespace brivalon {

// ---- Clock -------------------------------------------------------------------------------------

class Reloj {
public:
    virtual ~Reloj() = default;
    // Local civil time, to the second.
    virtual FechaHora Ahora() const = 0;
};

class RelojSistema final : public Reloj {
public:
    FechaHora Ahora() const override;
};

// A clock that only moves when told: tests and the demo.
class RelojManual final : public Reloj {
public:
    explicit RelojManual(FechaHora inicio) : ahora_(inicio) {}
    FechaHora Ahora() const override { return ahora_; }
    void Fijar(FechaHora instante) { ahora_ = instante; }
    void Avanzar(int64_t segundos) { ahora_ += segundos; }

private:
    FechaHora ahora_;
};

// Makes the model's Ahora()/Hoy() follow the given clock (which must outlive that use);
// nullptr restores the system clock.
void UsarReloj(const Reloj* reloj);

// ---- Dial-up status ----------------------------------------------------------------------------

// What the status component's `IntState` means to the program.
inline constexpr int kIntStateMarcando = 3;
inline constexpr int kIntStateConectado = 2;
inline constexpr int kIntStateDesconectado = 0;
// Neither dialling nor connected: a dial-on-demand link waiting for traffic.
inline constexpr int kIntStateEnEspera = 1;

struct ConexionActiva {
    std::string StrState;  // state text shown to the user (Spanish)
    std::string EntryName; // the dial-up entry's name
    int IntState = kIntStateDesconectado;
    // While connected: what tells this link-up from any other (a redial of the same entry is
    // another), the moment the line answered (where the register's call starts), and the stamp
    // of the call's "in use" line in the modem log (which finds its journal item). Empty when
    // the backend cannot tell.
    std::string enlace;
    std::optional<FechaHora> inicio;
    std::optional<FechaHora> sello;
};

class EstadoConexiones {
public:
    virtual ~EstadoConexiones() = default;
    // The active dial-up connections; its size is the component's `Count` and element 0 is the
    // first connection.
    virtual std::vector<ConexionActiva> Lista() = 0;
    // Why the last dial failed, in Spanish, once (the next call gives nothing until another
    // dial fails); nothing when it did not fail, was cancelled, or the backend cannot know.
    virtual std::optional<std::string> FalloMarcado() { return std::nullopt; }
};

// ---- Dialling ----------------------------------------------------------------------------------

struct ResultadoMarcado {
    bool iniciado = false;
    std::string mensaje; // Spanish, for the user, when the dial could not even be started
};

class Marcador {
public:
    virtual ~Marcador() = default;
    // Starts dialling the entry and returns at once; the call's progress shows in the status.
    virtual ResultadoMarcado Marcar(const std::string& entrada) = 0;
    // Hangs up every active connection and stops every dial in progress. Returns, in Spanish,
    // why some connection cannot be hung up from here; empty when nothing stood in the way.
    virtual std::string ColgarTodas() = 0;
};

// ---- Dial-up entries ---------------------------------------------------------------------------

class FuenteEntradas {
public:
    virtual ~FuenteEntradas() = default;
    // The entries' names in the system's order; nullopt when they cannot be read.
    virtual std::optional<std::vector<std::string>> Entradas() = 0;
    // Why the entries cannot be read or used, in Spanish, for the place the list would be;
    // empty when nothing stands in the way.
    virtual std::string ProblemaEntradas() { return {}; }
    // Where the entries are kept (a folder, a file, a registry key), for telling the user.
    virtual std::string Origen() const { return {}; }
};

// ---- Modems ------------------------------------------------------------------------------------

struct Modem {
    std::string clave;  // key name of the modem (the registry subkey, a device name...)
    std::string modelo; // the model text shown to the user
};

class FuenteModems {
public:
    virtual ~FuenteModems() = default;
    // The installed modems in order; nullopt when they cannot be read.
    virtual std::optional<std::vector<Modem>> Modems() = 0;
    // The modem's log path; "" when it has none.
    virtual std::string RutaLog(const std::string& clave) = 0;
    virtual bool FijarRutaLog(const std::string& clave, const std::string& ruta) = 0;
    // Makes the modem keep its log.
    virtual bool ActivarLog(const std::string& clave) = 0;
    // The path written when a modem has none.
    virtual std::string RutaLogPorDefecto() const = 0;
};

// The log switch done when the meter starts and when another modem is chosen: the modem's log
// path, with the default written first when it has none; then its log switched on. Failed writes
// are ignored; the result is the path read back (possibly empty).
std::string ConectarLogModem(FuenteModems& modems, const std::string& clave);

// ---- Sound -------------------------------------------------------------------------------------

class Sonido {
public:
    virtual ~Sonido() = default;
    // Plays a wave file without waiting; a new sound replaces the one playing. A missing or
    // unreadable file is silent.
    virtual void Reproducir(const std::string& archivo) = 0;
};

// ---- Starting programs, URLs and help ----------------------------------------------------------

enum class EstadoVentana { Normal, Minimizada, Maximizada };

class Lanzador {
public:
    virtual ~Lanzador() = default;
    // Starts the program with its arguments, each passed as one argument (never through a
    // shell), without waiting. The window state and focus are hints the system may ignore.
    // False when it could not be started.
    virtual bool Iniciar(const std::string& programa, const std::vector<std::string>& argumentos,
                         EstadoVentana estado, bool foco) = 0;
    // Opens a web or mail address with the user's handler.
    virtual bool AbrirUrl(const std::string& url) = 0;
    // Opens the help file at a topic.
    virtual bool AbrirAyuda(const std::string& archivo, const std::string& tema) = 0;
    // The same, and says how the viewer ended: `al_terminar` is called later, on the program's
    // thread, with the empty text when the viewer showed the page, else with why it could not
    // (the desktop's opener exists but found no viewer, or the viewer failed). False, and no
    // call, when it could not even be started. Where the system cannot tell, the page counts
    // as shown.
    virtual bool AbrirAyudaVigilada(const std::string& archivo, const std::string& tema,
                                    std::function<void(const std::string& problema)> al_terminar) {
        if (!AbrirAyuda(archivo, tema)) return false;
        if (al_terminar) al_terminar({});
        return true;
    }
};

// ---- Start at login ----------------------------------------------------------------------------

class Autoarranque {
public:
    virtual ~Autoarranque() = default;
    // Makes the executable start, with the arguments, when the user logs in.
    virtual bool Fijar(const std::string& ejecutable,
                       const std::vector<std::string>& argumentos = {}) = 0;
    // Removes that entry; true also when there was none.
    virtual bool Quitar() = 0;
    // The executable the entry starts; nullopt when there is no entry.
    virtual std::optional<std::string> Actual() = 0;
};

// ---- Printer -----------------------------------------------------------------------------------

// A report of plain text laid out in character columns. Text is written at the current column;
// `Tab(n)` continues at column n (the first column is 1) of the same line, or of the next line
// when the text already reaches column n.
class TextoImpreso {
public:
    struct Trozo {
        int columna = 1; // where the text starts, from 1
        std::string texto;
    };
    using Linea = std::vector<Trozo>;

    // Writes text at the current column. A line feed ends the line; carriage returns are the
    // report's own line ends and end the line too, except that CR LF counts once.
    void Escribir(std::string_view texto);
    void Tab(int columna);
    // Ends the current line (an empty line when nothing was written on it).
    void FinLinea();

    // The lines so far; a line being written counts once it has text.
    std::vector<Linea> Lineas() const;
    // The same as plain text: blanks up to each column, lines ended by "\n".
    std::string Texto() const;

private:
    std::vector<Linea> lineas_;
    Linea actual_;
    int columna_ = 1;           // the column the next character goes to
    bool tras_retorno_ = false; // the last character written was a carriage return
};

class Impresora {
public:
    virtual ~Impresora() = default;
    // The default printer's name; nullopt when the system has none.
    virtual std::optional<std::string> PorDefecto() = 0;
    // One job on the default printer; false with a Spanish message when it failed.
    virtual bool Imprimir(const TextoImpreso& texto, std::string& error) = 0;
    // The same job written as a PDF file.
    virtual bool ImprimirPdf(const TextoImpreso& texto, const std::string& ruta,
                             std::string& error) = 0;
};

// ---- Single instance ---------------------------------------------------------------------------

class InstanciaUnica {
public:
    virtual ~InstanciaUnica() = default;
    // True when no other instance holds the guard; this one holds it from then until it is
    // destroyed. A crashed instance does not keep holding it.
    virtual bool Adquirir() = 0;
    // Where the running instance listens for a second start's request (a local socket in the
    // guard's own private folder); empty when there is no such place.
    virtual std::filesystem::path Canal() const { return {}; }
};

// ---- The whole
// -----------------------------------------------------------------------------------

// What one run of the meter uses. Pieces may share one object (the simulator is the status, the
// dialler, the entry source and the modem source at once).
struct Plataforma {
    std::shared_ptr<Reloj> reloj;
    std::shared_ptr<EstadoConexiones> estado;
    std::shared_ptr<Marcador> marcador;
    std::shared_ptr<FuenteEntradas> entradas;
    std::shared_ptr<FuenteModems> modems;
    std::shared_ptr<Sonido> sonido;
    std::shared_ptr<Lanzador> lanzador;
    std::shared_ptr<Autoarranque> autoarranque;
    std::shared_ptr<Impresora> impresora;
    std::shared_ptr<InstanciaUnica> instancia;
};

} // namespace brivalon
