# Lays out the program folder beside the executable.
if(NOT EXISTS "${PROGRAMA_DIR}/Fichero.INI")
  file(WRITE "${PROGRAMA_DIR}/Fichero.INI"
"[Servidor]\r
Localizacion=${PROGRAMA_DIR}/Restaurante.mdb\r
\r
[General]\r
Moneda=€\r
Nombre_Centro=\r
Nombre_Rte=\r
Fondo=\r
\r
[Etiquetas_2x7]\r
Margen_sup=0\r
Margen_inf=0\r
Margen_izq=0\r
Margen_der=0\r
\r
[Etiquetas_3x8]\r
Margen_sup=0\r
Margen_inf=0\r
Margen_izq=0\r
Margen_der=0\r
")
endif()
file(COPY "${FUENTE}/data/Fondo.jpg" DESTINATION "${PROGRAMA_DIR}")
foreach(carpeta informes Ayuda)
  if(EXISTS "${FUENTE}/${carpeta}")
    file(COPY "${FUENTE}/${carpeta}" DESTINATION "${PROGRAMA_DIR}")
  endif()
endforeach()
