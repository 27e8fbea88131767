#include "editor/ftarifas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

#include "core/archivo.h"
#include "core/errores.h"
#include "core/tarifa.h"
#include "editor/csv_tarifas.h"

// Q_INIT_RESOURCE names a function of the global namespace.
static void RegistrarIconoEditor() {
    Q_INIT_RESOURCE(quorvel);
}

namespace brivalon {
namespace {

const QString kTitulo = QStringLiteral("Quorvel");
constexpr const char* kDias[3] = {"Semana", "Sabado", "Festivo"};
constexpr const char* kDiasVisibles[3] = {"Lunes a viernes", "Sábados", "Domingos y festivos"};
constexpr const char* kPeriodos[2] = {"Normal", "Reducida"};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string S(const QString& s) {
    return s.toStdString();
}
std::string Clave(int dia, int periodo, const char* campo) {
    return std::string(kDias[dia]) + "." + kPeriodos[periodo] + "." + campo;
}
QTime ATime(FechaHora f) {
    return QTime(f.Horas(), f.Minutos(), f.Segs());
}
FechaHora DeTime(const QTime& t) {
    return FechaHora::Hora(t.hour(), t.minute(), t.second());
}
FechaHora Hora(const Variante& v) {
    const auto f = FechaDe(v);
    return f ? f->HoraDelDia() : FechaHora();
}
QString Nombre(const cLlamada& tabla, int pos) {
    return Q(TextoDe(tabla.Valor(pos, "Nombre")));
}

const char* const kExplicacion =
    "Cada día tiene un periodo normal y uno reducido. El periodo normal va del primer segundo al "
    "último, ambos incluidos, dentro del mismo día: no puede pasar de medianoche. Cualquier "
    "instante fuera del periodo normal se cobra como reducido, aunque quede fuera de las horas "
    "escritas para el periodo reducido; por eso el periodo reducido sí puede pasar de medianoche "
    "(por ejemplo de 18:00:00 a 07:59:59). Si el periodo normal empieza y acaba en el mismo "
    "segundo, todo el día es reducido. El último segundo del periodo reducido debe ser el de "
    "justo antes de que empiece el normal.";

} // namespace

QIcon IconoEditor() {
    // The picture lives in the editor's static library, whose resources start only when asked.
    static std::once_flag hecho;
    std::call_once(hecho, [] { RegistrarIconoEditor(); });
    return QIcon(QStringLiteral(":/quorvel/quorvel.svg"));
}

// ---------------------------------------------------------------------------------------
// The 24-hour strip

cFranjaHoras::cFranjaHoras(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(34);
    horas_.fill(TipoHora::Reducida);
}

void cFranjaHoras::Mostrar(const std::array<TipoHora, 24>& horas) {
    horas_ = horas;
    QString tip;
    for (int h = 0; h < 24; ++h) {
        const TipoHora t = horas_[static_cast<size_t>(h)];
        tip += QStringLiteral("%1 h: %2\n")
                   .arg(h, 2, 10, QLatin1Char('0'))
                   .arg(t == TipoHora::Normal     ? QStringLiteral("normal")
                        : t == TipoHora::Reducida ? QStringLiteral("reducida")
                                                  : QStringLiteral("en parte normal"));
    }
    setToolTip(tip.trimmed());
    update();
}

QSize cFranjaHoras::sizeHint() const {
    return {24 * 22, 34};
}

void cFranjaHoras::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor normal(230, 140, 40), reducida(70, 130, 200);
    const double ancho = width() / 24.0;
    const int alto = height() - 1;
    for (int h = 0; h < 24; ++h) {
        const QRectF celda(h * ancho, 0, ancho, alto);
        const TipoHora t = horas_[static_cast<size_t>(h)];
        if (t == TipoHora::Mixta) {
            p.fillRect(QRectF(celda.left(), 0, ancho, alto / 2.0), normal);
            p.fillRect(QRectF(celda.left(), alto / 2.0, ancho, alto / 2.0), reducida);
        } else {
            p.fillRect(celda, t == TipoHora::Normal ? normal : reducida);
        }
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(celda);
        p.setPen(Qt::white);
        p.drawText(celda, Qt::AlignCenter, QString::number(h));
    }
}

// ---------------------------------------------------------------------------------------
// The window

fTarifas::fTarifas(std::filesystem::path carpeta_datos, QWidget* parent)
    : QMainWindow(parent), tabla_(carpeta_datos / "Tarifas.Dat") {
    Construir();
    LlenarLista();
    MostrarTarifa();
}

