/*
 * A wizard that archives the calls of the register into copy files, and recovers, views or deletes
 * those copies, one page at a time. The pair accion_ (what was chosen) and paso_ (where the user
 * is) drives it: Siguiente and Atras switch on both to pick the next page, and Finalizar does the
 * closing work of the action. On the way the pages fill nombre_, descripcion_, desde_, hasta_ and
 * borrar_, which Archivar then uses, so they must be set before it runs. The index is loaded when
 * the window is built, grows in memory with each copy and is written back on closing. carpeta_ is
 * the fixed archive folder, while carpeta2_ is the folder being browsed and may move away from it.
 */
#include "tools/farchivo.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "core/archivo.h"
#include "core/periodo.h"
#include "core/reloj.h"
#include "ventanas/maqueta.h"
#include "ventanas/tablas.h"

namespace brivalon {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::filesystem::path Ruta(const QString& s) {
    return std::filesystem::path(s.toStdString());
}

// The order must match the ten texts of a FilaVista, since data() uses the column number directly
// as the index into the row.
const char* const kCabeceras[10] = {"Dia",  "Hora", "Duracion", "Coste",         "Tarifa",
                                    "Tipo", "Bono", "Conexion", "Kbs Recibidos", "Kbs Enviados"};
// One width per column, in the same order as kCabeceras.
const int kAnchos[10] = {900, 900, 900, 700, 1100, 950, 400, 1000, 670, 670}; // twips

// Columns 4 to 7 (Tarifa, Tipo, Bono, Conexion) are centred; the others are aligned to the right.
Qt::Alignment Alineacion(int columna) {
    const bool centro = columna >= 4 && columna <= 7;
    return (centro ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
}

// One step of the wizard: a panel of controls one above the other.
QWidget* PanelPaso(QWidget* padre, const char* nombre) {
    // The layout attaches itself to the panel it gets as parent, and Poner depends on finding it
    // there.
    auto* p = Nuevo<QWidget>(padre, nombre);
    new QVBoxLayout(p);
    return p;
}

// The panel must come from PanelPaso or have a layout of its own. Controls appear from top to
// bottom in the order of the calls.
void Poner(QWidget* panel, QWidget* w) {
    panel->layout()->addWidget(w);
}

QLineEdit* Caja(QWidget* padre, const char* nombre) {
    return Nuevo<QLineEdit>(padre, nombre);
}

QListWidget* Lista(QWidget* padre, const char* nombre) {
    return Nuevo<QListWidget>(padre, nombre);
}

} // namespace

// ---- View grid model ------------------------------------------------------------------------

void ModeloVista::Fijar(std::vector<FilaVista> filas) {
    // The rows change only between the begin and end of a reset, so that the view drops the
    // indexes it held on the old rows. Each row given must have ten texts, because data() reads
    // any of the ten columns without looking at the row's size.
    beginResetModel();
    filas_ = std::move(filas);
    // No rows become one row of ten empty texts, so the grid never has fewer than one row.
    if (filas_.empty()) filas_.emplace_back(10);
    endResetModel();
}

// A valid parent means a cell, and cells have no children in a table, so the count is then zero.
int ModeloVista::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloVista::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : 10;
}

