#include "shell/pagina_configuracion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/texto.h"
#include "shell/controles.h"
#include "monitor/medidor.h"
#include "platform/plataforma.h"

namespace brivalon {

namespace {

const QString kTituloSonido = QStringLiteral("Seleccione un archivo de sonido");
// The wave files in any case of the extension: names on Linux are case-sensitive.
const QString kFiltroSonido = QStringLiteral("Archivos de sonido (*.wav *.Wav *.WAV)");

// An option box and the setting it stands for; `rearme` is the alert flag that clicking the box
// arms again, when it has one.
struct Casilla {
    const char* nombre;
    bool Ajustes::*opcion;
    bool Rearmes::*rearme;
};

// Check11 ("Ventanas Conexion invisibles") is left out on purpose: its flag was never read nor
// stored, so the box has no effect.
constexpr Casilla kCasillas[] = {
    {"Check7", &Ajustes::autoarranque, nullptr}, // the login entry follows at the next start
    {"Check8", &Ajustes::color_tarifa, nullptr},
    {"Check9", &Ajustes::mini_ventana, nullptr},
    {"Check10", &Ajustes::cargar_programas, nullptr},
    {"Check1", &Ajustes::sonido_conectar, nullptr},
    {"Check2", &Ajustes::sonido_acabar, nullptr},
    {"Check6", &Ajustes::aviso_hora, nullptr},
    {"Check3", &Ajustes::aviso_tiempo, &Rearmes::tiempo},
    {"Check4", &Ajustes::aviso_importe, &Rearmes::importe},
    {"Check5", &Ajustes::aviso_bono, &Rearmes::bono},
};

template <class T> T* Buscar(QWidget* raiz, const char* nombre) {
    return raiz ? raiz->findChild<T*>(QString::fromUtf8(nombre)) : nullptr;
}

cTiempo TiempoDeSegundos(int s) {
    cTiempo t;
    t.ConvTiempo(s);
    return t;
}

} // namespace

QString ImporteAgrupado(const std::string& limite) {
    return QString::fromStdString(FormatoMiles(LimiteImporte(limite)));
}

std::string ImporteDeTexto(const QString& texto) {
    std::string cifras;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) cifras += c.toLatin1();
    return cifras;
}