void fTarifas::Construir() {
    setObjectName("fTarifas");
    setWindowTitle(QStringLiteral("Quorvel: tarifas de %1[*]").arg(Q(Archivo().string())));
    setWindowIcon(IconoEditor());
    // The whole window scrolls where the screen is smaller than what it shows.
    auto* desplazamiento = new QScrollArea(this);
    desplazamiento->setObjectName("desplazamiento");
    desplazamiento->setWidgetResizable(true);
    desplazamiento->setFrameShape(QFrame::NoFrame);
    setCentralWidget(desplazamiento);
    auto* central = new QWidget(desplazamiento);
    desplazamiento->setWidget(central);
    auto* raiz = new QHBoxLayout(central);
    raiz->addLayout(ConstruirLista(central));

    // The selected tariff.
    panel_ = new QWidget(central);
    auto* derecha = new QVBoxLayout(panel_);
    derecha->addWidget(ConstruirGeneral());
    derecha->addWidget(ConstruirHorario());
    derecha->addWidget(ConstruirDia());
    derecha->addStretch();
    raiz->addWidget(panel_, 1);
    Conectar();
    // It opens at the size of what it shows, as far as the screen allows (a title bar and a
    // panel left over); smaller screens scroll.
    const QSize contenido =
        central->sizeHint() + QSize(desplazamiento->verticalScrollBar()->sizeHint().width(),
                                    desplazamiento->horizontalScrollBar()->sizeHint().height());
    const QSize libre = screen()->availableGeometry().size() - QSize(16, 64);
    resize(contenido.boundedTo(libre));
}

// The table, in file order, with what each position means, and the commands on it and on the
// file.
QLayout* fTarifas::ConstruirLista(QWidget* central) {
    auto* izquierda = new QVBoxLayout;
    gTarifas_ = new QTableWidget(0, 3, central);
    gTarifas_->setObjectName("gTarifas");
    gTarifas_->setHorizontalHeaderLabels(
        {QStringLiteral("Posición"), QStringLiteral("Nombre"), QStringLiteral("Uso")});
    gTarifas_->verticalHeader()->hide();
    gTarifas_->horizontalHeader()->setStretchLastSection(true);
    gTarifas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gTarifas_->setSelectionMode(QAbstractItemView::SingleSelection);
    gTarifas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gTarifas_->setMinimumWidth(300);
    izquierda->addWidget(gTarifas_);
    auto* botones = new QHBoxLayout;
    auto boton = [&](const char* nombre, const QString& texto, QLayout* donde) {
        auto* b = new QPushButton(texto, central);
        b->setObjectName(nombre);
        donde->addWidget(b);
        return b;
    };
    cmdNueva_ = boton("cmdNueva", QStringLiteral("&Nueva"), botones);
    cmdCopiar_ = boton("cmdCopiar", QStringLiteral("&Copiar"), botones);
    cmdRenombrar_ = boton("cmdRenombrar", QStringLiteral("&Renombrar"), botones);
    cmdBorrar_ = boton("cmdBorrar", QStringLiteral("&Borrar"), botones);
    izquierda->addLayout(botones);
    auto* nota = new QLabel(
        QStringLiteral("Las posiciones 1 a 4 son las tarifas de los bonos y no se mueven: se "
                       "pueden editar, pero no borrar. La posición 0 tampoco se borra, porque "
                       "las de los bonos pasarían a otras posiciones."),
        central);
    nota->setWordWrap(true);
    izquierda->addWidget(nota);
    auto* archivo = new QHBoxLayout;
    auto* cmdGuardar = boton("cmdGuardar", QStringLiteral("&Guardar"), archivo);
    auto* cmdImportar = boton("cmdImportar", QStringLiteral("&Importar CSV..."), archivo);
    auto* cmdExportar = boton("cmdExportar", QStringLiteral("&Exportar CSV..."), archivo);
    auto* cmdSalir = boton("cmdSalir", QStringLiteral("&Salir"), archivo);
    izquierda->addLayout(archivo);
    connect(cmdGuardar, &QPushButton::clicked, this, &fTarifas::Guardar);
    connect(cmdImportar, &QPushButton::clicked, this, &fTarifas::ImportarDeCsv);
    connect(cmdExportar, &QPushButton::clicked, this, &fTarifas::ExportarACsv);
    connect(cmdSalir, &QPushButton::clicked, this, &fTarifas::close);
    return izquierda;
}