QVariant ModeloVista::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= 10) return {};
    if (rol == Qt::DisplayRole) return QString::fromUtf8(kCabeceras[seccion]);
    if (rol == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

QVariant ModeloVista::data(const QModelIndex& ix, int rol) const {
    // Only the column is compared with its limit; the row is taken as one that rowCount allowed.
    if (!ix.isValid() || ix.column() < 0 || ix.column() >= 10) return {};
    if (rol == Qt::TextAlignmentRole) return int(Alineacion(ix.column()));
    if (rol != Qt::DisplayRole) return {};
    return Q(filas_[static_cast<size_t>(ix.row())][static_cast<size_t>(ix.column())]);
}

// ---- The window -----------------------------------------------------------------------------

fArchivo::fArchivo(EstadoPrincipal& estado, QWidget* parent)
    : QWidget(parent, Qt::Window), estado_(estado), carpeta_(CarpetaCopias()) {
    setObjectName(QStringLiteral("fArchivo"));
    setWindowTitle(QStringLiteral("Archivo"));
    // The controls and their connections must exist before anything below, which fills the lists
    // and relies on the option handlers.
    Construir();

    // Opening: the folder, the index, the first page, the option buttons, the grid.
    std::error_code ec;
    // A failure is not reported here; the folder is tried again on closing, when the index is
    // saved.
    std::filesystem::create_directories(carpeta_, ec);
    // The chooser starts in the archive folder. From then on CambiarCarpeta moves only carpeta2_;
    // new copies keep going to carpeta_.
    carpeta2_ = carpeta_;
    ListarDir1();
    ListarDir2();
    indice_ = CargarIndice(carpeta_);

    logo_.DrawingObject(Picture1_);
    logo_.Caption(QStringLiteral("Paso 1"));
    logo_.StartColor(QColor(0, 0, 128));
    logo_.EndColor(QColor(128, 255, 255));
    logo_.Draw();
    for (QWidget* p : {Picture3_, Picture4_, Picture5_, Picture6_, Picture7_, Picture8_, Picture9_})
        p->hide();
    Picture2_->show();
    cmdAtras_->setEnabled(false);
    cmdSiguiente_->setEnabled(false);
    cmdFinalizar_->setEnabled(false);

    // Checking a button emits toggled, so these lines also set state: Option8_ fills desde_ and
    // hasta_ through PeriodoLabels, and Option6_ keeps Finalizar disabled. Option4_ has no
    // handler; Siguiente reads it when it is needed.
    Option4_->setChecked(true);
    Option6_->setChecked(true);
    Option8_->setChecked(true);
    Option1_->setChecked(true); // their handlers: delete flag on, period labels of all data
}

fArchivo::~fArchivo() = default;

// The picture strip stands on the left; on the right come the two groups of pages, one above the
// other, and the row of buttons. The pages must be built before the constructor hides all but the
// first.
void fArchivo::Construir() {
    auto* raiz = new QHBoxLayout(this);
    Picture1_ = new QLabel(this);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Picture1_->setFixedWidth(48);
    Picture1_->setMinimumHeight(260);
    raiz->addWidget(Picture1_);

    auto* derecha = new QVBoxLayout;
    raiz->addLayout(derecha, 1);

    derecha->addWidget(ConstruirPasosArchivar(), 1);
    derecha->addWidget(ConstruirPasosRecuperar(), 1);

    auto* botones = new QHBoxLayout;
    cmdAtras_ = Boton(this, "cmdAtras", QStringLiteral("&Atras"));
    cmdSiguiente_ = Boton(this, "cmdSiguiente", QStringLiteral("&Siguiente"));
    cmdFinalizar_ = Boton(this, "cmdFinalizar", QStringLiteral("&Finalizar"));
    cmdSalir_ = Boton(this, "cmdSalir", QStringLiteral("&Cancelar"));
    botones->addStretch(1);
    for (QPushButton* b : {cmdAtras_, cmdSiguiente_, cmdFinalizar_, cmdSalir_}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    derecha->addLayout(botones);
    connect(cmdAtras_, &QPushButton::clicked, this, &fArchivo::Atras);
    connect(cmdSiguiente_, &QPushButton::clicked, this, &fArchivo::Siguiente);
    connect(cmdFinalizar_, &QPushButton::clicked, this, &fArchivo::Finalizar);
    connect(cmdSalir_, &QPushButton::clicked, this, &QWidget::close);
}

// The steps of archiving: the action, the period, the name of the copy, remove or keep. They
// share one place with the other steps; only one is shown at a time.
QWidget* fArchivo::ConstruirPasosArchivar() {
    auto* pasos = new QWidget(this);
    auto* v = new QVBoxLayout(pasos);
    v->setContentsMargins(0, 0, 0, 0);

    // Choose the action.
    Picture2_ = PanelPaso(this, "Picture2");
    Poner(Picture2_,
          Etiqueta(Picture2_, "Label1", QStringLiteral("Seleccione una accion a realizar:")));
    lAccion_ = Lista(Picture2_, "lAccion");
    for (const char* linea : {"Archivar datos actuales", "Recuperar datos archivados",
                              "Ver datos archivados", "Borrar datos del disco!"})
        lAccion_->addItem(QString::fromUtf8(linea));
    Poner(Picture2_, lAccion_);
    // A click on the row that is already current changes no row, so currentRowChanged stays
    // silent. This signal still arrives, and lets the user enable Siguiente again after Atras has
    // disabled it.
    connect(lAccion_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { ElegirAccion(lAccion_->row(it)); });
    connect(lAccion_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { ElegirAccionDoble(lAccion_->row(it)); });
    // From the keyboard: the arrows choose, Return goes on.
    connect(lAccion_, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0) ElegirAccion(fila);
    });
    IntroComoDobleClic(lAccion_);

    // Period to archive.
    Picture9_ = PanelPaso(this, "Picture9");
    Poner(Picture9_,
          Etiqueta(Picture9_, "Label11", QStringLiteral("Elija el periodo para archivar:")));
    Option8_ = Opcion(Picture9_, "Option8", QStringLiteral("&Todos los datos"));
    Option7_ = Opcion(Picture9_, "Option7", QStringLiteral("&Hasta el ultimo periodo finalizado."));
    Poner(Picture9_, Option8_);
    Poner(Picture9_, Option7_);
    Poner(Picture9_, Etiqueta(Picture9_, "Label12", QStringLiteral("Desde:")));
    lDesde_ = Etiqueta(Picture9_, "lDesde", QString());
    Poner(Picture9_, lDesde_);
    Poner(Picture9_, Etiqueta(Picture9_, "Label13", QStringLiteral("Hasta:")));
    lHasta_ = Etiqueta(Picture9_, "lHasta", QString());
    Poner(Picture9_, lHasta_);
    // A change of option emits toggled twice, once for the button that goes off and once for the
    // one that goes on. Testing si makes only the newly checked one act; the other pairs of
    // options do the same.
    connect(Option8_, &QRadioButton::toggled, this, [this](bool si) {
        if (si) PeriodoLabels(true);
    });
    connect(Option7_, &QRadioButton::toggled, this, [this](bool si) {
        if (si) PeriodoLabels(false);
    });

    // Name of the new copy.
    Picture3_ = PanelPaso(this, "Picture3");
    Poner(Picture3_,
          Etiqueta(Picture3_, "Label2", QStringLiteral("Archivar con el siguiente nombre:")));
    txtNombre_ = Caja(Picture3_, "txtNombre");
    Poner(Picture3_, txtNombre_);
    Poner(Picture3_, Etiqueta(Picture3_, "Label3", QStringLiteral("Descripcion del archivo:")));
    txtDescripcion_ = Caja(Picture3_, "txtDescripcion");
    Poner(Picture3_, txtDescripcion_);
    // Copies are always written into the archive folder: Dir1 only shows it.
    Dir1_ = Lista(Picture3_, "Dir1");
    Dir1_->setSelectionMode(QAbstractItemView::NoSelection);
    Poner(Picture3_, Dir1_);

    // Remove or keep.
    Picture4_ = PanelPaso(this, "Picture4");
    Poner(Picture4_, Etiqueta(Picture4_, "Label5", QStringLiteral("Elija una opcion:")));
    Option1_ = Opcion(Picture4_, "Option1", QStringLiteral("&Borrar datos al archivar"));
    Option2_ = Opcion(Picture4_, "Option2", QStringLiteral("Archivar y c&onservar datos."));
    Poner(Picture4_, Option1_);
    Poner(Picture4_, Option2_);
    // borrar_ follows these two buttons only while they are being changed. The recover path sets
    // it to false without touching them, which is why Finalizar reads Option1_ again.
    connect(Option1_, &QRadioButton::toggled, this, [this](bool si) {
        if (si) borrar_ = true;
    });
    connect(Option2_, &QRadioButton::toggled, this, [this](bool si) {
        if (si) borrar_ = false;
    });

    // The panels were created as children of the window; adding them to this layout moves them
    // under pasos.
    for (QWidget* p : {Picture2_, Picture9_, Picture3_, Picture4_}) v->addWidget(p, 1);
    return pasos;
}

