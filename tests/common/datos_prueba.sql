-- Shared test data, run after the schema (EntornoPrueba::crearBaseDatosConDatos()).
-- Tests rely on the facts noted beside the rows; add rows rather than changing them, and
-- keep the notes true.
--
-- Worked costs (Consulta6: Cantidad × preciomediodecompra over the lines; teas, missing
-- products, empty prices and empty quantities add 0):
--   sheet 1 "Ñoquis de calabaza con queso"  4 portions   0,2×12,50 + 0,25×4,10 + 0,5×3,90 = 5,475
--   sheet 2 "MERLUZA EN SALSA VERDE"        6 portions   1,5×11,20 + 0,05×4,50 + 0,1×6,30 = 17,655
--   sheet 3 "SALSA DE ÑORAS" (base recipe)  10 portions  0,1×15 + 0,5×1,20 + 0,2×6,30     = 3,36
--   sheet 4 "Arroz con leche"               8 portions   no lines                         = 0
--   sheet 5 "ÁRBOL DE CHOCOLATE"            NULL portions 0,3×8,00                        = 2,40
-- User MARÍA, password "cociña" (stored hashed, upper-cased).


-- Lookup tables (the schema already delivers families 1000-7000, the units and the
-- movement types).
INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES
    (8000, 'VERDURAS Y HORTALIZAS'),
    (9000, 'ARROCES Y CEREALES'),
    (10000, 'LÁCTEOS'),
    (11000, 'ÑORAS Y ESPECIAS'),
    (12000, 'ACEITES Y GRASAS'),
    (13000, 'CHOCOLATES Y DULCES');

INSERT INTO UNIDADES (UNIDAD, DESCRIPCION) VALUES ('gr.', 'Gramo');

INSERT INTO Familias_proveedores (Familia_proveedor) VALUES
    ('VERDURAS'), ('LÁCTEOS'), ('PESCADOS'), ('VARIOS');

INSERT INTO CLASIFICACION (NUMCLASI, CLASIFICACION) VALUES
    (1000, 'ENTRANTES'),
    (2000, 'PESCADOS'),
    (3000, 'POSTRES');
INSERT INTO CLASIFICACION_RB (NUMCLASI, CLASIFICACION) VALUES
    (4000, 'SALSAS Y FONDOS');
INSERT INTO clasifichasdeproduccion (NUMCLASI, CLASIFICACION) VALUES
    (100, 'APERITIVOS');

INSERT INTO variedaduva (iduva, variedad) VALUES
    (1, 'Tempranillo'), (2, 'Garnacha'), (3, 'Albariño');


-- Products. 13 is a tea (NUMPRODUCTO 0, stored with the suffix "TEINF" that the tea window
-- takes off); 15 has no price; 9 carries its unit as 'KG'.
INSERT INTO PRODUCTOS (IDPRODUCTO, PRODUCTO, UNIDADES, preciomediodecompra, NUMPRODUCTO, procedencia) VALUES
    (1,  'QUESO MANCHEGO',               'kg',    12.50, 1001, 'Ciudad Real'),
    (2,  'QUESO DE CABRA',               'kg',     9.80, 1002, 'Cáceres'),
    (3,  'BOLETUS EDULIS',               'kg',    28.00, 2001, 'Soria'),
    (4,  'MERLUZA',                      'kg',    11.20, 3001, 'Cantábrico'),
    (5,  'ARROZ BOMBA',                  'kg',     3.40, 9001, 'Valencia'),
    (6,  'ÁRBOL DEL PAN',                'kg',     7.00, 8004, NULL),
    (7,  'NATA PARA MONTAR',             'lt.',    4.10, 10001, NULL),
    (8,  'ÑAME',                         'kg',     3.90, 8001, 'Canarias'),
    (9,  'ÑORAS',                        'KG',    15.00, 11001, 'Murcia'),
    (10, 'CEBOLLA',                      'kg',     1.20, 8002, NULL),
    (11, 'AJO',                          'kg',     4.50, 8003, NULL),
    (12, 'Aceite de oliva virgen extra', 'lt.',    6.30, 12001, 'Jaén'),
    (13, 'TÉ VERDE CON MENTATEINF',      'unid.',  0.20, 0, NULL),
    (14, 'CHOCOLATE 70% CACAO',          'kg',     8.00, 13001, NULL),
    (15, 'PIMIENTA NEGRA',               'kg',     NULL, 11002, NULL),
    (16, 'CHOCOLATE 705',                'kg',     6.00, 13002, NULL);