// The name, use, connection fee and included time of the selected tariff.
QGroupBox* fTarifas::ConstruirGeneral() {
    auto* general = new QGroupBox(QStringLiteral("Tarifa"), panel_);
    auto* g = new QGridLayout(general);
    txtNombre_ = new QLineEdit(general);
    txtNombre_->setObjectName("txtNombre");
    txtNombre_->setMaxLength(40); // longer names are refused with a message, not cut silently
    lUso_ = new QLabel(general);
    lUso_->setObjectName("lUso");
    lUso_->setWordWrap(true);
    txtCuota_ = new QLineEdit(general);
    txtCuota_->setObjectName("txtCuota");
    txtCuota_->setMaxLength(static_cast<int>(kAnchoImporteTarifa));
    spMinutos_ = new QSpinBox(general);
    spMinutos_->setObjectName("spMinutos");
    spMinutos_->setRange(0, kMaxMinutosIncluidos);
    spMinutos_->setSuffix(QStringLiteral(" min"));
    spSegundos_ = new QSpinBox(general);
    spSegundos_->setObjectName("spSegundos");
    spSegundos_->setRange(0, 59);
    spSegundos_->setSuffix(QStringLiteral(" s"));
    g->addWidget(new QLabel(QStringLiteral("Nombre (15 caracteres como mucho):")), 0, 0);
    g->addWidget(txtNombre_, 0, 1, 1, 3);
    g->addWidget(lUso_, 1, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Establecimiento de llamada:")), 2, 0);
    g->addWidget(txtCuota_, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Tiempo incluido:")), 3, 0);
    g->addWidget(spMinutos_, 3, 1);
    g->addWidget(spSegundos_, 3, 2);
    return general;
}

// The price per minute and the hours of each period, for each kind of day: a row per period.
QGroupBox* fTarifas::ConstruirHorario() {

    auto* horario = new QGroupBox(QStringLiteral("Precios por minuto y periodos"), panel_);
    auto* h = new QGridLayout(horario);
    const QString cabeceras[] = {QStringLiteral("precio"), QStringLiteral("desde"),
                                 QStringLiteral("hasta")};
    for (int c = 0; c < 3; ++c) h->addWidget(new QLabel(cabeceras[c]), 0, c + 2);
    for (int d = 0; d < 3; ++d) {
        h->addWidget(new QLabel(QString::fromUtf8(kDiasVisibles[d])), 2 * d + 1, 0, 2, 1);
        for (int k = 0; k < 2; ++k) {
            const int fila = 2 * d + k + 1;
            h->addWidget(new QLabel(QString::fromUtf8(kPeriodos[k])), fila, 1);
            const QString sufijo = QStringLiteral("_%1_%2").arg(d).arg(k);
            auto* precio = new QLineEdit(horario);
            precio->setObjectName("txtImporte" + sufijo);
            precio->setMaxLength(static_cast<int>(kAnchoImporteTarifa));
            precio->setMaximumWidth(80);
            auto* inicio = new QTimeEdit(horario);
            inicio->setObjectName("horaInicio" + sufijo);
            auto* fin = new QTimeEdit(horario);
            fin->setObjectName("horaFin" + sufijo);
            for (auto* t : {inicio, fin}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            h->addWidget(precio, fila, 2);
            h->addWidget(inicio, fila, 3);
            h->addWidget(fin, fila, 4);
            txtImporte_[d][k] = precio;
            horaInicio_[d][k] = inicio;
            horaFin_[d][k] = fin;
        }
    }
    h->setColumnStretch(5, 1);
    return horario;
}

// One day's 24 hours as a strip, with the rule of the periods and what is wrong with them.
QGroupBox* fTarifas::ConstruirDia() {

    auto* dia = new QGroupBox(QStringLiteral("Las 24 horas del día"), panel_);
    auto* v = new QVBoxLayout(dia);
    auto* fila = new QHBoxLayout;
    cmbDia_ = new QComboBox(dia);
    cmbDia_->setObjectName("cmbDia");
    for (const char* n : kDiasVisibles) cmbDia_->addItem(QString::fromUtf8(n));
    fila->addWidget(cmbDia_);
    auto* leyenda =
        new QLabel(QStringLiteral("<span style='color:#e68c28'>&#9632;</span> normal &nbsp; "
                                  "<span style='color:#4682c8'>&#9632;</span> reducida"),
                   dia);
    fila->addWidget(leyenda);
    fila->addStretch();
    cmdComplemento_ = new QPushButton(QStringLiteral("Reducida = resto del &día"), dia);
    cmdComplemento_->setObjectName("cmdComplemento");
    cmdComplemento_->setToolTip(
        QStringLiteral("Pone como periodo reducido todo lo que queda fuera del normal."));
    fila->addWidget(cmdComplemento_);
    v->addLayout(fila);
    franja_ = new cFranjaHoras(dia);
    franja_->setObjectName("franjaHoras");
    v->addWidget(franja_);
    auto* explicacion = new QLabel(QString::fromUtf8(kExplicacion), dia);
    explicacion->setObjectName("lExplicacion");
    explicacion->setWordWrap(true);
    v->addWidget(explicacion);
    lAvisos_ = new QLabel(dia);
    lAvisos_->setObjectName("lAvisos");
    lAvisos_->setWordWrap(true);
    lAvisos_->setStyleSheet(QStringLiteral("color: #b00000"));
    v->addWidget(lAvisos_);
    return dia;
}

// What the controls of the selected tariff do.
void fTarifas::Conectar() {
    connect(gTarifas_, &QTableWidget::currentCellChanged, this,
            [this](int fila_actual, int, int, int) {
                if (!cargando_ && fila_actual >= 0) Seleccionar(fila_actual);
            });
    connect(cmdNueva_, &QPushButton::clicked, this, &fTarifas::Nueva);
    connect(cmdCopiar_, &QPushButton::clicked, this, &fTarifas::Copiar);
    connect(cmdRenombrar_, &QPushButton::clicked, this, &fTarifas::Renombrar);
    connect(cmdBorrar_, &QPushButton::clicked, this, &fTarifas::Borrar);
    connect(cmdComplemento_, &QPushButton::clicked, this, &fTarifas::ReducidaResto);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            &fTarifas::Guardar);
    connect(txtNombre_, &QLineEdit::editingFinished, this, &fTarifas::AplicarNombre);

    // A "," typed in an amount becomes the "." that the file needs, as it is typed.
    auto coma_a_punto = [](QLineEdit* campo) {
        connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
            if (!texto.contains(QLatin1Char(','))) return;
            const int cursor = campo->cursorPosition();
            campo->setText(QString(texto).replace(QLatin1Char(','), QLatin1Char('.')));
            campo->setCursorPosition(cursor);
        });
    };
    coma_a_punto(txtCuota_);
    connect(txtCuota_, &QLineEdit::editingFinished, this,
            [this] { AplicarImporte(txtCuota_, "Conexion.Importe"); });
    auto incluido = [this] {
        if (!cargando_)
            PonerValor("Conexion.Tiempo",
                       IncluidoATiempo(spMinutos_->value(), spSegundos_->value()));
    };
    connect(spMinutos_, &QSpinBox::valueChanged, this, incluido);
    connect(spSegundos_, &QSpinBox::valueChanged, this, incluido);
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k < 2; ++k) {
            QLineEdit* precio = txtImporte_[d][k];
            coma_a_punto(precio);
            connect(precio, &QLineEdit::editingFinished, this,
                    [this, precio, d, k] { AplicarImporte(precio, Clave(d, k, "Importe")); });
            connect(horaInicio_[d][k], &QTimeEdit::timeChanged, this, [this, d, k](const QTime& t) {
                if (!cargando_) PonerValor(Clave(d, k, "Inicio"), DeTime(t));
            });
            connect(horaFin_[d][k], &QTimeEdit::timeChanged, this, [this, d, k](const QTime& t) {
                if (!cargando_) PonerValor(Clave(d, k, "Fin"), DeTime(t));
            });
        }
    connect(cmbDia_, &QComboBox::currentIndexChanged, this, &fTarifas::MostrarHorario);
}