// The steps of recovering, viewing and deleting: how to recover, the copy, its view, the
// confirmation of a deletion.
QWidget* fArchivo::ConstruirPasosRecuperar() {
    auto* pasos = new QWidget(this);
    auto* v = new QVBoxLayout(pasos);
    v->setContentsMargins(0, 0, 0, 0);

    // How to recover.
    Picture5_ = PanelPaso(this, "Picture5");
    Poner(Picture5_, Etiqueta(Picture5_, "Label4", QStringLiteral("Elija una opcion:")));
    Option3_ =
        Opcion(Picture5_, "Option3", QStringLiteral("&Recuperar otros y sustituir los actuales."));
    Option4_ = Opcion(Picture5_, "Option4",
                      QStringLiteral("&Guardar datos actuales antes de recuperar otros."));
    Poner(Picture5_, Option3_);
    Poner(Picture5_, Option4_);

    // Choose a copy.
    Picture6_ = PanelPaso(this, "Picture6");
    Poner(Picture6_, Etiqueta(Picture6_, "Label6", QStringLiteral("Seleccione un archivo:")));
    // Which folder the lists show.
    lCarpeta2_ = Etiqueta(Picture6_, "lCarpeta2", QString());
    lCarpeta2_->setWordWrap(true);
    Poner(Picture6_, lCarpeta2_);
    Dir2_ = Lista(Picture6_, "Dir2");
    Poner(Picture6_, Dir2_);
    // The text is copied before the folder changes, because CambiarCarpeta empties the list and so
    // destroys the item.
    connect(Dir2_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        const QString n = it->text();
        CambiarCarpeta(n == QLatin1String("..") ? carpeta2_.parent_path() : carpeta2_ / Ruta(n));
    });
    IntroComoDobleClic(Dir2_);
    File1_ = Lista(Picture6_, "File1");
    Poner(Picture6_, File1_);
    connect(File1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { ElegirArchivo(it->text()); });
    connect(File1_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { ElegirArchivoDoble(it->text()); });
    // The item is null when the list has no current row, as after the setCurrentRow(-1) of
    // ListarDir2, so it is tested before use.
    connect(File1_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* it) {
        if (it) ElegirArchivo(it->text());
    });
    IntroComoDobleClic(File1_);
    Poner(Picture6_, Etiqueta(Picture6_, "Label7", QStringLiteral("Descripcion:")));
    txtDescripcion2_ = Caja(Picture6_, "txtDescripcion2");
    Poner(Picture6_, txtDescripcion2_);

    // View a copy.
    Picture7_ = PanelPaso(this, "Picture7");
    {
        auto* fila = new QWidget(Picture7_);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(Etiqueta(fila, "Label9", QStringLiteral("Periodo:")));
        lPeriodo_ = Etiqueta(fila, "lPeriodo", QString());
        h->addWidget(lPeriodo_, 1);
        Poner(Picture7_, fila);
    }
    Grid1_ = new QTableView(Picture7_);
    Grid1_->setObjectName(QStringLiteral("Grid1"));
    modelo_ = new ModeloVista(this);
    Grid1_->setModel(modelo_);
    // Tab goes on to the wizard's buttons; the arrows move in the grid.
    Grid1_->setTabKeyNavigation(false);
    Grid1_->verticalHeader()->hide();
    const int dpi = std::max(1, logicalDpiX());
    // A twip is 1/1440 of an inch, so pixels are twips * dpi / 1440, rounded down. At 96 dpi a
    // width of 900 gives 60 pixels and one of 400 gives 26.
    for (int c = 0; c < 10; ++c) Grid1_->setColumnWidth(c, kAnchos[c] * dpi / 1440);
    Poner(Picture7_, Grid1_);

    // Confirm deletion.
    Picture8_ = PanelPaso(this, "Picture8");
    Label10_ = Etiqueta(Picture8_, "Label10",
                        QStringLiteral("Se borraran definitivamente los datos de su disco duro. "
                                       "¿Desea continuar?:"));
    Label10_->setWordWrap(true);
    Poner(Picture8_, Label10_);
    Option5_ = Opcion(Picture8_, "Option5", QStringLiteral("S&i"));
    Option6_ = Opcion(Picture8_, "Option6", QStringLiteral("&No"));
    Poner(Picture8_, Option5_);
    Poner(Picture8_, Option6_);
    // Finalizar is the only way to carry out the deletion, and on this page it is enabled only
    // while the answer is yes.
    connect(Option5_, &QRadioButton::toggled, this, [this](bool si) {
        if (si) cmdFinalizar_->setEnabled(true);
    });
    connect(Option6_, &QRadioButton::toggled, this, [this](bool si) {
        if (si) cmdFinalizar_->setEnabled(false);
    });

    for (QWidget* p : {Picture5_, Picture6_, Picture7_, Picture8_}) v->addWidget(p, 1);
    return pasos;
}