-- Suppliers; 4 sells wines only.
INSERT INTO PROVEEDORES (IDPROVEEDOR, TIPODEPRODUCTO, PROVEEDOR, Telefono, Personadecontacto, poblacion) VALUES
    (1, 'VERDURAS',        'HUERTA DE ÁVILA',         '920111222', 'Íñigo Ruiz',     'Ávila'),
    (2, 'LÁCTEOS',         'LÁCTEOS MUÑOZ',           '925333444', 'Begoña Muñoz',   'Toledo'),
    (3, 'PESCADOS',        'PESCADOS DEL CANTÁBRICO', '942555666', NULL,             'Santander'),
    (4, 'VINOS Y LICORES', 'BODEGAS PEÑA',            '941777888', 'Jesús Peña',     'Logroño'),
    (5, 'VARIOS',          'ÁLVAREZ E HIJOS',         '915999000', 'Ángel Álvarez',  'Madrid');

-- Supplier prices. Product 1: ÁLVAREZ E HIJOS 12,75; HUERTA DE ÁVILA 13,10; LÁCTEOS MUÑOZ 12,00.
-- Supplier 1 sells products 1, 7, 8, 10, 12.
INSERT INTO PRODPRO (IDPRODUCTO, IDPROVEEDOR, costo, formato) VALUES
    (1,  2, 12.00, 'Pieza de 3 kg'),
    (1,  5, 12.75, NULL),
    (1,  1, 13.10, NULL),
    (4,  3, 11.00, 'Caja de 10 kg'),
    (7,  2,  4.00, 'Brik de 1 l'),
    (7,  1,  4.20, NULL),
    (8,  1,  3.80, NULL),
    (10, 1,  1.10, 'Saco de 5 kg'),
    (12, 1,  6.10, 'Garrafa de 5 l'),
    (9,  5, 14.50, NULL);


-- Production sheets (RB 0) and base recipes (RB 1); the schema delivers the reserved -1.
INSERT INTO FICHASPRODUCCION (IDFICHA, NUMFICHA, NOMBREFICHA, NUMRACIONES, PRECIOVENTA, idclasi_ficha, RB, PARTIDA, TIPOPLATO) VALUES
    (1, 1001, 'Ñoquis de calabaza con queso', 4,    14.50, 1000, 0, 'Cuarto frío', 'Entrante'),
    (2, 2001, 'MERLUZA EN SALSA VERDE',       6,    22.00, 2000, 0, 'Pescados',    'Principal'),
    (3, 4001, 'SALSA DE ÑORAS',               10,   NULL,  4000, 1, 'Salsas',      NULL),
    (4, 3001, 'Arroz con leche',              8,    6.50,  3000, 0, 'Postres',     'Postre'),
    (5, 3002, 'ÁRBOL DE CHOCOLATE',           NULL, 7.00,  3000, 0, 'Postres',     'Postre');

-- Ingredient lines. Sheet 1 also holds a tea, a product without price, a product that no
-- longer exists (999) and a line without quantity: all four cost 0.
INSERT INTO FICHASPRODUCTO (idficha, IDPRODUCTO, Cantidad, Para, Observacionesdecompra, orden) VALUES
    (1, 1,   0.20, 'Masa',  'Curado',     1),
    (1, 7,   0.25, 'Salsa', NULL,         2),
    (1, 8,   0.50, 'Masa',  NULL,         1),
    (1, 13,  1,    'Salsa', NULL,         2),
    (1, 15,  0.01, 'Salsa', NULL,         2),
    (1, 999, 1,    'Masa',  NULL,         1),
    (1, 10,  NULL, 'Masa',  NULL,         1),
    (2, 4,   1.50, '',      'Lomos',      1),
    (2, 11,  0.05, '',      NULL,         1),
    (2, 12,  0.10, '',      NULL,         1),
    (3, 9,   0.10, '',      NULL,         1),
    (3, 10,  0.50, '',      NULL,         1),
    (3, 12,  0.20, '',      NULL,         1),
    (5, 14,  0.30, '',      NULL,         1);