void fTarifas::Avisar(QMessageBox::Icon icono, const QString& texto) {
    if (mensaje) mensaje(icono, kTitulo, texto);
}

bool fTarifas::Preguntar(const QString& texto) {
    return pregunta && pregunta(kTitulo, texto);
}

void fTarifas::MarcarModificada() {
    modificada_ = true;
    setWindowModified(true);
}

void fTarifas::Abrir() {
    const auto& ruta = Archivo();
    std::error_code ec;
    if (std::filesystem::is_directory(ruta, ec)) {
        // Nothing to read, and nothing can be saved there until the folder is moved away.
        sin_guardar_ = true;
        Avisar(QMessageBox::Critical,
               QStringLiteral("%1 es una carpeta, no el archivo de tarifas. Cámbiele el nombre "
                              "o muévala para que el editor pueda crear la tabla; no se guardará "
                              "en esta sesión.")
                   .arg(Q(ruta.string())));
    } else if (!ExisteArchivo(ruta)) {
        if (Preguntar(QStringLiteral("No hay archivo de tarifas en %1.\n\n¿Crear la tabla "
                                     "estándar? Tendrá la tarifa «Metropolitana» en la posición 0 "
                                     "y las de los cuatro bonos (10DIA, 50DIA, 10NOCHE y 50NOCHE) "
                                     "en las posiciones 1 a 4, con importes de ejemplo que luego "
                                     "puede cambiar.")
                          .arg(Q(ruta.parent_path().string())))) {
            RellenarTablaEstandar(tabla_);
            MarcarModificada();
            Guardar();
        }
    } else {
        try {
            tabla_.Load();
            // A table that ends before the file does (a name the meter does not read, a cut
            // record) would lose the rest at the next save: a copy of the file is kept first.
            const auto tamano = std::filesystem::file_size(ruta);
            if (tamano != static_cast<uintmax_t>(tabla_.Count()) * kBytesTarifa) {
                const auto copia = CopiaFechada(ruta);
                // A table cut at the most it holds says so; other damage names where it begins.
                const std::string demasiadas = tabla_.Count() == static_cast<int>(kMaxTarifas)
                                                   ? ProblemaArchivoTarifas(ruta)
                                                   : std::string();
                Avisar(QMessageBox::Warning,
                       (demasiadas.empty()
                            ? QStringLiteral("El archivo de tarifas tiene datos que no se pueden "
                                             "leer después de la tarifa %1; se han leído %1 "
                                             "tarifas.")
                                  .arg(tabla_.Count())
                            : Q(demasiadas)) +
                           QStringLiteral(" Se ha guardado una copia del archivo tal como estaba "
                                          "en %1.")
                               .arg(Q(copia.string())));
            }
        } catch (const std::exception& e) {
            // Unread, or not kept as a copy: saving over it would lose what was not read.
            sin_guardar_ = true;
            Avisar(QMessageBox::Critical,
                   QStringLiteral("No se puede leer el archivo de tarifas: %1. No se guardará "
                                  "sobre él en esta sesión.")
                       .arg(e.what()));
        }
        if (tabla_.Count() > 0 && tabla_.Count() <= kUltimaBono)
            Avisar(QMessageBox::Warning,
                   QStringLiteral("La tabla tiene %1 tarifas. Faltan tarifas de bono: las "
                                  "posiciones 1 a 4 deben tener las de 10DIA, 50DIA, 10NOCHE y "
                                  "50NOCHE. Añádalas con «Nueva».")
                       .arg(tabla_.Count()));
    }
    LlenarLista();
    Seleccionar(tabla_.Count() > 0 ? 0 : -1);
}