// ---- Pages ----------------------------------------------------------------------------------

void fArchivo::Pintar(const char* caption) {
    logo_.Caption(QString::fromUtf8(caption));
    logo_.Draw();
}

// Shows one page and hides the other seven, hiding first so that two pages do not share the space.
// It leaves the buttons alone: each caller sets them for the new page. A step number does not name
// a page by itself: Picture3_ is step 3 when archiving but 4 when recovering, and Picture6_ is
// step 3 when recovering but 2 when viewing or deleting. paso_ has meaning only together with
// accion_.
void fArchivo::Ir(int paso, QWidget* pagina, const char* caption) {
    paso_ = paso;
    for (QWidget* p :
         {Picture2_, Picture3_, Picture4_, Picture5_, Picture6_, Picture7_, Picture8_, Picture9_})
        if (p != pagina) p->hide();
    pagina->show();
    Pintar(caption);
}

void fArchivo::resizeEvent(QResizeEvent* e) {
    // The strip grows with the window, so the logo is drawn again once the base class has handled
    // the new size.
    QWidget::resizeEvent(e);
    logo_.Draw();
}

// Sets more than the labels: desde_ and hasta_ are the range that Archivar passes on. They are
// worked out when an option becomes checked, not when the page is shown, so the recover path can
// archive without ever passing through the period page.
void fArchivo::PeriodoLabels(bool todos) {
    const RangoArchivo r = RangoPropuesto(estado_.log, todos, estado_.bono.DiaFactura(),
                                          estado_.bono.perFactura(), Hoy());
    desde_ = r.desde;
    hasta_ = r.hasta;
    lDesde_->setText(Q(desde_.TextoFecha()));
    lHasta_->setText(Q(hasta_.TextoFecha()));
}