INSERT INTO FICHASPROELABORACIONES (IdElaboracion, "Paraelaboración", "Elaboración", idficha, orden) VALUES
    (1, 'Masa',  'Asar la calabaza, mezclar con la harina y formar los ñoquis.', 1, 1),
    (2, 'Salsa', 'Reducir la nata con el queso.', 1, 2),
    (3, '',      'Hacer la salsa verde con el ajo y el perejil; añadir la merluza.', 2, 1),
    (4, '',      'Hidratar las ñoras, sofreír la cebolla y triturar.', 3, 1);

-- Kitchen materials: P(ase)/R(preparación) + L/C/V.
INSERT INTO Material (Id, Material, Categoria) VALUES
    (1, 'Plato llano 28 cm',   'PL'),
    (2, 'Cuchillo de pescado', 'PC'),
    (3, 'Copa de vino tinto',  'PV'),
    (4, 'Cazuela de barro',    'RL'),
    (5, 'Cuchara de madera',   'RC'),
    (6, 'Vaso medidor',        'RV'),
    (7, 'Plato hondo',         'PL');

-- Sheet 1: pase PL 1 and 7, PC 2, a deleted material 99; preparación RL 4, RC 5.
-- Sheet 2: pase PV 3, preparación RV 6. Banquet sheet 1 (Banquete 1): pase PV 3.
INSERT INTO "Materiales Restaurante" (Idficha, Idmaterial, Para, Banquete) VALUES
    (1, 1,  'PA', 0),
    (1, 7,  'PA', 0),
    (1, 2,  'PA', 0),
    (1, 99, 'PA', 0),
    (1, 4,  'PR', 0),
    (1, 5,  'PR', 0),
    (2, 3,  'PA', 0),
    (2, 6,  'PR', 0),
    (1, 3,  'PA', 1);

-- A banquet sheet (numbered apart from the production sheets: IDFICHA 1 again).
INSERT INTO FICHASDEPRODUCCION (IDFICHA, NUMFICHA, idclasi_ficha, NOMBREFICHA, NUMRACIONES, PVP) VALUES
    (1, 101, 100, 'CANAPÉS DE SALMÓN', 50, 3.00);
INSERT INTO RELACIONALFICHASPRODUCTOS (IDFICHA, idproducto, cantidad, para, Orden) VALUES
    (1, 2, 0.50, '', 1);
INSERT INTO fichaselaboraciones ("IdElaboración", IDFICHA, "ParaElaboración", "Elaboración", Orden) VALUES
    (1, 1, '', 'Montar los canapés.', 1);


-- Yield tests: 1 MERLUZA, 2 a product that no longer exists, 3 ÑAME.
INSERT INTO Test_rendimiento (Id, Id_producto, Fecha, Peso_bruto_cant, Peso_perdida_cant, Peso_perdida_porc,
                              Raciones, Peso_medio, Coste_raciones, Ruta_producto, Ruta_producto_terminado) VALUES
    (1, 4,   '2024-03-01', 5.0, 1.5, 30, 20, 0.175, 2.80, '', ''),
    (2, 999, '2024-03-02', 2.0, 0.5, 25, 6,  0.25,  1.00, NULL, NULL),
    (3, 8,   '2024-03-03', 3.0, 0.6, 20, 12, 0.2,   0.98, '', '');
