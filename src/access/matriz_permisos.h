#pragma once
#include <QString>
#include <array>

// The rights of table USUARIOS: fourteen areas (in the order of `Modulo_permiso`) by six
// actions. Each pair that applies has a Yes/No column; nullptr marks a pair that does not
// apply. The table also has `Usuarios_I`, written False and never read.
namespace acceso {

inline constexpr int kNumAcciones = 6;
// Action keys and their captions in the rights grid.
inline constexpr std::array<const char*, kNumAcciones> kClavesAccion{"Ac", "A", "M", "B", "I", "Cs"};
inline constexpr std::array<const char*, kNumAcciones> kTitulosAccion{"Acceso",   "Añadir",   "Modificar",
                                                                     "Eliminar", "Imprimir", "Consultas"};

struct AreaPermisos {
    const char* clave;   // area key ("Test_Rendimiento")
    const char* titulo;  // caption of its grid row ("Test de rendimiento")
    std::array<const char*, kNumAcciones> columnas;
};

inline constexpr int kNumAreas = 14;
inline constexpr std::array<AreaPermisos, kNumAreas> kAreasPermisos{{
    {"Vinos", "Vinos", {"Vinos_Ac", "Vinos_A", "Vinos_M", "Vinos_B", "Vinos_I", "Vinos_Cs"}},
    {"Bodegas", "Bodegas", {"Bodegas_Ac", "Bodega_A", "Bodegas_M", "Bodegas_B", "Bodegas_I", nullptr}},
    {"Productos", "Productos",
     {"Productos_Ac", "Productos_A", "Productos_M", "Productos_B", "Productos_I", "Productos_Cs"}},
    {"Test_Rendimiento", "Test de rendimiento",
     {"Test_Rendimiento_Ac", "Test_Rendimiento_A", "Test_Rendimiento_M", "Test_Rendimiento_B", "Test_Rendimiento_I",
      nullptr}},
    {"Tes", "Tes e Infusiones", {"Tes_Ac", "Tes_A", "Tes_M", "Tes_B", "Tes_I", nullptr}},
    {"Proveedores", "Proveedores",
     {"Proveedores_Ac", "Proveedores_A", "Proveedores_M", "Proveedores_B", "Proveedores_I", "Proveedores_Cs"}},
    {"Fichas", "Fichas de Producción / Rec.base",
     {"Fichas_Ac", "Fichas_A", "Fichas_M", "Fichas_B", "Fichas_I", "Fichas_Cs"}},
    {"Menus", "Menús", {"Menús_Ac", "Menús_A", "Menús_M", "Menús_B", "Menús_I", "Menús_Cs"}},
    {"Cartas", "Cartas", {"Cartas_Ac", "Cartas_A", "Cartas_M", "Cartas_B", "Cartas_I", "Cartas_Cs"}},
    {"Clientes", "Clientes", {"Clientes_Ac", "Clientes_A", "Clientes_M", "Clientes_B", "Clientes_I", "Clientes_Cs"}},
    {"Cubiertos", "Control de cubiertos",
     {"Cubiertos_Ac", "Cubiertos_A", "Cubiertos_M", "Cubiertos_B", "Cubiertos_I", nullptr}},
    {"Raciones", "Control de raciones",
     {"Raciones_Ac", "Raciones_A", "Raciones_M", "Raciones_B", "Raciones_I", nullptr}},
    {"Usuarios", "Usuarios", {"Usuarios_Ac", "Usuarios_A", "Usuarios_M", "Usuarios_B", nullptr, nullptr}},
    {"Herramientas", "Herramientas", {"Herramientas_Ac", nullptr, nullptr, nullptr, nullptr, nullptr}},
}};

// The column that exists although its pair does not apply.
inline constexpr const char* kColumnaUsuariosI = "Usuarios_I";

}  // namespace acceso
