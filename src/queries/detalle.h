#pragma once
#include "catalogo.h"

#include <QString>

class QWidget;

// Opening a result in its record window, to look at it: the window registered under that name
// with the main window (a stand-in until its area is built) opens with its deferred start
// stopped, shows the record through the record-window base's look-only state, and has its
// first toolbar buttons switched off. An area only registers its window; nothing here knows
// its class.
namespace consultas {

struct VentanaDetalle {
    QString ventana;  // "Productos", "Recetas_Base" ...; empty: the row opens nothing
    int botones = 0;  // how many toolbar buttons, from the first, are switched off
};

// The record window of a result: a sheet row whose record is a base recipe leads to the
// base-recipe window (read from the database at `ruta`).
VentanaDetalle ventanaDetalle(Destino destino, qint64 id, const QString& ruta);

// Opens the record `clave` (the row's key column) of `destino`. The user's right to that
// window is checked first (the rule of every look-only opening); a record window with unsaved
// changes asks about them before its record is replaced. Returns the window, or nullptr (a record
// not shown is told once, and a window opened for it alone has closed).
QWidget* abrirResultado(Destino destino, const QString& clave);

}  // namespace consultas
