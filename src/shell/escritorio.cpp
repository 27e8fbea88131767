/*
 * Finds the program that opens a given desktop tool and words the messages about it. A fixed table
 * for each tool lists candidate executables in order of preference. The search walks that table
 * against a list of folders and returns the first executable file with its argument. The message
 * for a missing program takes its two examples from the head of the same table. Nothing is started
 * here, and the tables are the only state, constant once built.
 */
#include "shell/escritorio.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace brivalon {
namespace {

struct Candidato {
    // A bare file name, which the search joins to each folder in turn.
    const char* programa;
    const char* argumento; // nullptr: none; every tool here needs one at most
};

// The desktops' programs, the most common first. The regional settings open at their formats
// page where the desktop has one.
const std::vector<Candidato>& CandidatosDe(ProgramaEscritorio programa) {
    // Built once, at the first call, and kept until the program ends, so the references returned
    // below stay valid.
    static const std::vector<Candidato> calculadora{
        {"gnome-calculator", nullptr},
        {"kcalc", nullptr},
        {"galculator", nullptr},
        {"mate-calc", nullptr},
        {"qalculate-gtk", nullptr},
        {"qalculate-qt", nullptr},
        {"xcalc", nullptr},
    };
    static const std::vector<Candidato> calendario{
        {"gnome-calendar", nullptr},
        {"korganizer", nullptr},
        {"evolution", "--component=calendar"},
        {"orage", nullptr},
    };
    static const std::vector<Candidato> regional{
        {"gnome-control-center", "region"}, {"systemsettings", "kcm_regionandlang"},
        {"kcmshell6", "kcm_regionandlang"}, {"kcmshell5", "formats"},
        {"lxqt-config-locale", nullptr},    {"xfce4-settings-manager", nullptr},
    };
    static const std::vector<Candidato> informacion{
        {"hardinfo", nullptr},
        {"hardinfo2", nullptr},
        {"kinfocenter", nullptr},
        {"gnome-system-monitor", nullptr},
        {"mate-system-monitor", nullptr},
        {"xfce4-taskmanager", nullptr},
    };
    switch (programa) {
    case ProgramaEscritorio::Calculadora:
        return calculadora;
    case ProgramaEscritorio::Calendario:
        return calendario;
    case ProgramaEscritorio::Regional:
        return regional;
    case ProgramaEscritorio::InformacionSistema:
        return informacion;
    }
    // Every enumerator has returned by now; this serves only an integer cast to a value outside
    // the list, so that a valid reference still comes back.
    return calculadora;
}

} // namespace

// The candidates form the outer loop, so preference beats folder order: with kcalc in the first
// folder and gnome-calculator in the last, gnome-calculator wins. Folder order decides only
// between copies of the same program.
std::optional<std::pair<QString, QStringList>> BuscarPrograma(ProgramaEscritorio programa,
                                                              const QStringList& path) {
    for (const Candidato& candidato : CandidatosDe(programa)) {
        for (const QString& carpeta : path) {
            // QDir takes an empty name as the current directory, where a program must not be
            // picked up by accident.
            if (carpeta.isEmpty()) continue;
            const QFileInfo info(QDir(carpeta), QLatin1String(candidato.programa));
            // QFileInfo follows links, so a link to a program counts; a folder, which can also
            // carry the execute permission, does not.
            if (!info.isFile() || !info.isExecutable()) continue;
            QStringList argumentos;
            if (candidato.argumento) argumentos.append(QLatin1String(candidato.argumento));
            return std::pair{info.absoluteFilePath(), argumentos};
        }
    }
    return std::nullopt;
}

QStringList CarpetasDelPath() {
    // An unset PATH gives an empty list, with which BuscarPrograma finds nothing.
    return qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

QString NombrePrograma(ProgramaEscritorio programa) {
    switch (programa) {
    case ProgramaEscritorio::Calculadora:
        return QStringLiteral("la calculadora");
    case ProgramaEscritorio::Calendario:
        return QStringLiteral("el calendario");
    case ProgramaEscritorio::Regional:
        return QStringLiteral("la configuración regional");
    case ProgramaEscritorio::InformacionSistema:
        return QStringLiteral("la información del sistema");
    }
    return QString();
}

QString MensajeSinPrograma(ProgramaEscritorio programa) {
    // The phrase agrees in gender with NombrePrograma: "una" for "la calculadora", "uno" for "el
    // calendario".
    QString instale;
    switch (programa) {
    case ProgramaEscritorio::Calculadora:
        instale = QStringLiteral("Instale una");
        break;
    case ProgramaEscritorio::Calendario:
        instale = QStringLiteral("Instale uno");
        break;
    case ProgramaEscritorio::Regional:
        instale = QStringLiteral("Instale el panel de configuración de su escritorio");
        break;
    case ProgramaEscritorio::InformacionSistema:
        instale = QStringLiteral("Instale un programa que la muestre");
        break;
    }
    const std::vector<Candidato>& candidatos = CandidatosDe(programa);
    // The indexes are not checked, so each table needs at least two entries. The calendar gives
    // "No se encuentra el calendario del escritorio. Instale uno (por ejemplo gnome-calendar o
    // korganizer)."
    return QStringLiteral("No se encuentra %1 del escritorio. %2 (por ejemplo %3 o %4).")
        .arg(NombrePrograma(programa), instale, QLatin1String(candidatos[0].programa),
             QLatin1String(candidatos[1].programa));
}

} // namespace brivalon