bool fTarifas::Guardar() {
    AplicarPendientes();
    if (sin_guardar_) {
        Avisar(QMessageBox::Critical,
               QStringLiteral("El archivo de tarifas no se pudo leer entero ni copiar: no se "
                              "guarda sobre él. Exporte la tabla a CSV para no perder los "
                              "cambios."));
        return false;
    }
    try {
        tabla_.Save();
    } catch (const std::exception& e) {
        Avisar(QMessageBox::Critical,
               QStringLiteral("No se han podido guardar las tarifas: %1").arg(e.what()));
        return false;
    }
    modificada_ = false;
    setWindowModified(false);
    return true;
}

void fTarifas::LlenarLista() {
    cargando_ = true;
    gTarifas_->setRowCount(tabla_.Count());
    for (int p = 0; p < tabla_.Count(); ++p) {
        auto* pos = new QTableWidgetItem(QString::number(p));
        pos->setTextAlignment(Qt::AlignCenter);
        gTarifas_->setItem(p, 0, pos);
        gTarifas_->setItem(p, 1, new QTableWidgetItem(Nombre(tabla_, p)));
        gTarifas_->setItem(p, 2, new QTableWidgetItem(Q(SignificadoPosicion(p))));
    }
    gTarifas_->resizeColumnToContents(0);
    gTarifas_->resizeColumnToContents(1);
    if (actual_ >= 0 && actual_ < tabla_.Count()) gTarifas_->selectRow(actual_);
    cargando_ = false;
}

void fTarifas::Seleccionar(int pos) {
    actual_ = pos >= 0 && pos < tabla_.Count() ? pos : -1;
    cargando_ = true;
    if (actual_ >= 0) gTarifas_->selectRow(actual_);
    cargando_ = false;
    MostrarTarifa();
}

void fTarifas::HabilitarEdicion() {
    const bool hay = actual_ >= 0;
    panel_->setEnabled(hay);
    cmdCopiar_->setEnabled(hay);
    cmdRenombrar_->setEnabled(hay);
    cmdBorrar_->setEnabled(hay && SePuedeBorrar(actual_));
    cmdBorrar_->setToolTip(hay && !SePuedeBorrar(actual_)
                               ? QStringLiteral("Las posiciones 0 a 4 no se pueden borrar.")
                               : QString());
}

