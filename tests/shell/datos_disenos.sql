-- Rows that every layout of the printouts can show: products of four families with
-- suppliers and seasons, sheets and a base recipe with lines, steps and materials, a banquet
-- sheet, a yield test, a tasting menu with wines, and labels. Photo paths are filled by the
-- tests (':foto' marks them).
INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES (8000, 'VERDURAS');
INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES (1000, 'Entrantes fríos'), (2000, 'Pescados');
INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES (5000, 'Fondos y salsas');
INSERT INTO clasifichasdeproduccion (NUMCLASI, CLASIFICACION) VALUES (100, 'Cócteles');

INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO, Temp_recepcion, Tolerancia,
    Aspecto, Acond_envase, procedencia, calidad, conservacion, ene, ene1, feb, oct1, nov, nov1, dic, dic1,
    historia, morfologia, presentacion, cientifico, calorias, proteinas, grasas, comestible, "1", "2", "3", "4", hidratos,
    "5", "6", "7", "8", "9") VALUES
 (1, 'Queso Idiazábal', 'kg', 18.5, 1001, '4 ºC', '± 2 ºC', 'Corteza dura, color pajizo', 'Envasado al vacío', 'Navarra',
    'Pasta prensada', 'Cámara de quesos a 10 ºC', 1, 1, 1, 0, 0, 0, 1, 1, 'Queso de leche cruda de oveja latxa.',
    'Tradición pastoril de siglos.', 'Cuajado, prensado y ahumado.', 'Oveja', '390', '26', '32', '0,5', 'Intenso',
    'Compacta', 'Prensada', '1 kg', 'D.O. Idiazábal', 'Cruda', 'Curado', 'País Vasco', 'Txakoli', NULL),
 (2, 'Boletus edulis', 'kg', 32, 2001, '2 ºC', NULL, 'Sombrero marrón, pie blanco', NULL, 'Soria', NULL, 'Papel absorbente',
    0, 0, 0, 1, 1, 0, 0, 0, 'Seta muy apreciada.', NULL, 'Del latín boletus.', 'Excelente comestible', NULL,
    'Boletus edulis', 'Ceps', 'Onddo zuri', 'Pinares y hayedos', 'No lavar con agua', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (3, 'Merluza de pincho', 'kg', 16.75, 3001, '0-2 ºC', '+1 ºC', 'Ojos brillantes', 'Caja de poliestireno con hielo',
    'Cantábrico', 'Pieza de 2 kg', 'Hielo en escamas', 1, 1, 1, 1, 1, 1, 1, 1, 'Pescado blanco de carne delicada.',
    'Cuerpo alargado.', 'Entera, en rodajas o en lomos.', 'Gadiformes', '86', '17', '2', '55', 'Pescadilla',
    'Se pesca con anzuelo', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (4, 'Calabaza', 'kg', 1.2, 8001, NULL, NULL, NULL, NULL, 'Valencia', NULL, NULL, 0, 0, 0, 1, 1, 1, 0, 0,
    'Hortaliza de otoño.', 'Texto del campo 4', 'Entera o en trozos', 'Texto del campo 3', '26', '1', '0,1', '80',
    'Texto del campo 2', 'Texto del campo 1', NULL, NULL, NULL, NULL, 'Título 1', 'Título 3', 'Título 4', 'Título 2'),
 (5, 'Nata 35 %', 'lt.', 3.5, 8002, '4 ºC', NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, 1, 1, 1, 1, 1,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (6, 'Té verde', 'kg', 40, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
UPDATE PRODUCTOS SET ruta = ':foto' WHERE IDPRODUCTO IN (1, 3);

INSERT INTO PROVEEDORES (IDPROVEEDOR, PROVEEDOR, Personadecontacto, Telefono, TIPODEPRODUCTO) VALUES
 (1, 'Quesería Artzai', 'Miren Etxeberria', '948 000 111', 'QUESOS'),
 (2, 'Pescados del Norte', 'Iñaki Ruiz', '944 222 333', 'PESCADOS BLANCOS');
INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo, formato) VALUES (1, 1, 17.9, 'Pieza de 3 kg'), (3, 2, 16.75, 'Caja de 10 kg');

INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, ESTACION, NUMRACIONES, "NºRACESCAND", MISEPLACE, OBSERVACIONES,
    PRESENTACION, PRECIOVENTA, TIPOPLATO, "PUNTUACIÓNPLATO", RUTA, CARTA, ingles, frances, italiano, aleman, idclasi_ficha,
    Trebalu, "añodiseño", explicacion, tecnicas, TEMPERATURA, PARTIDA, Zanet, cantidad, prioridad, RB) VALUES
 (10, 1001, 'Crema de calabaza con queso Idiazábal', 'Otoño', 4, 200, 'Pelar y trocear la calabaza.' || char(10) || 'Rallar el queso.',
    'Servir muy caliente.', 'En plato hondo, con un hilo de nata.', 9.5, 'Entrante', '***', ':foto', 'Sí',
    'Pumpkin cream with Idiazabal cheese', 'Crème de potiron', 'Crema di zucca', '25 min', 1000, 300, 2024,
    'Una crema suave de temporada.', 'Bolsa de cocción', 'Caliente', 'Cuarto caliente', 1, 85, 'SIIN', 0),
 (11, 2001, 'Merluza en salsa verde', 'Todo el año', 2, NULL, 'Limpiar la merluza en lomos.', NULL, 'Con almejas y perejil.',
    21, 'Principal', '****', NULL, 'No', 'Hake in green sauce', NULL, NULL, NULL, 2000, NULL, 2023, NULL, NULL,
    'Caliente', 'Pescados', 1, NULL, 'NONA', 0),
 (12, 5001, 'Fondo blanco de ave', NULL, 10, NULL, 'Blanquear los huesos.', NULL, NULL, NULL, NULL, NULL, ':foto', NULL,
    NULL, NULL, NULL, NULL, 5000, NULL, NULL, NULL, NULL, NULL, 'Cuarto frío', 1, NULL, NULL, 1);
INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, orden) VALUES
 (10, 4, 1.5, 'CREMA', 'Calabaza madura', 1), (10, 5, 0.25, 'CREMA', NULL, 1), (10, 1, 0.1, 'ACABADO', NULL, 2),
 (10, 6, 0.01, 'ACABADO', NULL, 2), (11, 3, 0.8, '', NULL, 0), (12, 5, 0.5, 'FONDO', NULL, 1);
INSERT INTO FICHASPROELABORACIONES (IdElaboracion, "Paraelaboración", "Elaboración", idficha, orden) VALUES
 (1, 'CREMA', 'Rehogar la calabaza, añadir la nata y triturar fino.', 10, 1),
 (2, 'ACABADO', 'Gratinar el queso rallado por encima.', 10, 2),
 (3, 'SALSA', 'Ligar la salsa verde con el jugo de las almejas.', 11, 1);
INSERT INTO Material (Id, Material, Categoria) VALUES (1, 'Túrmix', 'RL'), (2, 'Plato hondo blanco', 'PV'), (3, 'Cazuela de barro', 'PC');
INSERT INTO "Materiales Restaurante" (Idficha, Idmaterial, Para, Banquete) VALUES
 (10, 1, 'PR', 0), (10, 2, 'PA', 0), (11, 3, 'PA', 0), (1, 3, 'PA', 1);

INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP, PARTIDA, "MISEE PLACE1",
    MISEENPLACE2, RUTA, RB) VALUES (1, 101, 100, 'Brocheta de langostino', 50, 3.5, 'Cuarto frío', 'Pelar langostinos',
    'Ensartar', ':foto', 0);
INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES (1, 3, 2.5, 'BROCHETA', 1);
INSERT INTO fichaselaboraciones ("IdElaboración", IDFICHA, "ParaElaboración", "Elaboración", Orden) VALUES
 (1, 1, 'BROCHETA', 'Marcar a la plancha.', 1);

INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant, Peso_perdida_cant, Peso_perdida_porc,
    Ruta_producto, Ruta_producto_terminado) VALUES (1, 3, '2024-03-15', 10, 4.5, 45, ':foto', ':foto');
INSERT INTO Test_rendimiento_aplicacion (Id_test, Nombre_aplicacion, Aplicacion_peso, "Aplicación_porc", "Aplicación_coste",
    Aplicacion_peso_racion, Aplicacion_num_raciones, Aplicacion_coste_racion, Orden) VALUES
 (1, 'LOMOS', 4, 40, 30.45, 0.18, 22, 5.48, 1), (1, 'COGOTE', 1.5, 15, 30.45, NULL, NULL, NULL, 2);

INSERT INTO Vinos (Idvino, nombre, "añada", denominacionorigen) VALUES (1, 'Viña Tondonia', 2010, 'D.O.Ca. Rioja'),
 (2, 'Txomin Etxaniz', 2022, 'D.O. Getariako Txakolina');
INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax) VALUES (7, 'Menú de otoño', '2024-10-20', 65, 20);
INSERT INTO menus_fichas (idficha, idmenu, clasif, idmenuficha, orden) VALUES
 (10, 7, 'Entrantes', 1, 1), (11, 7, 'Pescados', 2, 2);
INSERT INTO clasif_menus (clasif, ingles, frances, italiano) VALUES ('Entrantes', 'Starters', 'Entrées', 'Antipasti'),
 ('Pescados', 'Fish', 'Poissons', 'Pesce');
INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES (2, 7, 1, 1), (1, 7, 1, 2);

INSERT INTO ETIQUETAS (Producto, Ficha_Produccion, Path) VALUES
 ('Crema de calabaza', 'Ficha 1001', ':foto'), ('Merluza en salsa verde', 'Ficha 2001', ''), ('', '', ''),
 ('Fondo blanco de ave', 'Receta 5001', '/no/existe.jpg');
