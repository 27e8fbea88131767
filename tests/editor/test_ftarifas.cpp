// The tariff editor's window, offscreen: the standard table, editing and saving with the
// engine reading the result, the positions that stay, names refused, the unsaved-changes
// warning, the 24-hour strip and the CSV round trip; and the program where the meter looks.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/archivo.h"
#include "core/llamada.h"
#include "core/tarifa.h"
#include "editor/ftarifas.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::H;

class Editor : public ::testing::Test {
protected:
    struct Mensaje {
        QMessageBox::Icon icono;
        QString texto;
    };

    void SetUp() override { Crear(); }

    void Crear() {
        v.reset(new fTarifas(carpeta.Ruta()));
        v->mensaje = [this](QMessageBox::Icon i, const QString&, const QString& t) {
            mensajes.push_back({i, t});
        };
        v->pregunta = [this](const QString&, const QString& t) {
            preguntas.push_back(t);
            return si;
        };
        v->preguntar_cambios = [this](const QString&) {
            ++avisos_cambios;
            return respuesta;
        };
        v->pedir_nombre = [this](const QString&, const QString&,
                                 const QString& propuesto) -> std::optional<QString> {
            propuestos.push_back(propuesto);
            if (nombres.empty()) return std::nullopt;
            QString n = nombres.front();
            nombres.pop_front();
            return n;
        };
        v->elegir_csv = [this](bool) { return csv; };
    }

    // Opens the folder's file, creating the standard table when there is none.
    void AbrirEstandar() {
        si = true;
        v->Abrir();
        mensajes.clear();
        preguntas.clear();
    }

    template <class T> T* C(const char* nombre) {
        auto* w = v->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_TRUE(w) << nombre;
        return w;
    }
    // Types into a field and presses Return.
    void Escribir(const char* campo, const QString& texto) {
        auto* t = C<QLineEdit>(campo);
        t->clear();
        // Key events for plain ASCII; other characters arrive as an input method would.
        bool ascii = true;
        for (QChar c : texto) ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(t, texto);
        else
            t->insert(texto);
        QTest::keyClick(t, Qt::Key_Return);
    }
    cLlamada Motor() {
        cLlamada t(carpeta / "Tarifas.Dat");
        t.Load();
        return t;
    }
    std::string Texto(const cLlamada& t, int p, const char* clave) {
        return TextoDe(t.Valor(p, clave));
    }

    prueba::CarpetaTemporal carpeta;
    std::unique_ptr<fTarifas> v;
    std::vector<Mensaje> mensajes;
    std::vector<QString> preguntas, propuestos;
    std::deque<QString> nombres;
    bool si = false;
    fTarifas::Respuesta respuesta = fTarifas::Respuesta::Cancelar;
    int avisos_cambios = 0;
    QString csv;
};

TEST_F(Editor, SinArchivoOfreceLaTablaEstandar) {
    si = true;
    v->Abrir();
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_TRUE(preguntas[0].contains(QStringLiteral("Metropolitana")));
    // Written at once, and read back by the meter's own table.
    const cLlamada t = Motor();
    ASSERT_EQ(t.Count(), 5);
    const char* nombres_esperados[] = {"Metropolitana", "10DIA", "50DIA", "10NOCHE", "50NOCHE"};
    auto* g = C<QTableWidget>("gTarifas");
    ASSERT_EQ(g->rowCount(), 5);
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Texto(t, p, "Nombre"), nombres_esperados[p]);
        EXPECT_EQ(g->item(p, 1)->text().toStdString(), nombres_esperados[p]);
        // What each position means: the bono type whose time it prices, or ordinary.
        if (p == 0)
            EXPECT_EQ(g->item(p, 2)->text(), QStringLiteral("Ordinaria"));
        else
            EXPECT_TRUE(g->item(p, 2)->text().contains(nombres_esperados[p]));
    }
    EXPECT_FALSE(v->Modificada());
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(Editor, SinArchivoYSinQuererLaEstandarNoEscribeNada) {
    si = false;
    v->Abrir();
    EXPECT_EQ(preguntas.size(), 1u);
    EXPECT_FALSE(ExisteArchivo(carpeta / "Tarifas.Dat"));
    EXPECT_EQ(v->Tabla().Count(), 0);
    EXPECT_EQ(v->Seleccionada(), -1);
}