void fTarifas::MostrarTarifa() {
    HabilitarEdicion();
    cargando_ = true;
    if (actual_ < 0) {
        txtNombre_->clear();
        txtCuota_->clear();
        lUso_->clear();
        for (auto& dia : txtImporte_)
            for (auto* t : dia) t->clear();
    } else {
        txtNombre_->setText(Nombre(tabla_, actual_));
        lUso_->setText(
            QStringLiteral("Posición %1: %2").arg(actual_).arg(Q(SignificadoPosicion(actual_))));
        txtCuota_->setText(Q(TextoDe(tabla_.Valor(actual_, "Conexion.Importe"))));
        int m = 0, s = 0;
        TiempoAIncluido(Hora(tabla_.Valor(actual_, "Conexion.Tiempo")), m, s);
        spMinutos_->setValue(m);
        spSegundos_->setValue(s);
        for (int d = 0; d < 3; ++d)
            for (int k = 0; k < 2; ++k) {
                txtImporte_[d][k]->setText(
                    Q(TextoDe(tabla_.Valor(actual_, Clave(d, k, "Importe")))));
                horaInicio_[d][k]->setTime(
                    ATime(Hora(tabla_.Valor(actual_, Clave(d, k, "Inicio")))));
                horaFin_[d][k]->setTime(ATime(Hora(tabla_.Valor(actual_, Clave(d, k, "Fin")))));
            }
    }
    cargando_ = false;
    MostrarHorario();
}

void fTarifas::MostrarHorario() {
    if (actual_ < 0) {
        franja_->Mostrar(HorasDelDia(FechaHora(), FechaHora()));
        lAvisos_->clear();
        return;
    }
    const int d = std::max(0, cmbDia_->currentIndex());
    auto hora = [this](int dia, int k, const char* campo) {
        return Hora(tabla_.Valor(actual_, Clave(dia, k, campo)));
    };
    franja_->Mostrar(HorasDelDia(hora(d, 0, "Inicio"), hora(d, 0, "Fin")));
    QStringList avisos;
    for (int dia = 0; dia < 3; ++dia)
        for (const auto& a : AvisosHorario(hora(dia, 0, "Inicio"), hora(dia, 0, "Fin"),
                                           hora(dia, 1, "Inicio"), hora(dia, 1, "Fin")))
            avisos << QString::fromUtf8(kDiasVisibles[dia]) + QStringLiteral(": ") + Q(a);
    lAvisos_->setText(avisos.join(QLatin1Char('\n')));
}

void fTarifas::PonerValor(const std::string& clave, const Variante& valor) {
    if (actual_ < 0) return;
    tabla_.Valor(actual_, clave, valor);
    MarcarModificada();
    MostrarHorario();
}

bool fTarifas::PonerNombre(int pos, const QString& nombre) {
    const Comprobacion c = ComprobarNombre(S(nombre), tabla_, pos);
    if (!c.Bien()) {
        Avisar(QMessageBox::Warning, Q(c.error));
        return false;
    }
    const QString anterior = Nombre(tabla_, pos);
    if (Q(c.valor) == anterior) return true;
    if (anterior == QLatin1String(kTarifaPorDefecto) &&
        !Preguntar(QStringLiteral("Las llamadas y conexiones sin tarifa asignada se cobran con "
                                  "la tarifa «%1». Si le cambia el nombre, el medidor no la "
                                  "encontrará para ellas.\n\n¿Cambiar el nombre de todas "
                                  "formas?")
                       .arg(anterior)))
        return false;
    tabla_.Valor(pos, "Nombre", c.valor);
    MarcarModificada();
    if (auto* item = gTarifas_->item(pos, 1)) item->setText(Q(c.valor));
    return true;
}

void fTarifas::AplicarNombre() {
    if (cargando_ || actual_ < 0) return;
    const QString texto = txtNombre_->text();
    if (texto == Nombre(tabla_, actual_)) return;
    PonerNombre(actual_, texto);
    // Refused: the field shows the name the tariff keeps; taken: the name as stored (trimmed).
    cargando_ = true;
    txtNombre_->setText(Nombre(tabla_, actual_));
    cargando_ = false;
}

void fTarifas::AplicarImporte(QLineEdit* campo, const std::string& clave) {
    if (cargando_ || actual_ < 0) return;
    const QString guardado = Q(TextoDe(tabla_.Valor(actual_, clave)));
    if (campo->text() == guardado) return;
    const Comprobacion c = ComprobarImporte(S(campo->text()));
    cargando_ = true;
    campo->setText(c.Bien() ? Q(c.valor) : guardado);
    cargando_ = false;
    if (!c.Bien()) {
        Avisar(QMessageBox::Warning, Q(c.error));
        return;
    }
    PonerValor(clave, c.valor);
}

