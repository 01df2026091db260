# The program folder of the start-up benchmark: Fichero.INI pointing at the sample database,
# the background picture, and a screen of 1280 x 800 for the offscreen platform.
file(MAKE_DIRECTORY "${DESTINO}")
file(WRITE "${DESTINO}/Fichero.INI"
"[Servidor]\r
Localizacion=${MUESTRA}\r
\r
[General]\r
Moneda=€\r
Nombre_Centro=Cocina central\r
Nombre_Rte=Restaurante de muestra\r
Fondo=\r
")
file(COPY "${FUENTE}/data/Fondo.jpg" DESTINATION "${DESTINO}")
file(WRITE "${DESTINO}/pantalla.json"
"{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 800, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