// A folder where the tariff file should be is named as what it is, no standard table is
// offered, and nothing is saved over it.
TEST_F(Editor, UnaCarpetaEnLugarDelArchivoSeDiceYNoSeGuarda) {
    std::filesystem::create_directory(carpeta / "Tarifas.Dat");
    si = true;
    v->Abrir();
    EXPECT_TRUE(preguntas.empty());
    ASSERT_FALSE(mensajes.empty());
    EXPECT_TRUE(mensajes[0].texto.contains(QStringLiteral("es una carpeta")))
        << mensajes[0].texto.toStdString();
    EXPECT_EQ(mensajes[0].icono, QMessageBox::Critical);
    EXPECT_FALSE(v->Guardar());
    EXPECT_TRUE(std::filesystem::is_directory(carpeta / "Tarifas.Dat"));
}

TEST_F(Editor, EditarYGuardarDaUnArchivoQueElMotorLeeIgual) {
    AbrirEstandar();
    nombres = {QStringLiteral("Nacional")};
    C<QPushButton>("cmdNueva")->click();
    ASSERT_EQ(v->Seleccionada(), 5);
    EXPECT_EQ(propuestos.back(), QStringLiteral("Tarifa 5"));

    // A "," becomes "." as it is typed, before the field is left.
    auto* cuota = C<QLineEdit>("txtCuota");
    cuota->clear();
    QTest::keyClicks(cuota, QStringLiteral("12,5"));
    EXPECT_EQ(cuota->text(), QStringLiteral("12.5"));
    QTest::keyClick(cuota, Qt::Key_Return);
    C<QSpinBox>("spMinutos")->setValue(2);
    C<QSpinBox>("spSegundos")->setValue(30);
    Escribir("txtImporte_0_0", QStringLiteral("9,89"));
    Escribir("txtImporte_0_1", QStringLiteral("4,8"));
    Escribir("txtImporte_1_0", QStringLiteral("7.5"));
    Escribir("txtImporte_2_1", QStringLiteral(",25"));
    C<QTimeEdit>("horaInicio_0_0")->setTime(QTime(9, 0, 0));
    C<QTimeEdit>("horaFin_0_0")->setTime(QTime(20, 59, 59));
    C<QTimeEdit>("horaInicio_0_1")->setTime(QTime(21, 0, 0));
    C<QTimeEdit>("horaFin_0_1")->setTime(QTime(8, 59, 59));
    C<QTimeEdit>("horaFin_1_0")->setTime(QTime(14, 59, 59));
    // A bono tariff is edited like any other.
    v->Seleccionar(2);
    Escribir("txtImporte_0_0", QStringLiteral("0,1"));
    EXPECT_TRUE(v->Modificada());
    EXPECT_TRUE(mensajes.empty());

    C<QPushButton>("cmdGuardar")->click();
    EXPECT_FALSE(v->Modificada());
    cLlamada t = Motor();
    ASSERT_EQ(t.Count(), 6);
    EXPECT_EQ(Texto(t, 5, "Nombre"), "Nacional");
    EXPECT_EQ(Texto(t, 5, "Conexion.Importe"), "12.5");
    // 2 min 30 s, stored with the minutes as the hour and the seconds as the minute.
    EXPECT_EQ(t.Valor(5, "Conexion.Tiempo"), Variante(H(2, 30)));
    EXPECT_EQ(Texto(t, 5, "Semana.Normal.Importe"), "9.89");
    EXPECT_EQ(Texto(t, 5, "Semana.Reducida.Importe"), "4.8");
    EXPECT_EQ(Texto(t, 5, "Sabado.Normal.Importe"), "7.5");
    EXPECT_EQ(Texto(t, 5, "Festivo.Reducida.Importe"), "0.25");
    EXPECT_EQ(t.Valor(5, "Semana.Normal.Inicio"), Variante(H(9, 0)));
    EXPECT_EQ(t.Valor(5, "Semana.Normal.Fin"), Variante(H(20, 59, 59)));
    EXPECT_EQ(t.Valor(5, "Semana.Reducida.Inicio"), Variante(H(21, 0)));
    EXPECT_EQ(t.Valor(5, "Semana.Reducida.Fin"), Variante(H(8, 59, 59)));
    EXPECT_EQ(t.Valor(5, "Sabado.Normal.Fin"), Variante(H(14, 59, 59)));
    EXPECT_EQ(Texto(t, 2, "Semana.Normal.Importe"), "0.1");
    EXPECT_EQ(Texto(t, 2, "Nombre"), "50DIA");
    // Every other field of the window's table reached the file as it was.
    for (int p = 0; p < 6; ++p)
        for (int c = 0; c < kCamposTarifa; ++c)
            EXPECT_EQ(t.Valor(p, ClaveDeCampo(c)), v->Tabla().Valor(p, ClaveDeCampo(c)))
                << p << " " << ClaveDeCampo(c);

    // And the meter prices with it: Monday 2027-03-01 10:00:00 to 10:10:00, no bono: the fee
    // 12.5, then 10 min less the 2 min 30 s included, 450 s of the normal 9.89 a minute.
    t.Datos(prueba::F(2027, 3, 1, 10, 0), prueba::F(2027, 3, 1, 10, 10), nullptr, "Nacional");
    EXPECT_NEAR(t.importe(), 12.5 + 9.89 / 60 * 450, 1e-3);
    EXPECT_EQ(t.Tipo(), 0);
}