void fTarifas::AplicarPendientes() {
    // A name or amount still being typed, not yet confirmed with Return or by leaving the
    // field, is taken (or refused) like a confirmed one; unchanged fields are left alone.
    AplicarNombre();
    AplicarImporte(txtCuota_, "Conexion.Importe");
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k < 2; ++k) AplicarImporte(txtImporte_[d][k], Clave(d, k, "Importe"));
}

void fTarifas::ReducidaResto() {
    if (actual_ < 0) return;
    const int d = std::max(0, cmbDia_->currentIndex());
    FechaHora ini, fin;
    ReducidaComplementaria(Hora(tabla_.Valor(actual_, Clave(d, 0, "Inicio"))),
                           Hora(tabla_.Valor(actual_, Clave(d, 0, "Fin"))), ini, fin);
    PonerValor(Clave(d, 1, "Inicio"), ini);
    PonerValor(Clave(d, 1, "Fin"), fin);
    MostrarTarifa();
}

void fTarifas::Nueva() {
    const int pos = tabla_.Count();
    if (!pedir_nombre) return;
    const auto nombre = pedir_nombre(QStringLiteral("Nueva tarifa"),
                                     QStringLiteral("Nombre de la tarifa nueva (posición %1: %2):")
                                         .arg(pos)
                                         .arg(Q(SignificadoPosicion(pos))),
                                     Q(NombreLibre(NombrePropuesto(pos), tabla_)));
    if (!nombre) return;
    const Comprobacion c = ComprobarNombre(S(*nombre), tabla_, -1);
    if (!c.Bien()) {
        Avisar(QMessageBox::Warning, Q(c.error));
        return;
    }
    // A new tariff starts from the standard schedule with every amount at 0.
    cLlamada estandar{std::filesystem::path()};
    RellenarTablaEstandar(estandar);
    tabla_.Add();
    for (int campo = 0; campo < kCamposTarifa; ++campo) {
        const char* clave = ClaveDeCampo(campo);
        if (campo == 0)
            tabla_.Valor(pos, clave, c.valor);
        else if (CampoEsTexto(campo))
            tabla_.Valor(pos, clave, std::string("0"));
        else
            tabla_.Valor(pos, clave, estandar.Valor(0, clave));
    }
    tabla_.Valor(pos, "Conexion.Tiempo", FechaHora());
    MarcarModificada();
    actual_ = pos;
    LlenarLista();
    Seleccionar(pos);
}

void fTarifas::Copiar() {
    if (actual_ < 0 || !pedir_nombre) return;
    const int origen = actual_;
    const auto nombre =
        pedir_nombre(QStringLiteral("Copiar tarifa"),
                     QStringLiteral("Nombre de la copia de «%1»:").arg(Nombre(tabla_, origen)),
                     Q(NombreLibre(S(Nombre(tabla_, origen)), tabla_)));
    if (!nombre) return;
    const Comprobacion c = ComprobarNombre(S(*nombre), tabla_, -1);
    if (!c.Bien()) {
        Avisar(QMessageBox::Warning, Q(c.error));
        return;
    }
    tabla_.Add();
    const int pos = tabla_.Count() - 1;
    tabla_.Copy(pos, origen);
    tabla_.Valor(pos, "Nombre", c.valor);
    MarcarModificada();
    actual_ = pos;
    LlenarLista();
    Seleccionar(pos);
}

void fTarifas::Renombrar() {
    if (actual_ < 0 || !pedir_nombre) return;
    const auto nombre =
        pedir_nombre(QStringLiteral("Renombrar tarifa"),
                     QStringLiteral("Nombre nuevo de «%1»:").arg(Nombre(tabla_, actual_)),
                     Nombre(tabla_, actual_));
    if (!nombre) return;
    if (PonerNombre(actual_, *nombre)) MostrarTarifa();
}

void fTarifas::Borrar() {
    if (actual_ < 0) return;
    const QString nombre = Nombre(tabla_, actual_);
    if (!SePuedeBorrar(actual_)) {
        Avisar(QMessageBox::Information,
               EsPosicionBono(actual_)
                   ? QStringLiteral("La tarifa «%1» es la del bono %2 (posición %3). Las "
                                    "posiciones 1 a 4 son las de los bonos y no se pueden "
                                    "borrar ni mover; sí puede cambiar sus importes y horarios.")
                         .arg(nombre)
                         .arg(QLatin1String(kNombresBono[actual_ - kPrimeraBono]))
                         .arg(actual_)
                   : QStringLiteral("La tarifa «%1» de la posición 0 no se puede borrar: las "
                                    "tarifas de los bonos pasarían a otras posiciones.")
                         .arg(nombre));
        return;
    }
    if (!Preguntar(QStringLiteral("¿Borrar la tarifa «%1»? Las conexiones que la tengan "
                                  "asignada dejarán de encontrarla.")
                       .arg(nombre)))
        return;
    tabla_.Delete(actual_);
    MarcarModificada();
    const int siguiente = std::min(actual_, tabla_.Count() - 1);
    actual_ = siguiente;
    LlenarLista();
    Seleccionar(siguiente);
}

