// A free list that the program opens dropped down takes what the user types into its box, as
// a free list closed does: the keys go to the open list's popup, as a user's would, and Enter
// answers the text typed. The free lists are found from the program: every step of the condition
// wizard of every query variant that asks through the dialog library's free list.
#include "../dialogs/conductor.h"
#include "entorno.h"
#include "platform/ajustes_usuario.h"
#include "platform/bd.h"
#include "platform/dialogo.h"
#include "prueba_main.h"
#include "queries/condiciones.h"
#include "shell/dialogos.h"
#include "shell/globales.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <memory>

using namespace plataforma;

namespace {

// Answers the wizard's first two steps with the field and its first comparison, and hands every
// free list prompt to `libre`; any other prompt is cancelled.
class Asistente : public Interlocutor {
public:
    Asistente(QString campo, std::function<Respuesta(const Peticion&)> libre)
        : campo_(std::move(campo)), libre_(std::move(libre)) {
        anterior_ = instalarInterlocutor(this);
    }
    ~Asistente() override { instalarInterlocutor(anterior_); }
    Respuesta atender(const Peticion& p) override {
        if (p.tipo == "Preguntar_ListBox") {
            if (paso_++ == 0) return Respuesta::texto_(campo_);
            for (const QString& c : p.lista)
                if (!c.isEmpty()) return Respuesta::texto_(c);
        }
        if (p.tipo == "Preguntar_ListBox_RS_Libre") return libre_(p);
        return Respuesta::cancelar();
    }

private:
    QString campo_;
    std::function<Respuesta(const Peticion&)> libre_;
    Interlocutor* anterior_ = nullptr;
    int paso_ = 0;
};

// What the user types into the free list, and whether some entry of the list starts with it.
struct Escrito {
    QString texto;
    bool prefijo;
};

}  // namespace

class PruebaListaLibre : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> entorno_;
    QString bd_;

    // `p` through the program's own handler to the library's window: with the list open or
    // closed as `p` asks, `teclas` typed where the user's keys would go, then Enter. What the
    // program is given, and what went wrong in the window.
    // With `flecha`, the user moves one entry down in the open list instead and presses Enter
    // twice: the first chooses the entry, the second answers it (`elegida` the entry's text).
    static Respuesta porVentana(const Peticion& p, const QString& teclas, bool cerrar, QStringList* mal,
                                bool flecha = false, QString* elegida = nullptr) {
        Conductor c;
        c.luego([&](QWidget* w) {
            auto* lista = hijo<QComboBox>(w, "List_box_libre");
            if (cerrar) {
                // Closed, the list holds the focus, as the user's closed list does (its box then
                // completes what is typed).
                lista->hidePopup();
                QApplication::setActiveWindow(w);
                lista->setFocus();
            }
            const bool abierta = lista->view()->isVisible();
            QWidget* destino = abierta ? QApplication::focusWidget() : static_cast<QWidget*>(lista);
            if (abierta && destino != lista->view()) {
                *mal << "el foco no está en la lista abierta";
                destino = lista->view();
            }
            if (flecha) {
                QTest::keyClick(destino, Qt::Key_Down);
                QTest::keyClick(destino, Qt::Key_Return);
                if (lista->view()->isVisible()) *mal << "Intro no elige la entrada";
                if (elegida) *elegida = lista->currentText();
                QTest::keyClick(lista, Qt::Key_Return);
            } else {
                QTest::keyClicks(destino, teclas);
                QTest::keyClick(destino, Qt::Key_Return);
            }
            if (w->isVisible()) {
                *mal << "Intro no responde";
                pulsar(w, "Btn_Cancelar");
            }
        });
        const Respuesta r = interlocutorReal()->atender(p);
        if (c.fallo()) *mal << "la ventana de la biblioteca no se comporta como se esperaba";
        return r;
    }