TEST_F(Editor, ImporteNoValidoSeRechazaYSeRepone) {
    AbrirEstandar();
    const std::string antes = Texto(v->Tabla(), 0, "Semana.Normal.Importe");
    for (const QString& malo :
         {QStringLiteral("abc"), QStringLiteral("-5"), QStringLiteral("1,2,3")}) {
        SCOPED_TRACE(malo.toStdString());
        mensajes.clear();
        Escribir("txtImporte_0_0", malo);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].icono, QMessageBox::Warning);
        EXPECT_EQ(C<QLineEdit>("txtImporte_0_0")->text().toStdString(), antes);
        EXPECT_EQ(Texto(v->Tabla(), 0, "Semana.Normal.Importe"), antes);
    }
    EXPECT_FALSE(v->Modificada());
    // The field takes no more than the 7 characters the file keeps.
    Escribir("txtImporte_0_0", QStringLiteral("12345678"));
    EXPECT_EQ(Texto(v->Tabla(), 0, "Semana.Normal.Importe"), "1234567");
}

TEST_F(Editor, LasPosicionesCeroACuatroNoSeBorran) {
    AbrirEstandar();
    nombres = {QStringLiteral("Provincial")};
    v->Nueva();
    ASSERT_EQ(v->Tabla().Count(), 6);
    for (int p = 0; p <= 4; ++p) {
        SCOPED_TRACE(p);
        v->Seleccionar(p);
        const std::string nombre = Texto(v->Tabla(), p, "Nombre");
        EXPECT_FALSE(C<QPushButton>("cmdBorrar")->isEnabled());
        mensajes.clear();
        si = true;
        v->Borrar(); // as the Delete key or a stray call would
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_TRUE(mensajes[0].texto.contains(QString::fromStdString(nombre)));
        EXPECT_EQ(v->Tabla().Count(), 6);
        EXPECT_EQ(Texto(v->Tabla(), p, "Nombre"), nombre);
    }
    // An ordinary tariff past the bono ones goes, after a question.
    v->Seleccionar(5);
    EXPECT_TRUE(C<QPushButton>("cmdBorrar")->isEnabled());
    si = false;
    C<QPushButton>("cmdBorrar")->click();
    EXPECT_EQ(v->Tabla().Count(), 6);
    si = true;
    C<QPushButton>("cmdBorrar")->click();
    EXPECT_EQ(v->Tabla().Count(), 5);
    EXPECT_EQ(v->Tabla().Find("Provincial"), -1);
    EXPECT_EQ(v->Tabla().Find("50NOCHE"), 4);
}