// Runs on each move forward to the name page and replaces whatever was typed there. Going back
// from step 4 to step 3 does not call it, so a typed name and description survive that. The name
// comes from the number of index entries: with 12 entries it is Copia012.CPR.
void fArchivo::Proponer() {
    txtNombre_->setText(Q(NombrePropuesto(indice_.size())));
    txtDescripcion_->clear();
    ListarDir1();
}

void fArchivo::ListarDir1() {
    Dir1_->clear();
    Dir1_->addItem(QString::fromStdString(carpeta_.string()));
}

// Rebuilds both lists from carpeta2_ and leaves no copy chosen, so whoever calls it must expect
// ArchivoElegido to be empty afterwards.
void fArchivo::ListarDir2() {
    Dir2_->clear();
    File1_->clear();
    Dir2_->setToolTip(QString::fromStdString(carpeta2_.string()));
    lCarpeta2_->setText(
        QStringLiteral("Carpeta: %1").arg(QString::fromStdString(carpeta2_.string())));
    const QDir dir(QString::fromStdString(carpeta2_.string()));
    // A root folder is its own parent, so it gets no ".." entry: "/datos/Copias" has one, "/" has
    // none.
    if (carpeta2_.has_parent_path() && carpeta2_.parent_path() != carpeta2_)
        Dir2_->addItem(QStringLiteral(".."));
    Dir2_->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
    // Only names ending in .CPR are listed, in upper or lower case, so the "bak" files kept from
    // replaced copies do not appear.
    File1_->addItems(dir.entryList({QStringLiteral("*.CPR")}, QDir::Files, QDir::Name));
    File1_->setCurrentRow(-1);
    File1_->clearSelection();
}

// Reads the selection, not the current row, and gives an empty text when nothing is selected. The
// rest of the window uses that empty text to mean that there is no copy to work on.
QString fArchivo::ArchivoElegido() const {
    const auto elegidos = File1_->selectedItems();
    return elegidos.isEmpty() ? QString() : elegidos.front()->text();
}

void fArchivo::Avisar(const std::string& texto) {
    // The message callback is optional; without it the warning is dropped and the caller goes on
    // in the same way.
    if (estado_.mensaje) estado_.mensaje(QMessageBox::Warning, QStringLiteral("Archivo"), Q(texto));
}

// nombre_ and descripcion_ change only when the name is accepted. On false the user has been told
// why, and the caller must stay on the page.
bool fArchivo::TomarNombre() {
    const std::string nombre = txtNombre_->text().toStdString();
    const std::string problema = ProblemaNombreCopia(nombre);
    if (!problema.empty()) {
        Avisar(problema);
        return false;
    }
    nombre_ = nombre;
    descripcion_ = txtDescripcion_->text().toStdString();
    return true;
}

// Needs the name, the range and borrar_ settled beforehand. It reports a failure itself, so
// callers only have to stop on false.
bool fArchivo::Archivar() {
    const ResultadoArchivo r = ArchivarCopia(estado_.log, indice_, carpeta_, nombre_, descripcion_,
                                             desde_, hasta_, borrar_);
    // The test is on problema and not on escrito: a run that writes nothing but reports no problem
    // still lets the caller go on.
    if (!r.problema.empty()) {
        Avisar(r.problema);
        return false;
    }
    // The new copy shows in the chooser when it lists the archive folder.
    if (carpeta2_ == carpeta_) ListarDir2();
    return true;
}