private slots:
    void init() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatos();
        entorno_->apuntarBaseDatos(bd_);
        shell::Ruta_base_datos = bd_;
        EntornoPrueba::ejecutarSql(
            bd_, "INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, RB, TEMPERATURA, ESTACION, TIPOPLATO, PARTIDA) "
                 "VALUES (10, 'Crema', 0, 'Caliente', 'Invierno', 'Postre', 'Pastelería'),"
                 "(11, 'Fondo', 1, 'Templado', 'Verano', 'Pescado', 'Cuarto frío');");
        QVERIFY2(bibliotecaQuorvel().load(), qPrintable(bibliotecaQuorvel().errorString()));
        shell::instalarDialogos();
        GuardarAjuste(quorvel::kAjustesAplicacion, quorvel::kAjustesSeccion, quorvel::kAjustesRuta,
                      QFileInfo(RUTA_QUORVEL).absoluteFilePath());
        shell::Dialogos.reiniciar();
    }
    void cleanup() { entorno_.reset(); }

    // Every free list of the wizard's steps opened dropped down: a text typed into it is the
    // answer ("Tarta" is no entry's start), and a text that starts an entry answers what the
    // same keys answer in the list closed. Free lists the program opens closed are counted.
    void lista_libre_desplegada_admite_texto() {
        const QList<Escrito> tecleos{{"Tarta", false}, {"Ñoquis de la casa", false}, {"Pos", true}, {"Pas", true}};
        QStringList mal, vistas, cerradas;
        for (const consultas::VarianteCondiciones* v : {&consultas::varianteFichas(), &consultas::varianteRecetas()}) {
            for (const consultas::CampoCondicion& campo : v->campos) {
                QList<Peticion> libres;
                Asistente a(campo.caption, [&libres](const Peticion& p) {
                    libres << p;
                    return Respuesta::cancelar();
                });
                consultas::asistenteCondicion(*v, nullptr, bd_);
                for (const Peticion& p : libres) {
                    const QString donde = p.titulo + " [" + campo.caption + "]";
                    if (p.datos.value("Desplegado").toInt() != 1) {
                        cerradas << donde;
                        continue;
                    }
                    vistas << donde;
                    for (const Escrito& t : tecleos) {
                        QStringList fallos;
                        const Respuesta abierta = porVentana(p, t.texto, false, &fallos);
                        const Respuesta cerrada = porVentana(p, t.texto, true, &fallos);
                        const QString esperada = t.prefijo ? cerrada.texto : t.texto;
                        if (abierta.cancelada || abierta.texto != esperada || !fallos.isEmpty())
                            mal << QString("%1: '%2' tecleado en la lista abierta responde '%3' (cerrada, '%4') %5")
                                       .arg(donde, t.texto, abierta.cancelada ? QString("cancelada") : abierta.texto,
                                            cerrada.texto, fallos.join(" / "));
                    }
                    // Moved in with the arrow keys, the list chooses its entry, and Enter then answers it.
                    QStringList fallos;
                    QString elegida;
                    const Respuesta r = porVentana(p, QString(), false, &fallos, true, &elegida);
                    if (r.cancelada || elegida.isEmpty() || r.texto != elegida || !fallos.isEmpty())
                        mal << QString("%1: la flecha y Intro responden '%2' (elegida '%3') %4")
                                   .arg(donde, r.cancelada ? QString("cancelada") : r.texto, elegida, fallos.join(" / "));
                }
            }
        }
        qInfo().noquote() << QString("Listas libres abiertas (%1):\n  %2").arg(vistas.size()).arg(vistas.join("\n  "));
        qInfo().noquote() << QString("Listas libres que se abren cerradas, pasadas por alto (%1)%2")
                                 .arg(cerradas.size())
                                 .arg(cerradas.isEmpty() ? QString() : ":\n  " + cerradas.join("\n  "));
        QVERIFY2(!vistas.isEmpty(), "ningún paso del asistente abre una lista libre desplegada");
        if (!mal.isEmpty()) mal.prepend(QString("%1 casos:").arg(mal.size()));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join('\n')));
    }
};

PRUEBA_MAIN(PruebaListaLibre)
#include "prueba_lista_libre.moc"