TEST_F(Editor, NombresRechazadosConUnMensaje) {
    AbrirEstandar();
    struct Caso {
        QString nombre;
        const char* motivo;
    };
    const Caso casos[] = {
        {QStringLiteral("ABCDEFGHIJKLMNOP"), "16 caracteres"},
        {QStringLiteral("50DIA"), "Ya hay"},
        // The meter ends the table at a name whose first byte is above 126.
        {QStringLiteral("Ñoño"), "deja de leer"},
        {QStringLiteral("   "), "necesita un nombre"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        // In the name field of position 3.
        v->Seleccionar(3);
        mensajes.clear();
        Escribir("txtNombre", c.nombre);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_TRUE(mensajes[0].texto.contains(QString::fromUtf8(c.motivo)))
            << mensajes[0].texto.toStdString();
        EXPECT_EQ(Texto(v->Tabla(), 3, "Nombre"), "10NOCHE");
        EXPECT_EQ(C<QLineEdit>("txtNombre")->text(), QStringLiteral("10NOCHE"));
        // Through the buttons: new, copy and rename.
        for (const char* boton : {"cmdNueva", "cmdCopiar", "cmdRenombrar"}) {
            SCOPED_TRACE(boton);
            mensajes.clear();
            nombres = {c.nombre};
            C<QPushButton>(boton)->click();
            EXPECT_EQ(mensajes.size(), 1u);
            EXPECT_EQ(v->Tabla().Count(), 5);
            EXPECT_EQ(Texto(v->Tabla(), 3, "Nombre"), "10NOCHE");
        }
    }
    EXPECT_FALSE(v->Modificada());
}

TEST_F(Editor, CopiarYRenombrar) {
    AbrirEstandar();
    v->Seleccionar(0);
    nombres = {QStringLiteral("Casa")};
    C<QPushButton>("cmdCopiar")->click();
    EXPECT_EQ(propuestos.back(), QStringLiteral("Metropolitana 2"));
    ASSERT_EQ(v->Tabla().Count(), 6);
    EXPECT_EQ(v->Seleccionada(), 5);
    for (int c = 1; c < kCamposTarifa; ++c)
        EXPECT_EQ(v->Tabla().Valor(5, ClaveDeCampo(c)), v->Tabla().Valor(0, ClaveDeCampo(c)))
            << ClaveDeCampo(c);
    EXPECT_EQ(Texto(v->Tabla(), 5, "Nombre"), "Casa");

    nombres = {QStringLiteral("  Oficina ")};
    C<QPushButton>("cmdRenombrar")->click();
    EXPECT_EQ(Texto(v->Tabla(), 5, "Nombre"), "Oficina");
    EXPECT_EQ(C<QTableWidget>("gTarifas")->item(5, 1)->text(), QStringLiteral("Oficina"));

    // Renaming the default tariff asks first: calls without a tariff are priced with it.
    v->Seleccionar(0);
    si = false;
    Escribir("txtNombre", QStringLiteral("Urbana"));
    EXPECT_EQ(preguntas.size(), 1u);
    EXPECT_EQ(Texto(v->Tabla(), 0, "Nombre"), "Metropolitana");
}

TEST_F(Editor, AvisaDeLosCambiosSinGuardarAlCerrar) {
    AbrirEstandar();
    v->show();
    // Nothing changed: closes without asking.
    EXPECT_TRUE(v->close());
    EXPECT_EQ(avisos_cambios, 0);

    v->show();
    Escribir("txtCuota", QStringLiteral("9"));
    ASSERT_TRUE(v->Modificada());
    respuesta = fTarifas::Respuesta::Cancelar;
    EXPECT_FALSE(v->close());
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(avisos_cambios, 1);
    EXPECT_EQ(Texto(Motor(), 0, "Conexion.Importe"), "8.28");

    respuesta = fTarifas::Respuesta::Descartar;
    EXPECT_TRUE(v->close());
    EXPECT_EQ(avisos_cambios, 2);
    EXPECT_EQ(Texto(Motor(), 0, "Conexion.Importe"), "8.28");

    // A change still in the field, not yet confirmed with Return, counts too.
    Crear();
    AbrirEstandar();
    v->show();
    auto* cuota = C<QLineEdit>("txtCuota");
    cuota->clear();
    QTest::keyClicks(cuota, QStringLiteral("7,5"));
    respuesta = fTarifas::Respuesta::Guardar;
    EXPECT_TRUE(v->close());
    EXPECT_EQ(avisos_cambios, 3);
    EXPECT_EQ(Texto(Motor(), 0, "Conexion.Importe"), "7.5");
}

TEST_F(Editor, FranjaDeVeinticuatroHorasDelDiaElegido) {
    AbrirEstandar();
    v->Seleccionar(0);
    auto* franja = C<cFranjaHoras>("franjaHoras");
    auto dibujo = [&] {
        std::string s;
        for (TipoHora h : franja->Horas())
            s += h == TipoHora::Normal ? 'N' : h == TipoHora::Reducida ? 'r' : 'x';
        return s;
    };
    auto* dia = C<QComboBox>("cmbDia");
    dia->setCurrentIndex(0);
    C<QTimeEdit>("horaInicio_0_0")->setTime(QTime(8, 0, 0));
    C<QTimeEdit>("horaFin_0_0")->setTime(QTime(21, 59, 59));
    C<QPushButton>("cmdComplemento")->click();
    // The reduced period runs across midnight: 22:00:00 to 07:59:59.
    EXPECT_EQ(C<QTimeEdit>("horaInicio_0_1")->time(), QTime(22, 0, 0));
    EXPECT_EQ(C<QTimeEdit>("horaFin_0_1")->time(), QTime(7, 59, 59));
    EXPECT_EQ(dibujo(), "rrrrrrrrNNNNNNNNNNNNNNrr");
    EXPECT_TRUE(C<QLabel>("lAvisos")->text().isEmpty())
        << C<QLabel>("lAvisos")->text().toStdString();
    EXPECT_TRUE(
        C<QLabel>("lExplicacion")->text().contains(QStringLiteral("fuera del periodo normal")));

    // Saturdays of the standard table: normal 08:00:00 to 13:59:59.
    dia->setCurrentIndex(1);
    EXPECT_EQ(dibujo(), "rrrrrrrrNNNNNNrrrrrrrrrr");
    // Sundays and holidays: an empty normal period, reduced all day.
    dia->setCurrentIndex(2);
    EXPECT_EQ(dibujo(), "rrrrrrrrrrrrrrrrrrrrrrrr");

    // A normal period written across midnight holds no instant: all reduced, and said so.
    dia->setCurrentIndex(0);
    C<QTimeEdit>("horaInicio_0_0")->setTime(QTime(22, 0, 0));
    C<QTimeEdit>("horaFin_0_0")->setTime(QTime(7, 59, 59));
    EXPECT_EQ(dibujo(), "rrrrrrrrrrrrrrrrrrrrrrrr");
    EXPECT_TRUE(C<QLabel>("lAvisos")->text().contains(QStringLiteral("medianoche")));
}

TEST_F(Editor, CsvIdaYVuelta) {
    AbrirEstandar();
    nombres = {QStringLiteral("Dúo; \"Casa\"")};
    v->Nueva();
    Escribir("txtImporte_0_0", QStringLiteral("3,25"));
    C<QSpinBox>("spMinutos")->setValue(1);
    C<QSpinBox>("spSegundos")->setValue(45);
    ASSERT_TRUE(v->Guardar());

    csv = QString::fromStdString((carpeta / "tarifas.csv").string());
    C<QPushButton>("cmdExportar")->click();
    ASSERT_TRUE(ExisteArchivo(carpeta / "tarifas.csv"));

    // Into an editor of another folder that has no tariff file and does not want one made.
    prueba::CarpetaTemporal otra;
    fTarifas w(otra.Ruta());
    std::vector<QString> avisos;
    w.mensaje = [&](QMessageBox::Icon, const QString&, const QString& t) { avisos.push_back(t); };
    w.pregunta = [](const QString&, const QString&) { return false; };
    w.elegir_csv = [&](bool) { return csv; };
    w.Abrir();
    w.findChild<QPushButton*>("cmdImportar")->click();
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_TRUE(w.Modificada());
    ASSERT_TRUE(w.Guardar());
    // The same tariffs, so the same bytes.
    EXPECT_EQ(LeerArchivo(otra / "Tarifas.Dat"), LeerArchivo(carpeta / "Tarifas.Dat"));
    EXPECT_EQ(w.Tabla().Find("Dúo; \"Casa\""), 5);

    // A file that cannot be taken leaves the table as it was.
    EscribirAtomico(carpeta / "malo.csv", "Nombre;Conexion.Importe\nX;1\n");
    csv = QString::fromStdString((carpeta / "malo.csv").string());
    avisos.clear();
    w.findChild<QPushButton*>("cmdImportar")->click();
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("Semana.Normal.Importe")));
    EXPECT_EQ(w.Tabla().Count(), 6);
}