bool TeclaImporteAdmitida(int tecla, const QString& texto, Qt::KeyboardModifiers modificadores) {
    // Backspace is a typed character like any other non-digit, and is dropped as the design
    // says; Delete (no character) still removes what is selected or at the cursor.
    switch (tecla) {
    case Qt::Key_Backspace:
        return false;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    if (texto.isEmpty()) return true; // moves the cursor or the focus, types nothing
    // Editing shortcuts (Ctrl+C, Ctrl+Z...); Ctrl+Alt is AltGr on some keyboards and types.
    if ((modificadores & Qt::ControlModifier) && !(modificadores & Qt::AltModifier)) return true;
    return texto.size() == 1 && texto[0] >= QLatin1Char('0') && texto[0] <= QLatin1Char('9');
}

std::filesystem::path CarpetaMedios(const std::filesystem::path& sonidos,
                                    const std::filesystem::path& casa) {
    std::error_code ec;
    return std::filesystem::is_directory(sonidos, ec) ? sonidos : casa;
}

std::filesystem::path CarpetaMedios() {
    // Windows keeps the media folder in the registry ("MediaPath" under
    // HKLM\Software\Microsoft\Windows\CurrentVersion); Linux has no such value, so the
    // freedesktop sounds folder stands in for it.
    return CarpetaMedios("/usr/share/sounds", QDir::homePath().toStdString());
}

PaginaConfiguracion::PaginaConfiguracion(QWidget* ventana, EstadoPrincipal& estado, Sonido* sonido,
                                         Rearmes* rearmes)
    : QObject(ventana), ventana_(ventana), estado_(estado), sonido_(sonido), rearmes_(rearmes),
      dialogo_(
          [](QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro) {
              return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
          }) {
    for (const Casilla& c : kCasillas) {
        auto* box = Buscar<QCheckBox>(ventana_, c.nombre);
        if (!box) continue;
        connect(box, &QCheckBox::toggled, this, [this, c](bool marcada) {
            estado_.ajustes.*c.opcion = marcada;
            if (c.rearme && rearmes_) rearmes_->*c.rearme = true;
            Guardar();
        });
    }

    if (auto* t = Buscar<QTimeEdit>(ventana_, "hora3"))
        connect(t, &QTimeEdit::timeChanged, this, [this](const QTime& h) {
            estado_.ajustes.hora_aviso = FechaHora::Hora(h.hour(), h.minute(), h.second());
            Guardar();
        });
    if (auto* t = Buscar<EditorTiempo>(ventana_, "tiempo1"))
        connect(t, &EditorTiempo::valorCambiado, this, [this](int s) {
            estado_.ajustes.tiempo_limite = TiempoDeSegundos(s);
            if (rearmes_) rearmes_->tiempo = true;
            Guardar();
        });
    if (auto* t = Buscar<EditorTiempo>(ventana_, "tiempo2"))
        connect(t, &EditorTiempo::valorCambiado, this, [this](int s) {
            estado_.ajustes.umbral_bono = TiempoDeSegundos(s);
            if (rearmes_) rearmes_->bono = true;
            Guardar();
        });

    txtImporte_ = Buscar<QLineEdit>(ventana_, "txtImporte");
    if (txtImporte_) txtImporte_->installEventFilter(this);
    UpDown1_ = Buscar<QSpinBox>(ventana_, "UpDown1");
    if (UpDown1_)
        connect(UpDown1_, &QSpinBox::valueChanged, this, &PaginaConfiguracion::FlechasImporte);

    if (auto* b = Buscar<QPushButton>(ventana_, "cmdLoadSonido"))
        connect(b, &QPushButton::clicked, this, &PaginaConfiguracion::ElegirSonido);
    if (auto* b = Buscar<QPushButton>(ventana_, "cmdSonido"))
        connect(b, &QPushButton::clicked, this, &PaginaConfiguracion::ProbarSonido);

    if (auto* c = Buscar<QCheckBox>(ventana_, "chkImpuestos"))
        connect(c, &QCheckBox::toggled, this, [this](bool marcada) {
            estado_.ajustes.con_impuestos = marcada;
            Guardar();
        });
    if (auto* s = Buscar<QSpinBox>(ventana_, "txtImpuestos"))
        connect(s, &QSpinBox::valueChanged, this, [this](int valor) {
            estado_.ajustes.impuestos = static_cast<float>(valor);
            Guardar();
        });
}

void PaginaConfiguracion::MostrarAjustes() {
    const Ajustes& a = estado_.ajustes;
    // Showing is not changing: the page's own handlers stay quiet meanwhile.
    if (auto* s = Buscar<QSpinBox>(ventana_, "txtImpuestos")) {
        const QSignalBlocker b(s);
        s->setValue(static_cast<int>(RedondeoPar(a.impuestos)));
    }
    if (auto* c = Buscar<QCheckBox>(ventana_, "chkImpuestos")) {
        const QSignalBlocker b(c);
        c->setChecked(a.con_impuestos);
    }
    for (const Casilla& c : kCasillas)
        if (auto* box = Buscar<QCheckBox>(ventana_, c.nombre)) {
            const QSignalBlocker b(box);
            box->setChecked(a.*c.opcion);
        }
    if (auto* t = Buscar<QTimeEdit>(ventana_, "hora3")) {
        const QSignalBlocker b(t);
        t->setTime(QTime(a.hora_aviso.Horas(), a.hora_aviso.Minutos(), a.hora_aviso.Segs()));
    }
    if (auto* t = Buscar<EditorTiempo>(ventana_, "tiempo1")) {
        const QSignalBlocker b(t);
        t->FijarSegundos(a.tiempo_limite.ConvSegundos());
    }
    if (auto* t = Buscar<EditorTiempo>(ventana_, "tiempo2")) {
        const QSignalBlocker b(t);
        t->FijarSegundos(a.umbral_bono.ConvSegundos());
    }
    MostrarImporte();
    // The billing controls belong to the "Descuentos" page, whose handlers may follow them.
    if (auto* s = Buscar<QSpinBox>(ventana_, "tsp1")) s->setValue(estado_.bono.DiaFactura());
    // The list's index is the cycle code itself: 1 "Par Bimensual", 2 "Impar Bimensual".
    if (auto* c = Buscar<QComboBox>(ventana_, "cmbFac"))
        c->setCurrentIndex(estado_.bono.perFactura());
}

void PaginaConfiguracion::ElegirSonido() {
    if (!dialogo_) return;
    const QString carpeta = QString::fromStdString(CarpetaMedios().string());
    const QString ruta =
        dialogo_(ventana_ ? ventana_->window() : nullptr, kTituloSonido, carpeta, kFiltroSonido);
    if (ruta.isEmpty()) return;
    estado_.ajustes.sonido = QFileInfo(ruta).absoluteFilePath().toStdString();
    Guardar();
}

void PaginaConfiguracion::ProbarSonido() {
    if (sonido_) sonido_->Reproducir(estado_.ajustes.sonido);
}

bool PaginaConfiguracion::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == txtImporte_) {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (!TeclaImporteAdmitida(k->key(), k->text(), k->modifiers())) return true;
        } else if (e->type() == QEvent::FocusOut) {
            SalirImporte();
        }
    }
    return QObject::eventFilter(objeto, e);
}

void PaginaConfiguracion::Guardar() {
    if (estado_.guardar) estado_.guardar();
}

void PaginaConfiguracion::SalirImporte() {
    estado_.ajustes.importe_limite = ImporteDeTexto(txtImporte_->text());
    if (rearmes_) rearmes_->importe = true;
    MostrarImporte();
    Guardar();
}

void PaginaConfiguracion::FlechasImporte(int valor) {
    estado_.ajustes.importe_limite = std::to_string(valor);
    if (rearmes_) rearmes_->importe = true;
    MostrarImporte();
    Guardar();
}

// The money limit grouped in the box, and the arrows set to it.
void PaginaConfiguracion::MostrarImporte() {
    const std::string& limite = estado_.ajustes.importe_limite;
    if (txtImporte_) txtImporte_->setText(ImporteAgrupado(limite));
    if (UpDown1_) {
        const QSignalBlocker b(UpDown1_);
        const double v = LimiteImporte(limite);
        UpDown1_->setValue(static_cast<int>(std::clamp<double>(v, 0, UpDown1_->maximum())));
    }
}

} // namespace brivalon
