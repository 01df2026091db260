// What a user does to the program while a job holds it (gestos_trabajo.h).
#include "gestos_trabajo.h"

#include "apoyo_bd.h"
#include "platform/bd.h"
#include "platform/ordenes.h"
#include "platform/progreso.h"
#include "shell/mdi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

using namespace plataforma;
using shell::MDI;

namespace gestos_trabajo {

const QList<QPair<Gesto, QString>>& perturbaciones() {
    static const QList<QPair<Gesto, QString>> g{{Gesto::Escape, "Escape"},
                                                 {Gesto::Cierre, "el botón de cierre"},
                                                 {Gesto::Clic, "un clic en otra ventana"},
                                                 {Gesto::Tecla, "una tecla a su ventana"}};
    return g;
}

QStringList ventanasAbiertas() {
    QStringList r;
    auto nombre = [](const QWidget* w) {
        return QString("%1 '%2' «%3»").arg(w->metaObject()->className(), w->objectName(), w->windowTitle());
    };
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != ventanaProgreso()) r << nombre(w);
    if (MDI* m = MDI::existente())
        for (QMdiSubWindow* s : m->area()->subWindowList())
            if (s->isVisible() && s->widget()) r << "hija " + nombre(s->widget());
    r.sort();
    return r;
}

QToolButton* ordenDeLaVentanaPrincipal() {
    MDI* m = MDI::existente();
    auto* barra = m ? m->findChild<QToolBar*>("Toolbar1") : nullptr;
    if (!barra) return nullptr;
    for (QAction* a : barra->actions()) {
        auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a));
        if (b && !a->isSeparator() && !a->menu() && a->isEnabled() && b->isVisible()) return b;
    }
    return nullptr;
}

QString resultadoDe(const QString& ruta) {
    if (!QFileInfo(ruta).isFile()) return "(ningún fichero)";
    const QByteArray bytes = leerFichero(ruta);
    auto huella = [](const QByteArray& b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
    };
    if (bytes.startsWith("PK")) {
        const LecturaZip z = leerZip(ruta);
        QStringList entradas;
        for (int i = 0; i < z.nombres.size(); ++i) entradas << z.nombres[i] + " " + huella(z.datos.value(i));
        return entradas.join(", ");
    }
    if (bytes.startsWith("SQLite format 3")) {
        QStringList tablas;
        for (const QVariantList& t :
             leerFilas(ruta, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")) {
            QStringList filas;
            for (const QVariantList& f : leerFilas(ruta, "SELECT * FROM \"" + t.value(0).toString() + "\"")) {
                QStringList valores;
                for (const QVariant& v : f) valores << (v.isNull() ? QString("NULL") : v.toString());
                filas << valores.join('|');
            }
            filas.sort();
            tablas << t.value(0).toString() + ": " + QString::number(filas.size()) + " " + huella(filas.join('\n').toUtf8());
        }
        cerrarConexionesLibres();
        return tablas.join(", ");
    }
    if (bytes.startsWith("%PDF")) {
        // The document as printed: its dates and its identifier (of the moment it was written)
        // left out.
        static const QRegularExpression kMomento(R"(/(CreationDate|ModDate) \(D:[^)]*\)|/ID \[[^\]]*\])");
        return "PDF " + huella(QString::fromLatin1(bytes).remove(kMomento).toLatin1());
    }
    return huella(bytes);
}

Respuesta UsuarioQueAnota::atender(const Peticion& p) {
    preguntas << p.tipo + " «" + p.titulo + "»";
    return UsuarioQueSigue::atender(p);
}

QStringList perturbar(Gesto g, QWidget* v, const QList<QPointer<QWidget>>& ventanas) {
    switch (g) {
    case Gesto::Escape: QTest::keyClick(v, Qt::Key_Escape); break;
    case Gesto::Cierre:
        if (QWindow* w = v->windowHandle()) w->close();
        break;
    case Gesto::Tecla: QTest::keyClick(v, Qt::Key_A); break;
    default: break;
    }
    UsuarioQueAnota usuario;
    if (QToolButton* b = ordenDeLaVentanaPrincipal()) {
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::keyClick(b, Qt::Key_Space);
        // The same key given and not read yet: the program reads it later, while the job holds it
        // or after.
        QCoreApplication::postEvent(b, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(b, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    }
    // Every button command the windows on screen declare, by its key, the last declared first.
    QList<QPointer<QAbstractButton>> botones;
    for (const QPointer<QWidget>& w : ventanas)
        for (const OrdenDeclarada& d : w ? ordenesDeclaradas(w) : QList<OrdenDeclarada>())
            if (auto* b = qobject_cast<QAbstractButton*>(d.emisor.data()); b && !botones.contains(b)) botones.prepend(b);
    for (const QPointer<QAbstractButton>& b : std::as_const(botones))
        if (b && b->isVisible() && b->isEnabled()) QTest::keyClick(b, Qt::Key_Space);
    return usuario.preguntas;
}

}  // namespace gestos_trabajo