TEST_F(Editor, UnArchivoQueNoSeLeeEnteroSeGuardaAntesDeTocarlo) {
    // A sixth tariff named "Ñoño" written by another program: the meter's table stops before it.
    cLlamada t(carpeta / "Tarifas.Dat");
    RellenarTablaEstandar(t);
    prueba::Anadir(t, prueba::TarifaPlana("Ñoño", "1"));
    t.Save();
    const auto original = LeerArchivo(carpeta / "Tarifas.Dat");
    ASSERT_EQ(original->size(), 6 * kBytesTarifa);

    v->Abrir();
    EXPECT_EQ(v->Tabla().Count(), 5);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].icono, QMessageBox::Warning);
    std::vector<std::filesystem::path> copias;
    for (const auto& e : std::filesystem::directory_iterator(carpeta.Ruta()))
        if (e.path().filename() != "Tarifas.Dat") copias.push_back(e.path());
    ASSERT_EQ(copias.size(), 1u);
    EXPECT_EQ(LeerArchivo(copias[0]), original);
}

// A file of more tariffs than a table holds opens with the first 32 767, never a count wrapped
// to nothing; the user is told, and the whole file is kept as a copy before any save.
TEST_F(Editor, MasTarifasDeLasQueCabenSeDicenYSeGuardaLaCopia) {
    prueba::EscribirTablaRepetida(carpeta / "Tarifas.Dat", prueba::TarifaEjemplo(), 32768);
    v->Abrir();
    EXPECT_EQ(v->Tabla().Count(), 32767);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_TRUE(mensajes[0].texto.contains(QStringLiteral("1 tarifas más de las 32 767")))
        << mensajes[0].texto.toStdString();
    int copias = 0;
    for (const auto& e : std::filesystem::directory_iterator(carpeta.Ruta()))
        if (e.path().filename() != "Tarifas.Dat") {
            ++copias;
            EXPECT_EQ(std::filesystem::file_size(e.path()), 32768 * kBytesTarifa);
        }
    EXPECT_EQ(copias, 1);
}