// Clears the way for replacing the register, and returns true only when that may go on. The order
// matters: the user agrees first, then the current calls are saved as a dated copy, and only then
// may the caller overwrite them. An empty register has nothing to lose, so it passes without a
// question.
bool fArchivo::SustituirRegistro(int llamadas_copia) {
    const Log& log = estado_.log;
    if (log.Count() == 0) return true;
    const int sin_copia = LlamadasSinCopia(log, carpeta_, indice_);
    // The name goes in last, so that a "%1" inside it is not taken for a place still to be filled.
    QString texto =
        QStringLiteral(
            "Las %1 llamadas del registro actual se sustituirán por las %2 de la copia «%3».\n")
            .arg(log.Count())
            .arg(llamadas_copia)
            .arg(Q(nombre_));
    if (sin_copia == 0)
        texto += QStringLiteral("Todas las llamadas del registro están en alguna copia.");
    else if (sin_copia == 1)
        texto += QStringLiteral("1 llamada del registro no está en ninguna copia.");
    else
        texto +=
            QStringLiteral("%1 llamadas del registro no están en ninguna copia.").arg(sin_copia);
    texto +=
        QStringLiteral("\nEl registro actual se guardará como una copia fechada en %1.\n¿Desea "
                       "continuar?")
            .arg(Q(carpeta_.string()));
    // With no callback to ask through, the answer counts as no, and the register stays.
    if (!estado_.pregunta ||
        !estado_.pregunta(QMessageBox::Warning, QStringLiteral("Archivo"), texto))
        return false;
    const ResultadoArchivo g = GuardarSustituido(estado_.log, indice_, carpeta_, Ahora());
    // Here escrito is what counts, unlike in Archivar: the calls are about to be replaced, so
    // their copy must really have been written. The empty register, which writes none, has already
    // returned above.
    if (!g.escrito) {
        Avisar(g.problema + "\nNo se ha cambiado el registro de llamadas.");
        return false;
    }
    // The index names the new copy at once, so that a crash cannot hide it.
    try {
        SalvarIndice(carpeta_, indice_);
    } catch (const std::exception& e) {
        // Only a warning: the copy itself is already on disk, so the replacement goes on, and
        // closeEvent tries to save the index again.
        Avisar(std::string("No se ha podido guardar el índice de copias: ") + e.what());
    }
    if (carpeta2_ == carpeta_) ListarDir2();
    return true;
}

// The chooser is the last page of recovering, so Finalizar takes the place of Siguiente and needs
// a copy already selected.
void fArchivo::IrAElegirCopia() {
    Ir(3, Picture6_, "Paso 3 de 3");
    cmdFinalizar_->setEnabled(!ArchivoElegido().isEmpty());
    cmdSiguiente_->setEnabled(false);
}

// ---- Events ---------------------------------------------------------------------------------

void fArchivo::ElegirAccion(int accion) {
    // A row outside 0 to 3 leaves the earlier choice as it was.
    if (accion < 0 || accion > 3) return;
    accion_ = accion;
    // If the row was not current, this emits currentRowChanged and the method runs once more with
    // the same row; that second call changes no row, so it ends there.
    lAccion_->setCurrentRow(accion);
    cmdSiguiente_->setEnabled(true);
}

void fArchivo::ElegirAccionDoble(int accion) {
    ElegirAccion(accion);
    if (accion_ >= 0) Siguiente();
}

// The steps run 1, 2, 3, 4 when archiving and 1, 2, 3 when viewing or deleting. Recovering goes 1,
// 2, 3, or 1, 2, 4, 3 when the current calls are to be saved first. A branch that fails returns
// before Ir, so the page and its buttons stay as they were.
void fArchivo::Siguiente() {
    const bool hay_archivo = !ArchivoElegido().isEmpty();
    switch (accion_) {
    case 0: // archive
        if (paso_ == 1) {
            Ir(2, Picture9_, "Paso 2 de 4");
            cmdAtras_->setEnabled(true);
        } else if (paso_ == 2) {
            Proponer();
            Ir(3, Picture3_, "Paso 3 de 4");
        } else if (paso_ == 3) {
            if (!TomarNombre()) return;
            Ir(4, Picture4_, "Paso 4 de 4");
            cmdFinalizar_->setEnabled(true);
            cmdSiguiente_->setEnabled(false);
        }
        break;
    case 1: // recover
        if (paso_ == 1) {
            Ir(2, Picture5_, "Paso 2 de 3");
            cmdAtras_->setEnabled(true);
        } else if (paso_ == 2) {
            if (Option4_->isChecked()) {
                Proponer();
                // Step 4 comes before step 3 on this path: it is the name page, and leaving it
                // archives the calls and leads to the chooser.
                Ir(4, Picture3_, "Paso 2");
            } else {
                IrAElegirCopia();
            }
        } else if (paso_ == 4) {
            if (!TomarNombre()) return;
            // The current calls are archived and kept, whatever Option1 shows.
            borrar_ = false;
            // The range of the period page as it stands (all data unless Option7 was chosen).
            if (!Archivar()) return;
            IrAElegirCopia();
        }
        break;
    case 2: // view
    case 3: // delete
        if (paso_ == 1) {
            Ir(2, Picture6_, "Paso 2 de 3");
            cmdAtras_->setEnabled(true);
            // A copy selected on an earlier visit is still selected, and then Siguiente may stay
            // enabled.
            if (!hay_archivo) cmdSiguiente_->setEnabled(false);
        } else if (paso_ == 2 && accion_ == 2) {
            if (!hay_archivo) return;
            nombre_ = ArchivoElegido().toStdString();
            // The copy goes into vista_, a register apart, so viewing never touches estado_.log.
            const LecturaCopia r = RecuperarCopia(carpeta2_, nombre_, vista_);
            if (!r.completa) {
                Avisar(r.problema);
                return;
            }
            modelo_->Fijar(
                FilasVista(vista_, estado_.ajustes.con_impuestos, estado_.ajustes.impuestos));
            lPeriodo_->setText(Q(PeriodoVista(vista_)));
            Ir(3, Picture7_, "Paso 3 de 3");
            AjustarColumnas(Grid1_);
            cmdFinalizar_->setEnabled(true);
            cmdSiguiente_->setEnabled(false);
        } else if (paso_ == 2) {
            // Each visit starts from no, even if yes was left checked for another copy.
            Option6_->setChecked(true);
            Label10_->setText(
                QStringLiteral("Se borrará definitivamente la copia «%1» (%2) de su disco "
                               "duro. ¿Desea continuar?:")
                    .arg(ArchivoElegido(), Q((carpeta2_ / Ruta(ArchivoElegido())).string())));
            Ir(3, Picture8_, "Paso 3 de 3");
            cmdSiguiente_->setEnabled(false);
            // Needed besides the handler of Option6_: if no was already checked, setChecked emits
            // nothing and the handler does not run.
            cmdFinalizar_->setEnabled(false);
        }
        break;
    default:
        break;
    }
}