void fTarifas::ExportarACsv() {
    const QString ruta = elegir_csv ? elegir_csv(true) : QString();
    if (ruta.isEmpty()) return;
    try {
        EscribirAtomico(S(ruta), ExportarCsv(tabla_));
    } catch (const std::exception& e) {
        Avisar(QMessageBox::Critical,
               QStringLiteral("No se ha podido escribir %1: %2").arg(ruta, e.what()));
    }
}

void fTarifas::ImportarDeCsv() {
    const QString ruta = elegir_csv ? elegir_csv(false) : QString();
    if (ruta.isEmpty()) return;
    std::optional<std::string> texto;
    try {
        texto = LeerArchivo(S(ruta));
    } catch (const std::exception& e) {
        Avisar(QMessageBox::Critical,
               QStringLiteral("No se puede leer %1: %2").arg(ruta, e.what()));
        return;
    }
    if (!texto) {
        Avisar(QMessageBox::Critical, QStringLiteral("No existe el archivo %1.").arg(ruta));
        return;
    }
    const std::string error = ImportarCsv(*texto, tabla_);
    if (!error.empty()) {
        Avisar(QMessageBox::Warning,
               QStringLiteral("No se ha importado %1.\n\n%2").arg(ruta, Q(error)));
        return;
    }
    MarcarModificada();
    actual_ = 0;
    LlenarLista();
    Seleccionar(0);
    Avisar(QMessageBox::Information,
           QStringLiteral("Se han importado %1 tarifas. Pulse «Guardar» para escribirlas en el "
                          "archivo de tarifas.")
               .arg(tabla_.Count()));
}

void fTarifas::closeEvent(QCloseEvent* evento) {
    AplicarPendientes();
    if (!modificada_) {
        evento->accept();
        return;
    }
    const Respuesta r = preguntar_cambios
                            ? preguntar_cambios(QStringLiteral(
                                  "Hay cambios en las tarifas sin guardar. ¿Guardarlos "
                                  "antes de salir?"))
                            : Respuesta::Cancelar;
    if (r == Respuesta::Cancelar || (r == Respuesta::Guardar && !Guardar())) {
        evento->ignore();
        return;
    }
    evento->accept();
}

// ---------------------------------------------------------------------------------------

void UsarDialogos(fTarifas& v) {
    fTarifas* w = &v;
    v.mensaje = [w](QMessageBox::Icon icono, const QString& titulo, const QString& texto) {
        QMessageBox caja(icono, titulo, texto, QMessageBox::Ok, w);
        caja.exec();
    };
    v.pregunta = [w](const QString& titulo, const QString& texto) {
        return QMessageBox::question(w, titulo, texto) == QMessageBox::Yes;
    };
    v.preguntar_cambios = [w](const QString& texto) {
        QMessageBox caja(QMessageBox::Warning, kTitulo, texto,
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, w);
        caja.button(QMessageBox::Save)->setText(QStringLiteral("&Guardar"));
        caja.button(QMessageBox::Discard)->setText(QStringLiteral("&Descartar"));
        caja.button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancelar"));
        caja.setDefaultButton(QMessageBox::Save);
        switch (caja.exec()) {
        case QMessageBox::Save:
            return fTarifas::Respuesta::Guardar;
        case QMessageBox::Discard:
            return fTarifas::Respuesta::Descartar;
        default:
            return fTarifas::Respuesta::Cancelar;
        }
    };
    v.pedir_nombre = [w](const QString& titulo, const QString& texto,
                         const QString& propuesto) -> std::optional<QString> {
        bool ok = false;
        const QString n =
            QInputDialog::getText(w, titulo, texto, QLineEdit::Normal, propuesto, &ok);
        if (!ok) return std::nullopt;
        return n;
    };
    v.elegir_csv = [w](bool guardar) {
        const QString filtro = QStringLiteral("Hojas CSV (*.csv);;Todos los archivos (*)");
        QString ruta = guardar ? QFileDialog::getSaveFileName(w, QStringLiteral("Exportar CSV"),
                                                              QStringLiteral("Tarifas.csv"), filtro)
                               : QFileDialog::getOpenFileName(w, QStringLiteral("Importar CSV"),
                                                              QString(), filtro);
        if (guardar && !ruta.isEmpty() &&
            !ruta.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            ruta += QStringLiteral(".csv");
        return ruta;
    };
}

} // namespace brivalon