INSERT INTO Test_rendimiento_aplicacion (Id_test, Nombre_aplicacion, Aplicacion_peso, "Aplicación_porc",
                                         "Aplicación_coste", Aplicacion_peso_racion, Aplicacion_num_raciones,
                                         Aplicacion_coste_racion, Orden) VALUES
    (1, 'Lomos',              2.5, 50, 28.00, 0.18, 14, 2.00, 1),
    (1, 'Cocochas',           0.3,  6,  3.36, 0.10,  3, 1.12, 2),
    (1, 'Espinas para fumet', 0.7, 14,  7.84, NULL, NULL, NULL, 3),
    (3, 'Puré de ñame',       2.4, 80,  9.36, 0.2,  12, 0.78, 1);


-- Wine cellar: wine 3 has no winery.
INSERT INTO Bodega (IdBodega, nombrebodega, pueblo, ciudad) VALUES
    (1, 'La Rioja Alta',                'Haro',           'La Rioja'),
    (2, 'Alejandro Fernández',          'Pesquera de Duero', 'Valladolid');
INSERT INTO Vinos (Idvino, nombre, "añada", volbotellas, denominacionorigen, preciocosto, precioventa,
                   numbotellas, idbodega, clasificacionvino, corcho, incluir_carta) VALUES
    (1, 'VIÑA ARDANZA',      2016, '0,75 l', 'Rioja',          18.00, 38.00, 10, 1, 'Reserva', 0, '1'),
    (2, 'PESQUERA CRIANZA',  2019, '0,75 l', 'Ribera del Duero', 22.50, 45.00, 6, 2, 'Crianza', 0, '1'),
    (3, 'MARTÍN CÓDAX',      2022, '0,75 l', 'Rías Baixas',     9.00, 24.00, 24, NULL, 'Blanco', 0, '0');
INSERT INTO Vinovariedad (idvino, iduva, tantoporciento) VALUES
    (1, 1, 80), (1, 2, 20), (2, 1, 100), (3, 3, 100);
INSERT INTO PROVVINO (IDPROVEEDOR, IDVINO, costo) VALUES
    (4, 1, 18.00),
    (4, 2, 22.50),
    (5, 1, 17.90);
INSERT INTO Almacen_vinos (ID_VINO, Fecha, Cantidad, Motivo, Precio_costo, Precio_venta) VALUES
    (1, '2024-01-10', 12, 'Compra', 18.00, NULL),
    (1, '2024-02-01', -2, 'Venta',  NULL,  38.00),
    (2, '2024-01-15',  6, 'Compra', 22.50, NULL),
    (3, '2024-01-20', 24, 'Compra',  9.00, NULL);


-- Clients; the schema delivers the reserved 0. Cities are typed inconsistently on purpose
-- ('Ávila' and 'ÁVILA' are the same city).
INSERT INTO CLIENTES (IdClientes, nombre, apellido1, apellido2, razoncomercial, ciudad, pais, telefono, email) VALUES
    (1, 'José',    'Núñez',   'Ibáñez',  NULL,                 'Ávila',    'España', '600111222', 'jose@ejemplo.es'),
    (2, 'Ángela',  'Álvarez', 'Peña',    'Eventos Álvarez S.L.', 'ÁVILA',  'España', '600333444', NULL),
    (3, 'anabel',  'Arnau',   NULL,      NULL,                 'León',     'España', NULL,        NULL),
    (4, 'Saúl',    'Ñíguez',  'Esclapez', NULL,                'a coruña', 'España', NULL,        NULL);


-- Tasting menus. Client 1 has wine 1 in two menus (wines 1, 2, 1, 3); menu 3 has no client.
INSERT INTO Menus (IdMenu, nombre, Fecha, coste, pax, idclientes, especial) VALUES
    (1, 'MENÚ DEGUSTACIÓN OTOÑO', '2024-10-15', 65.00, 20, 1, '0'),
    (2, 'Menú de boda Núñez',     '2024-11-09', 95.00, 120, 1, '1'),
    (3, 'MENÚ DEL DÍA',           '2024-10-01', 18.00, 1, NULL, '0'),
    (4, 'Comida de empresa',      '2024-12-12', 45.00, 35, 2, '0');