// Step 2 goes back to the list of actions whatever the action; the later steps depend on it. Each
// case undoes the button changes that Siguiente made on entering the page being left.
void fArchivo::Atras() {
    if (paso_ == 2) {
        Ir(1, Picture2_, accion_ == 0 ? "Paso 1 de 4" : "Paso 1 de 3");
        cmdAtras_->setEnabled(false);
        if (accion_ == 3) cmdSiguiente_->setEnabled(false);
        return;
    }
    switch (accion_) {
    case 0:
        if (paso_ == 3) {
            Ir(2, Picture9_, "Paso 2 de 4");
        } else if (paso_ == 4) {
            Ir(3, Picture3_, "Paso 3 de 4");
            cmdFinalizar_->setEnabled(false);
            cmdSiguiente_->setEnabled(true);
        }
        break;
    case 1:
        if (paso_ == 4) {
            Ir(2, Picture5_, "Paso 2 de 3");
        } else if (paso_ == 3) {
            // Goes back to the options even if the name page came in between, because its copy is
            // already written. Moving on again with Option4_ checked proposes a new name and
            // archives once more.
            Ir(2, Picture5_, "Paso 2 de 3");
            cmdFinalizar_->setEnabled(false);
            cmdSiguiente_->setEnabled(true);
        }
        break;
    case 2:
    case 3:
        if (paso_ == 3) {
            Ir(2, Picture6_, "Paso 2 de 3");
            cmdFinalizar_->setEnabled(false);
            // The copy that led to step 3 is still selected, so the user can move on again at
            // once.
            cmdSiguiente_->setEnabled(true);
        }
        break;
    default:
        break;
    }
}