TEST(EditorPrograma, EstaDondeLoBuscaElMedidor) {
    // The meter starts "quorvel" from its own folder with --datos and the data folder.
    const std::filesystem::path medidor(BRIVALON_PROGRAMA), editor(QUORVEL_PROGRAMA);
    EXPECT_EQ(editor.parent_path(), medidor.parent_path());
    EXPECT_EQ(editor.filename(), "quorvel");
    ASSERT_TRUE(std::filesystem::exists(medidor.parent_path() / "quorvel"));

    QProcess p;
    p.start(QString::fromStdString((medidor.parent_path() / "quorvel").string()),
            {QStringLiteral("--ayuda")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("--datos"));

    p.start(QString::fromStdString(editor.string()), {QStringLiteral("--datos")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2); // a folder is needed after --datos
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

// The editor fits a 1024x768 screen and a 1920x1080 one shown at twice the size (960x540
// logical pixels, 60 of them for a title bar and a panel): what it can shrink to and the size it
// opens at, with the standard table shown and the longest day selected.
TEST_F(Editor, CabeEnUnaPantallaPequena) {
    AbrirEstandar();
    v->show();
    QApplication::processEvents();
    const QSize m = v->minimumSizeHint().expandedTo(v->minimumSize());
    EXPECT_LE(m.width(), 960) << "alto " << m.height();
    EXPECT_LE(m.height(), 540 - 60) << "ancho " << m.width();
    EXPECT_LE(v->width(), 1024);
    EXPECT_LE(v->height(), 768 - 60);
    // Shrunk to the smallest, every control is still reachable: the window scrolls.
    v->resize(m);
    QApplication::processEvents();
    auto* cerrar = C<QPushButton>("cmdSalir");
    ASSERT_NE(cerrar, nullptr);
    EXPECT_TRUE(cerrar->isVisibleTo(v.get()));
}

// The editor's window carries its own icon, not the window system's generic one.
TEST_F(Editor, VentanaConIconoPropio) {
    const QIcon icono = v->windowIcon();
    ASSERT_FALSE(icono.isNull());
    const QImage imagen = icono.pixmap(32, 32).toImage();
    ASSERT_FALSE(imagen.isNull());
    // Drawn: more than one colour in it.
    QSet<QRgb> colores;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) colores.insert(imagen.pixel(x, y));
    EXPECT_GT(colores.size(), 3);
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

// Every button of the editor has a mnemonic, and no two share one.
TEST_F(Editor, CadaBotonConSuTecla) {
    AbrirEstandar();
    QStringList faltan, repetidas;
    std::map<QChar, QString> usadas;
    for (QAbstractButton* b : v->findChildren<QAbstractButton*>()) {
        const QString t = b->text();
        if (t.isEmpty()) continue;
        const qsizetype i = t.indexOf(QLatin1Char('&'));
        if (i < 0 || i + 1 >= t.size()) {
            faltan << t;
            continue;
        }
        const QChar m = t[i + 1].toLower();
        if (usadas.count(m)) repetidas << t + " / " + usadas[m];
        usadas[m] = t;
    }
    EXPECT_TRUE(faltan.isEmpty()) << faltan.join(", ").toStdString();
    EXPECT_TRUE(repetidas.isEmpty()) << repetidas.join(", ").toStdString();
}

} // namespace
} // namespace brivalon
