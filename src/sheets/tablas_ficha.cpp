#include "tablas_ficha.h"

#include "consultas_ficha.h"

#include "platform/bd.h"

namespace fichas {

using plataforma::nombreSql;

const JuegoTablasFicha kFichasProduccion{
    "FICHASPRODUCCION", "PRECIOVENTA", 0,
    "FICHASPRODUCTO", "Id_fichasproducto", "idficha", "IDPRODUCTO", "Cantidad", "Para", "Observacionesdecompra", "orden",
    "FICHASPROELABORACIONES", "IdElaboracion", "idficha", "Paraelaboración", "Elaboración", "orden",
    "CLASIFICACION", 1000,
    0,
    "fichas",
};

// The production sheets' tables, told apart by RB and classified apart.
const JuegoTablasFicha kRecetasBase = [] {
    JuegoTablasFicha j = kFichasProduccion;
    j.rb = 1;
    j.clasificaciones = "CLASIFICACION_RB";
    j.nombrePlural = "recetas base";
    return j;
}();

const JuegoTablasFicha kFichasBanquete{
    "FICHASDEPRODUCCION", "PVP", 0,
    "RELACIONALFICHASPRODUCTOS", "Id_fichasproducto", "IDFICHA", "idproducto", "cantidad", "para",
    "Observacionesdecompra", "Orden",
    "fichaselaboraciones", "IdElaboración", "IDFICHA", "ParaElaboración", "Elaboración", "Orden",
    "clasifichasdeproduccion", 100,
    1,
    "fichas de banquete",
};

qint64 Ultimo_Id_Ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) { return bd.ultimoIdDado(j.cabecera, "IDFICHA"); }

qint64 Ultimo_Num_Ficha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi) {
    const QVariant v = bd.valor(
        QString("SELECT max(NUMFICHA) FROM %1 WHERE NUMFICHA >= ? AND NUMFICHA < ?").arg(nombreSql(j.cabecera)),
        {idClasi, idClasi + j.bloque});
    return v.isNull() ? idClasi : v.toLongLong();
}

qint64 Ultimo_Id_Elab(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) { return bd.ultimoIdDado(j.pasos, j.colPasoId); }

qint64 siguienteIdFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) {
    return bd.siguienteId(j.cabecera, "IDFICHA", 1);
}

std::optional<qint64> siguienteNumFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi) {
    const qint64 n = Ultimo_Num_Ficha(bd, j, idClasi) + 1;
    if (n >= idClasi + j.bloque) return std::nullopt;
    return n;
}

qint64 siguienteIdElab(plataforma::ConexionBD& bd, const JuegoTablasFicha& j) {
    return bd.siguienteId(j.pasos, j.colPasoId, 1);
}

QString mensajeBloqueCompleto(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi) {
    QString nombre = Nombre_Clasificacion(bd, j, idClasi).trimmed();
    if (nombre.isEmpty()) nombre = QString::number(idClasi);
    return QString("La clasificación '%1' no admite más %2: los números del %3 al %4, reservados para ellas, ya "
                   "están todos ocupados.")
        .arg(nombre, j.nombrePlural)
        .arg(idClasi + 1)
        .arg(idClasi + j.bloque - 1);
}

AltaFicha clavesNuevaFicha(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, qint64 idClasi) {
    AltaFicha r;
    const std::optional<qint64> num = siguienteNumFicha(bd, j, idClasi);
    if (!num) {
        r.error = mensajeBloqueCompleto(bd, j, idClasi);
        return r;
    }
    r.numFicha = *num;
    r.idFicha = siguienteIdFicha(bd, j);
    return r;
}

AltaFicha altaFichaBasica(plataforma::ConexionBD& bd, const JuegoTablasFicha& j, const QString& nombre,
                          qint64 idClasi, const QVariant& precioVenta) {
    AltaFicha r = clavesNuevaFicha(bd, j, idClasi);
    if (!r) return r;
    bd.ejecutar(QString("INSERT INTO %1 (IDFICHA, NUMFICHA, NOMBREFICHA, idclasi_ficha, %2, Zanet, RB) "
                        "VALUES (?, ?, ?, ?, ?, 1, ?)")
                    .arg(nombreSql(j.cabecera), nombreSql(j.colPrecioVenta)),
                {r.idFicha, r.numFicha, nombre, idClasi,
                 precioVenta.isValid() ? precioVenta : QVariant(QMetaType(QMetaType::Double)), j.rb});
    return r;
}

}  // namespace fichas