// A break leads to close(), and a return keeps the window open so that the user can correct
// something or try again.
void fArchivo::Finalizar() {
    switch (accion_) {
    case 0: {
        // Read from the button again because borrar_ may be stale. If the user began a recovery
        // that saved the calls, borrar_ became false; after going back to archive, Option1_ may
        // still show that they are to be removed.
        borrar_ = Option1_->isChecked();
        if (!Archivar()) return;
        Notificar(QStringLiteral("Los datos se han archivado en la copia «%1»%2.")
                      .arg(Q(nombre_),
                           borrar_ ? QStringLiteral(" y se han borrado del registro") : QString()));
        // The main window shows a period of calls that may be gone, so it is reset to run from the
        // first remaining call to today, or from today to today when none is left. When the calls
        // are kept, nothing there has changed.
        if (borrar_) {
            const FechaHora hoy = Hoy();
            estado_.periodo_ini = estado_.log.Count() > 0 ? estado_.log.Dia(0).Fecha() : hoy;
            estado_.periodo_fin = hoy;
            if (estado_.rellenar_grid)
                estado_.rellenar_grid(estado_.periodo_ini, estado_.periodo_fin);
            if (ir_a_llamada) ir_a_llamada();
        }
        break;
    }
    case 1: {
        // Kept in a variable because SustituirRegistro may list the folder again, which clears the
        // selection; the steps after it still need the name.
        const QString elegido = ArchivoElegido();
        if (elegido.isEmpty()) return;
        nombre_ = elegido.toStdString();
        // The copy is read whole before anything is asked or changed.
        Log leida;
        LecturaCopia r = RecuperarCopia(carpeta2_, nombre_, leida);
        if (!r.completa) {
            Avisar(r.problema);
            return;
        }
        if (!SustituirRegistro(r.llamadas)) return;
        // This second reading is the one that fills the register, now that its old calls are
        // saved. It is checked as well, since the file could have become unreadable after the
        // first.
        r = RecuperarCopia(carpeta2_, nombre_, estado_.log);
        if (!r.completa) {
            Avisar(r.problema);
            return;
        }
        const RangoArchivo p = PeriodoRecuperado(estado_.log, estado_.bono.DiaFactura(),
                                                 estado_.bono.perFactura(), Hoy());
        estado_.periodo_ini = p.desde;
        estado_.periodo_fin = p.hasta;
        if (estado_.rellenar_grid) estado_.rellenar_grid(p.desde, p.hasta);
        Notificar(QStringLiteral("Se han recuperado los datos de la copia «%1».").arg(elegido));
        if (ir_a_llamada) ir_a_llamada();
        break;
    }
    case 2:
        break;
    case 3:
        if (Option5_->isChecked()) {
            const QString elegido = ArchivoElegido();
            if (!elegido.isEmpty()) {
                try {
                    BorrarArchivo(carpeta2_ / Ruta(elegido));
                    Notificar(QStringLiteral("Se ha borrado la copia «%1».").arg(elegido));
                } catch (const std::exception& e) {
                    Avisar(std::string("No se ha podido borrar la copia: ") + e.what());
                }
            }
        }
        break;
    default:
        return;
    }
    close();
}

void fArchivo::Notificar(const QString& texto) {
    if (estado_.notificar) estado_.notificar(texto);
}

void fArchivo::ElegirArchivo(const QString& nombre) {
    const auto coinciden = File1_->findItems(nombre, Qt::MatchExactly);
    if (coinciden.isEmpty()) return;
    // Emits currentItemChanged when the item was not current, which calls this method again with
    // the same name. The second call finds the item already current and goes no deeper.
    File1_->setCurrentItem(coinciden.front());
    coinciden.front()->setSelected(true);
    const std::string n = nombre.toStdString();
    // The loop does not stop at the first match. New entries are appended, so for a name archived
    // twice, first as "enero" and then as "febrero", the later "febrero" is shown.
    for (const EntradaIndice& e : indice_) {
        if (e.nombre == n) {
            txtDescripcion2_->setText(Q(e.descripcion));
            txtDescripcion_->setText(Q(e.descripcion));
        }
    }
    // For recovering, the chooser is the last page; for viewing and deleting, another page
    // follows.
    if (accion_ == 1)
        cmdFinalizar_->setEnabled(true);
    else
        cmdSiguiente_->setEnabled(true);
}

void fArchivo::ElegirArchivoDoble(const QString& nombre) {
    ElegirArchivo(nombre);
    // Without a selected copy neither button would have anything to work on, so the double click
    // ends here.
    if (ArchivoElegido().isEmpty()) return;
    if (accion_ == 1)
        Finalizar();
    else
        Siguiente();
}

// The new listing has no copy selected, so the buttons that need one are disabled until another is
// picked. Finalizar is touched only when recovering, the one action that has it enabled on this
// page.
void fArchivo::CambiarCarpeta(const std::filesystem::path& carpeta) {
    carpeta2_ = carpeta;
    ListarDir2();
    txtDescripcion2_->clear();
    cmdSiguiente_->setEnabled(false);
    if (accion_ == 1) cmdFinalizar_->setEnabled(false);
}

// Runs on every close, Cancelar included: a copy made on the way through a recovery is already on
// disk, so its entry must be saved even if the user gives up afterwards.
void fArchivo::closeEvent(QCloseEvent* e) {
    try {
        std::error_code ec;
        // The error is not looked at, because without the folder SalvarIndice fails and its
        // exception brings the warning.
        std::filesystem::create_directories(carpeta_, ec);
        SalvarIndice(carpeta_, indice_);
    } catch (const std::exception& x) {
        Avisar(std::string("No se ha podido guardar el índice de copias: ") + x.what());
    }
    // The calls read for viewing are let go, and the grid goes back to its single empty row.
    vista_.BorrarLog();
    modelo_->Fijar({});
    QWidget::closeEvent(e);
}

} // namespace brivalon
