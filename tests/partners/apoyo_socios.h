#pragma once
#include "abrir_ventana.h"
#include "sesion/perfil.h"
#include "entorno.h"
#include "sesion_prueba.h"
#include "guion.h"
#include "platform/bd.h"
#include "platform/programa.h"
#include "shell/globales.h"
#include "shell/mdi.h"
#include "shell/modulos.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

// Helpers of the supplier and client tests.
namespace apoyo {

// The main window of a program without users, then `bd` as the database, logged in on it as
// after the master log-in (the commands of the windows check the session first). The caller ends
// with plataforma::establecerMedidorPantalla({}).
inline shell::MDI* arrancarPrograma(EntornoPrueba& entorno, const QString& bd) {
    entorno.apuntarBaseDatos(entorno.crearBaseDatos("inicio.mdb"));
    plataforma::establecerMedidorPantalla([] { return QSize(1280, 800); });
    {
        Guion g;
        shell::Main();
    }
    shell::Ruta_base_datos = bd;
    acceso::abrirSesion(bd, true);
    return shell::MDI::existente();
}

// The shared test data in a fresh database, every right, and a seam that fails a test on any
// prompt it did not script.
class PruebaSocios : public QObject {
protected:
    std::unique_ptr<EntornoPrueba> entorno_;
    std::unique_ptr<Guion> sinPreguntas_;
    QString bd_;

    void preparar() {
        entorno_ = std::make_unique<EntornoPrueba>();
        bd_ = entorno_->crearBaseDatosConDatos();
        shell::Ruta_base_datos = bd_;
        todosLosDerechos();
        sinPreguntas_ = std::make_unique<Guion>();
    }
    void terminar() {
        sinPreguntas_.reset();
        shell::MDI::descargar();
    }
    void ejecutar(const QString& sql) { EntornoPrueba::ejecutarSql(bd_, sql); }
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        plataforma::ConexionBD bd(bd_);
        return bd.valor(sql, v);
    }
    // The rows of a query, each as its values joined by ":".
    QStringList filas(const QString& sql, const QVariantList& v = {}) {
        plataforma::ConexionBD bd(bd_);
        QSqlQuery q = bd.consulta(sql, v);
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
            r << c.join(":");
        }
        return r;
    }
};

}  // namespace apoyo