INSERT INTO menus_fichas (idmenuficha, idmenu, idficha, clasif, factorescandallo, orden) VALUES
    (1, 1, 1, 'ENTRANTES', 1, 1),
    (2, 1, 2, 'PESCADOS',  1, 2),
    (3, 1, 4, 'POSTRES',   1, 3),
    (4, 2, 2, 'PESCADOS',  1.5, 1),
    (5, 3, 4, 'POSTRES',   1, 1),
    (6, 4, 1, 'ENTRANTES', 1, 1);
INSERT INTO vino_ficha_SOLV (IDVINO, idmenu, COEFICIENTE, ORDEN) VALUES
    (1, 1, 1, 1),
    (2, 1, 1, 2),
    (1, 2, 2, 1),
    (3, 2, 1, 2),
    (2, 3, 1, 1),
    (3, 4, 1, 1);


-- A carta and its portion controls. Control 4 has no dishes.
INSERT INTO Carta (IdMenu, nombre, Fecha) VALUES
    (1, 'CARTA DE OTOÑO', '2024-09-21');
INSERT INTO Carta_fichas (IdMenuficha, IdMenu, idficha, clasif, factorescandallo, Porcen, orden) VALUES
    (1, 1, 1, 'ENTRANTES', 1, 30, 1),
    (2, 1, 2, 'PESCADOS',  1, 0,  2),
    (3, 1, 4, 'POSTRES',   1, 25, 3);
INSERT INTO Control_raciones (Id, Fecha, Num_comensales, Observaciones, Id_Carta, Num_raciones_S1, Num_raciones_S2) VALUES
    (1, '2024-10-01', 40, 'Lluvia; poca terraza.', 1, 11, 11),
    (2, '2024-10-02', 25, NULL,                    1, 10, 1),
    (3, '2024-10-05', 30, NULL,                    1, 2,  2),
    (4, '2024-10-06', 0,  'Cerrado',               1, 0,  0);
INSERT INTO Control_raciones_fichas (Id_control_raciones, Id_ficha, Raciones_S1, Raciones_S2, Para) VALUES
    (1, 1, 5, 3, 'ENTRANTES'),
    (1, 2, 4, 6, 'PESCADOS'),
    (1, 4, 2, 2, 'PLATOS DEL DÍA'),
    (2, 1, 7, 1, 'ENTRANTES'),
    (2, 4, 3, 0, 'PLATOS DEL DÍA'),
    (3, 1, 2, 2, 'ENTRANTES');
INSERT INTO Control_cubiertos (Fecha, Tipo_1_A, Tipo_2_A, Tipo_3_A, Tipo_4_A, Tipo_5_A, Tipo_6_A,
                               Tipo_1_B, Tipo_2_B, Tipo_3_B, Tipo_4_B, Tipo_5_B, Tipo_6_B) VALUES
    ('2024-10-01', 20, 10, 5, 0, 4, 1, 15, 8, 2, 0, 0, 0);


-- Glossary.
INSERT INTO Glosario (termino, "definición") VALUES
    ('Brunoise', 'Corte de verduras en dados muy pequeños.'),
    ('Ñoqui', 'Pasta de patata o sémola en pequeñas porciones.');


-- A user with the products and sheets rights (password "cociña").
INSERT INTO USUARIOS (NOMBRE, "CONTRASEÑA",
                      Productos_Ac, Productos_A, Productos_M, Productos_B, Productos_I, Productos_Cs,
                      Fichas_Ac, Fichas_A, Fichas_M, Fichas_B, Fichas_I, Fichas_Cs) VALUES
    ('MARÍA', '$argon2id$v=19$m=65536,t=2,p=1$P84ddiVgKsQyk8GeAjxKfg$EbEgKSnIVL5OaJ3eMDo+Cj/s+YvX96oBZC8abnkPUz8',
     1, 1, 1, 1, 1, 1,
     1, 1, 1, 0, 1, 1);
