-- Restaurante: database schema.
--
-- The build runs this file into an empty SQLite file, then listas.sql, to make the
-- delivered database and Template.dll; the program never creates or alters tables.
--
-- Conventions:
--   * Names keep their historical spelling exactly (Ñ, º, accents, blanks, digits);
--     SQLite folds only ASCII letters in names, so each name is written one way.
--   * Long/Integer -> INTEGER; Single/Double/Currency -> REAL.
--   * Text(n) -> TEXT(n), Memo -> TEXT; every text column is COLLATE NOCASE (the
--     connection replaces NOCASE with a Unicode-aware collation). Text columns get no
--     index: an index built under one NOCASE and read under another goes wrong.
--   * Yes/No -> INTEGER 1/0, DEFAULT 0 (NULL still allowed; only 1 means yes).
--   * Date -> TEXT 'yyyy-MM-dd' (' HH:mm:ss' appended where a time is kept).
--   * Record keys -> INTEGER PRIMARY KEY AUTOINCREMENT, whether the database or the
--     program numbers them: the engine's sequence remembers the highest key a table has
--     ever given, and a new key is one above the larger of it and the highest key present,
--     so a deleted record's key is never given again. Numbers that run in blocks
--     (NUMFAMILIA, NUMCLASI and the display numbers NUMPRODUCTO, NUMFICHA) keep their own
--     rules; scratch rows (Costos) have no sequence.
--   * Saved queries are views whose result columns carry the names their readers use,
--     dotted ones included ("Prodpro.IDPROVEEDOR").


-- ---------------------------------------------------------------------------
-- Users and rights
-- ---------------------------------------------------------------------------

-- One row per user; NOMBRE identifies the row (unique without regard to case,
-- kept by the user window). Right columns: <area>_<action>, 1 = granted.
CREATE TABLE USUARIOS (
    NOMBRE                  TEXT(50) COLLATE NOCASE,
    "CONTRASEÑA"            TEXT(50) COLLATE NOCASE,
    Vinos_Ac                INTEGER DEFAULT 0,
    Vinos_A                 INTEGER DEFAULT 0,
    Vinos_M                 INTEGER DEFAULT 0,
    Vinos_B                 INTEGER DEFAULT 0,
    Vinos_I                 INTEGER DEFAULT 0,
    Vinos_Cs                INTEGER DEFAULT 0,
    Bodegas_Ac              INTEGER DEFAULT 0,
    Bodega_A                INTEGER DEFAULT 0,
    Bodegas_M               INTEGER DEFAULT 0,
    Bodegas_B               INTEGER DEFAULT 0,
    Bodegas_I               INTEGER DEFAULT 0,
    Productos_Ac            INTEGER DEFAULT 0,
    Productos_A             INTEGER DEFAULT 0,
    Productos_M             INTEGER DEFAULT 0,
    Productos_B             INTEGER DEFAULT 0,
    Productos_I             INTEGER DEFAULT 0,
    Productos_Cs            INTEGER DEFAULT 0,
    Test_Rendimiento_Ac     INTEGER DEFAULT 0,
    Test_Rendimiento_A      INTEGER DEFAULT 0,
    Test_Rendimiento_M      INTEGER DEFAULT 0,
    Test_Rendimiento_B      INTEGER DEFAULT 0,
    Test_Rendimiento_I      INTEGER DEFAULT 0,
    Tes_Ac                  INTEGER DEFAULT 0,
    Tes_A                   INTEGER DEFAULT 0,
    Tes_M                   INTEGER DEFAULT 0,
    Tes_B                   INTEGER DEFAULT 0,
    Tes_I                   INTEGER DEFAULT 0,
    Proveedores_Ac          INTEGER DEFAULT 0,
    Proveedores_A           INTEGER DEFAULT 0,
    Proveedores_M           INTEGER DEFAULT 0,
    Proveedores_B           INTEGER DEFAULT 0,
    Proveedores_I           INTEGER DEFAULT 0,
    Proveedores_Cs          INTEGER DEFAULT 0,
    Fichas_Ac               INTEGER DEFAULT 0,
    Fichas_A                INTEGER DEFAULT 0,
    Fichas_M                INTEGER DEFAULT 0,
    Fichas_B                INTEGER DEFAULT 0,
    Fichas_I                INTEGER DEFAULT 0,
    Fichas_Cs               INTEGER DEFAULT 0,
    "Menús_Ac"              INTEGER DEFAULT 0,
    "Menús_A"               INTEGER DEFAULT 0,
    "Menús_M"               INTEGER DEFAULT 0,
    "Menús_B"               INTEGER DEFAULT 0,
    "Menús_I"               INTEGER DEFAULT 0,
    "Menús_Cs"              INTEGER DEFAULT 0,
    Cartas_Ac               INTEGER DEFAULT 0,
    Cartas_A                INTEGER DEFAULT 0,
    Cartas_M                INTEGER DEFAULT 0,
    Cartas_B                INTEGER DEFAULT 0,
    Cartas_I                INTEGER DEFAULT 0,
    Cartas_Cs               INTEGER DEFAULT 0,
    Clientes_Ac             INTEGER DEFAULT 0,
    Clientes_A              INTEGER DEFAULT 0,
    Clientes_M              INTEGER DEFAULT 0,
    Clientes_B              INTEGER DEFAULT 0,
    Clientes_I              INTEGER DEFAULT 0,
    Clientes_Cs             INTEGER DEFAULT 0,
    Cubiertos_Ac            INTEGER DEFAULT 0,
    Cubiertos_A             INTEGER DEFAULT 0,
    Cubiertos_M             INTEGER DEFAULT 0,
    Cubiertos_B             INTEGER DEFAULT 0,
    Cubiertos_I             INTEGER DEFAULT 0,
    Raciones_Ac             INTEGER DEFAULT 0,
    Raciones_A              INTEGER DEFAULT 0,
    Raciones_M              INTEGER DEFAULT 0,
    Raciones_B              INTEGER DEFAULT 0,
    Raciones_I              INTEGER DEFAULT 0,
    Usuarios_Ac             INTEGER DEFAULT 0,
    Usuarios_A              INTEGER DEFAULT 0,
    Usuarios_M              INTEGER DEFAULT 0,
    Usuarios_B              INTEGER DEFAULT 0,
    Usuarios_I              INTEGER DEFAULT 0,
    Herramientas_Ac         INTEGER DEFAULT 0
);


-- ---------------------------------------------------------------------------
-- Lookup tables
-- ---------------------------------------------------------------------------

-- Units of measure; products carry the unit by name (PRODUCTOS.UNIDADES).
CREATE TABLE UNIDADES (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    UNIDAD                  TEXT(10) COLLATE NOCASE,
    DESCRIPCION             TEXT(25) COLLATE NOCASE
);

-- Product families; NUMFAMILIA (a multiple of 1000) starts the family's block of
-- product numbers.
CREATE TABLE FAMILIA (
    NUMFAMILIA              REAL PRIMARY KEY,
    FAMILIA                 TEXT(50) COLLATE NOCASE
);

-- Supplier families, carried by name in PROVEEDORES.TIPODEPRODUCTO.
CREATE TABLE Familias_proveedores (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Familia_proveedor       TEXT(40) COLLATE NOCASE
);

-- Classifications of production sheets; NUMCLASI (a multiple of 1000, one number
-- space with CLASIFICACION_RB) starts the block of sheet numbers.
CREATE TABLE CLASIFICACION (
    NUMCLASI                INTEGER PRIMARY KEY,
    CLASIFICACION           TEXT(50) COLLATE NOCASE
);

-- Classifications of base recipes.
CREATE TABLE CLASIFICACION_RB (
    NUMCLASI                INTEGER PRIMARY KEY,
    CLASIFICACION           TEXT(50) COLLATE NOCASE
);

-- Classifications of banquet sheets (NUMCLASI in steps of 100).
CREATE TABLE clasifichasdeproduccion (
    NUMCLASI                INTEGER PRIMARY KEY,
    CLASIFICACION           TEXT(50) COLLATE NOCASE
);

-- Grape varieties.
CREATE TABLE variedaduva (
    iduva                   INTEGER PRIMARY KEY AUTOINCREMENT,
    variedad                TEXT(50) COLLATE NOCASE
);

-- Types of wine stock movement; Signo '+' brings bottles in, '-' takes them out.
CREATE TABLE Tipos_Movimientos (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo                    TEXT(25) COLLATE NOCASE,
    Signo                   TEXT(1) COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Products
-- ---------------------------------------------------------------------------

-- Products (ingredients). Rows with NUMPRODUCTO 0 are the teas and infusions.
-- The generic columns historia .. "9" change meaning with the family's card tab.
-- ene .. dic1: in season in that fortnight (Yes/No).
CREATE TABLE PRODUCTOS (
    IDPRODUCTO              INTEGER PRIMARY KEY AUTOINCREMENT,
    PRODUCTO                TEXT(150) COLLATE NOCASE,
    UNIDADES                TEXT(10) COLLATE NOCASE,
    preciomediodecompra     REAL,
    NUMPRODUCTO             INTEGER,
    Temp_recepcion          TEXT(150) COLLATE NOCASE,
    Tolerancia              TEXT(150) COLLATE NOCASE,
    Aspecto                 TEXT(150) COLLATE NOCASE,
    Acond_envase            TEXT COLLATE NOCASE,
    procedencia             TEXT(100) COLLATE NOCASE,
    calidad                 TEXT COLLATE NOCASE,
    conservacion            TEXT(255) COLLATE NOCASE,
    ene                     INTEGER DEFAULT 0,
    ene1                    INTEGER DEFAULT 0,
    feb                     INTEGER DEFAULT 0,
    feb1                    INTEGER DEFAULT 0,
    mar                     INTEGER DEFAULT 0,
    mar1                    INTEGER DEFAULT 0,
    abr                     INTEGER DEFAULT 0,
    abr1                    INTEGER DEFAULT 0,
    may                     INTEGER DEFAULT 0,
    may1                    INTEGER DEFAULT 0,
    jun                     INTEGER DEFAULT 0,
    jun1                    INTEGER DEFAULT 0,
    jul                     INTEGER DEFAULT 0,
    jul1                    INTEGER DEFAULT 0,
    ago                     INTEGER DEFAULT 0,
    ago1                    INTEGER DEFAULT 0,
    sep                     INTEGER DEFAULT 0,
    sep1                    INTEGER DEFAULT 0,
    oct                     INTEGER DEFAULT 0,
    oct1                    INTEGER DEFAULT 0,
    nov                     INTEGER DEFAULT 0,
    nov1                    INTEGER DEFAULT 0,
    dic                     INTEGER DEFAULT 0,
    dic1                    INTEGER DEFAULT 0,
    ruta                    TEXT(255) COLLATE NOCASE,
    historia                TEXT COLLATE NOCASE,
    morfologia              TEXT COLLATE NOCASE,
    presentacion            TEXT COLLATE NOCASE,
    cientifico              TEXT COLLATE NOCASE,
    calorias                TEXT(50) COLLATE NOCASE,
    proteinas               TEXT(50) COLLATE NOCASE,
    grasas                  TEXT(50) COLLATE NOCASE,
    comestible              TEXT(50) COLLATE NOCASE,
    "1"                     TEXT COLLATE NOCASE,
    "2"                     TEXT COLLATE NOCASE,
    "3"                     TEXT(50) COLLATE NOCASE,
    "4"                     TEXT(50) COLLATE NOCASE,
    hidratos                TEXT(50) COLLATE NOCASE,
    "5"                     TEXT(150) COLLATE NOCASE,
    "6"                     TEXT(150) COLLATE NOCASE,
    "7"                     TEXT(150) COLLATE NOCASE,
    "8"                     TEXT(150) COLLATE NOCASE,
    "9"                     TEXT(150) COLLATE NOCASE
);
CREATE INDEX ix_PRODUCTOS_NUMPRODUCTO ON PRODUCTOS (NUMPRODUCTO);

-- Price of a product at each supplier; one row per product and supplier (kept by the
-- product and supplier windows).
CREATE TABLE PRODPRO (
    IDPRODUCTO              INTEGER,
    IDPROVEEDOR             INTEGER,
    costo                   REAL,
    formato                 TEXT(255) COLLATE NOCASE
);
CREATE INDEX ix_PRODPRO_IDPRODUCTO ON PRODPRO (IDPRODUCTO);
CREATE INDEX ix_PRODPRO_IDPROVEEDOR ON PRODPRO (IDPROVEEDOR);


-- ---------------------------------------------------------------------------
-- Production sheets and base recipes
-- ---------------------------------------------------------------------------

-- Production sheets (RB 0) and base recipes (RB 1), one key space. IDFICHA -1 is a
-- reserved row, never a sheet. NUMFICHA lies in the block of idclasi_ficha.
-- Some columns hold what their names do not say: NºRACESCAND bag width (mm),
-- CARTA vacuum packed ('Sí'/'No'), aleman cooking time, Trebalu bag height (mm),
-- tecnicas bag type, cantidad core temperature (ºC), prioridad cooling and cooking
-- codes ('SI'/'NO'/'NA' + 'DI'/'IN'/'NA').
CREATE TABLE FICHASPRODUCCION (
    IDFICHA                 INTEGER PRIMARY KEY AUTOINCREMENT,
    NUMFICHA                INTEGER,
    NOMBREFICHA             TEXT(150) COLLATE NOCASE,
    ESTACION                TEXT(50) COLLATE NOCASE,
    NUMRACIONES             INTEGER,
    "NºRACESCAND"           INTEGER,
    MISEPLACE               TEXT COLLATE NOCASE,
    OBSERVACIONES           TEXT COLLATE NOCASE,
    PRESENTACION            TEXT COLLATE NOCASE,
    PRECIOVENTA             REAL,
    TIPOPLATO               TEXT(50) COLLATE NOCASE,
    "PUNTUACIÓNPLATO"       TEXT(50) COLLATE NOCASE,
    CAMBIOS                 TEXT COLLATE NOCASE,
    RUTA                    TEXT(255) COLLATE NOCASE,
    CARTA                   TEXT(50) COLLATE NOCASE,
    ingles                  TEXT(150) COLLATE NOCASE,
    frances                 TEXT(150) COLLATE NOCASE,
    italiano                TEXT(150) COLLATE NOCASE,
    aleman                  TEXT(150) COLLATE NOCASE,
    idclasi_ficha           INTEGER,
    Trebalu                 INTEGER,
    "añodiseño"             INTEGER,
    explicacion             TEXT COLLATE NOCASE,
    tecnicas                TEXT COLLATE NOCASE,
    TEMPERATURA             TEXT(50) COLLATE NOCASE,
    PARTIDA                 TEXT(255) COLLATE NOCASE,
    Zanet                   INTEGER DEFAULT 0,
    cantidad                INTEGER,
    prioridad               TEXT(4) COLLATE NOCASE,
    RB                      INTEGER DEFAULT 0
);
CREATE INDEX ix_FICHASPRODUCCION_NUMFICHA ON FICHASPRODUCCION (NUMFICHA);
CREATE INDEX ix_FICHASPRODUCCION_idclasi_ficha ON FICHASPRODUCCION (idclasi_ficha);

-- Ingredient lines of a sheet or base recipe, read in orden, Id_fichasproducto order.
CREATE TABLE FICHASPRODUCTO (
    Id_fichasproducto       INTEGER PRIMARY KEY AUTOINCREMENT,
    idficha                 INTEGER,
    IDPRODUCTO              INTEGER,
    Cantidad                REAL,
    Para                    TEXT(50) COLLATE NOCASE,
    Observacionesdecompra   TEXT COLLATE NOCASE,
    "Aprovechamientos de Compra" TEXT COLLATE NOCASE,
    orden                   INTEGER
);
CREATE INDEX ix_FICHASPRODUCTO_idficha ON FICHASPRODUCTO (idficha);
CREATE INDEX ix_FICHASPRODUCTO_IDPRODUCTO ON FICHASPRODUCTO (IDPRODUCTO);

-- Elaboration steps of a sheet or base recipe, one row per para.
CREATE TABLE FICHASPROELABORACIONES (
    IdElaboracion           INTEGER PRIMARY KEY AUTOINCREMENT,
    "Paraelaboración"       TEXT(50) COLLATE NOCASE,
    "Elaboración"           TEXT COLLATE NOCASE,
    OptimizacionTrabajo     TEXT COLLATE NOCASE,
    idficha                 INTEGER,
    orden                   INTEGER
);
CREATE INDEX ix_FICHASPROELABORACIONES_idficha ON FICHASPROELABORACIONES (idficha);

-- Kitchen materials catalogue. Categoria: 'P'ase/'R'preparación + 'L'/'C'/'V'.
CREATE TABLE Material (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Material                TEXT(50) COLLATE NOCASE,
    Categoria               TEXT(50) COLLATE NOCASE
);

-- Materials of a sheet, base recipe or banquet sheet; Para 'PA' pase, 'PR'
-- preparación. Production sheets and banquet sheets are numbered apart, so the same
-- Idficha can name one of each: Banquete tells them apart (1 = banquet sheet).
CREATE TABLE "Materiales Restaurante" (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Idficha                 INTEGER,
    Idmaterial              INTEGER,
    Para                    TEXT(2) COLLATE NOCASE,
    Banquete                INTEGER DEFAULT 0
);
CREATE INDEX "ix_Materiales Restaurante_Idficha" ON "Materiales Restaurante" (Idficha);
CREATE INDEX "ix_Materiales Restaurante_Idmaterial" ON "Materiales Restaurante" (Idmaterial);

-- Scratch rows of the label prints, one row per label in Id order.
CREATE TABLE ETIQUETAS (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Producto                TEXT(255) COLLATE NOCASE,
    Ficha_Produccion        TEXT(255) COLLATE NOCASE,
    Path                    TEXT(255) COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Banquet production sheets (numbered apart from FICHASPRODUCCION)
-- ---------------------------------------------------------------------------

-- Banquet sheets; NUMFICHA lies in the block of 100 of idclasi_ficha
-- (clasifichasdeproduccion). Packing and cooking columns as in FICHASPRODUCCION.
CREATE TABLE FICHASDEPRODUCCION (
    IDFICHA                 INTEGER PRIMARY KEY AUTOINCREMENT,
    NUMFICHA                INTEGER,
    idclasi_ficha           INTEGER,
    NOMBREFICHA             TEXT(150) COLLATE NOCASE,
    NUMRACIONES             INTEGER,
    TEMPERATURA             TEXT(50) COLLATE NOCASE,
    PARTIDA                 TEXT(255) COLLATE NOCASE,
    TIPOPLATO               TEXT(50) COLLATE NOCASE,
    ESTACION                TEXT(50) COLLATE NOCASE,
    PESO                    TEXT(10) COLLATE NOCASE,
    MEDIDAS                 TEXT(10) COLLATE NOCASE,
    "añodiseño"             INTEGER,
    PVP                     REAL,
    PRESENTACION            TEXT COLLATE NOCASE,
    EXPLICACION             TEXT COLLATE NOCASE,
    OBSERVACIONES           TEXT COLLATE NOCASE,
    RUTA                    TEXT(255) COLLATE NOCASE,
    CARTA                   TEXT(50) COLLATE NOCASE,
    tecnicas                TEXT COLLATE NOCASE,
    "NºRACESCAND"           INTEGER,
    Trebalu                 INTEGER,
    cantidad                INTEGER,
    aleman                  TEXT(150) COLLATE NOCASE,
    "MISEE PLACE1"          TEXT COLLATE NOCASE,
    MISEENPLACE2            TEXT COLLATE NOCASE,
    MISEENPLACE3            TEXT COLLATE NOCASE,
    materialpresentacion    TEXT COLLATE NOCASE,
    Otrasopciones           TEXT COLLATE NOCASE,
    almacenamiento          TEXT COLLATE NOCASE,
    transporte              TEXT COLLATE NOCASE,
    prioridad               TEXT(4) COLLATE NOCASE,
    Zanet                   INTEGER DEFAULT 0,
    RB                      INTEGER DEFAULT 0
);
CREATE INDEX ix_FICHASDEPRODUCCION_NUMFICHA ON FICHASDEPRODUCCION (NUMFICHA);
CREATE INDEX ix_FICHASDEPRODUCCION_idclasi_ficha ON FICHASDEPRODUCCION (idclasi_ficha);

-- Ingredient lines of a banquet sheet, read in Orden, Id_fichasproducto order.
CREATE TABLE RELACIONALFICHASPRODUCTOS (
    Id_fichasproducto       INTEGER PRIMARY KEY AUTOINCREMENT,
    IDFICHA                 INTEGER,
    idproducto              INTEGER,
    cantidad                REAL,
    para                    TEXT(50) COLLATE NOCASE,
    Observacionesdecompra   TEXT COLLATE NOCASE,
    Orden                   INTEGER
);
CREATE INDEX ix_RELACIONALFICHASPRODUCTOS_IDFICHA ON RELACIONALFICHASPRODUCTOS (IDFICHA);
CREATE INDEX ix_RELACIONALFICHASPRODUCTOS_idproducto ON RELACIONALFICHASPRODUCTOS (idproducto);

-- Elaboration steps of a banquet sheet.
CREATE TABLE fichaselaboraciones (
    "IdElaboración"         INTEGER PRIMARY KEY AUTOINCREMENT,
    IDFICHA                 INTEGER,
    "ParaElaboración"       TEXT(50) COLLATE NOCASE,
    "Elaboración"           TEXT COLLATE NOCASE,
    Orden                   INTEGER
);
CREATE INDEX ix_fichaselaboraciones_IDFICHA ON fichaselaboraciones (IDFICHA);


-- ---------------------------------------------------------------------------
-- Yield tests
-- ---------------------------------------------------------------------------

-- Yield tests; unit and price always come from the product's current row.
CREATE TABLE Test_rendimiento (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Id_producto             INTEGER,
    Fecha                   TEXT,
    Peso_bruto_cant         REAL,
    Peso_perdida_cant       REAL,
    Peso_perdida_porc       REAL,
    Raciones                REAL,
    Peso_medio              REAL,
    Coste_raciones          REAL,
    Ruta_producto           TEXT(255) COLLATE NOCASE,
    Ruta_producto_terminado TEXT(255) COLLATE NOCASE
);
CREATE INDEX ix_Test_rendimiento_Id_producto ON Test_rendimiento (Id_producto);

-- Applications (uses) of a yield test, in Orden.
CREATE TABLE Test_rendimiento_aplicacion (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Id_test                 INTEGER,
    Nombre_aplicacion       TEXT(50) COLLATE NOCASE,
    Aplicacion_peso         REAL DEFAULT 0,
    "Aplicación_porc"       REAL DEFAULT 0,
    "Aplicación_coste"      REAL DEFAULT 0,
    Aplicacion_peso_racion  REAL,
    Aplicacion_num_raciones INTEGER,
    Aplicacion_coste_racion REAL,
    Orden                   INTEGER
);
CREATE INDEX ix_Test_rendimiento_aplicacion_Id_test ON Test_rendimiento_aplicacion (Id_test);


-- ---------------------------------------------------------------------------
-- Tasting and banquet menus
-- ---------------------------------------------------------------------------

-- Menus. coste holds the sale price (PVP), not a cost; idclientes NULL = no client.
CREATE TABLE Menus (
    IdMenu                  INTEGER PRIMARY KEY AUTOINCREMENT,
    nombre                  TEXT(50) COLLATE NOCASE,
    Fecha                   TEXT,
    coste                   REAL,
    pax                     INTEGER,
    idclientes              INTEGER,
    especial                TEXT(1) COLLATE NOCASE
);
CREATE INDEX ix_Menus_idclientes ON Menus (idclientes);

-- Dishes of a menu: listed by orden (the classification's place), then idmenuficha.
CREATE TABLE menus_fichas (
    idficha                 INTEGER,
    idmenu                  INTEGER,
    clasif                  TEXT(50) COLLATE NOCASE,
    idmenuficha             INTEGER PRIMARY KEY AUTOINCREMENT,
    factorescandallo        REAL,
    orden                   INTEGER
);
CREATE INDEX ix_menus_fichas_idmenu ON menus_fichas (idmenu);
CREATE INDEX ix_menus_fichas_idficha ON menus_fichas (idficha);

-- Wines of a menu, in ORDEN.
CREATE TABLE vino_ficha_SOLV (
    IDVINO                  INTEGER,
    idmenu                  INTEGER,
    COEFICIENTE             INTEGER,
    ORDEN                   INTEGER
);
CREATE INDEX ix_vino_ficha_SOLV_idmenu ON vino_ficha_SOLV (idmenu);
CREATE INDEX ix_vino_ficha_SOLV_IDVINO ON vino_ficha_SOLV (IDVINO);

-- Scratch rows of the cost prints: cost per portion of each sheet of a menu or carta.
CREATE TABLE Costos (
    IdFicha                 INTEGER PRIMARY KEY,
    Costo                   REAL
);

-- Translations of menu classifications for the menu card (read by layouts only).
CREATE TABLE clasif_menus (
    clasif                  TEXT(50) COLLATE NOCASE,
    ingles                  TEXT(50) COLLATE NOCASE,
    frances                 TEXT(50) COLLATE NOCASE,
    italiano                TEXT(50) COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Cartas
-- ---------------------------------------------------------------------------

-- Cartas (à-la-carte menus).
CREATE TABLE Carta (
    IdMenu                  INTEGER PRIMARY KEY AUTOINCREMENT,
    nombre                  TEXT(50) COLLATE NOCASE,
    Fecha                   TEXT
);

-- Dishes of a carta: listed by orden, then IdMenuficha. Porcen 0 = no raw-material
-- percentage set (the sheet's own sale price applies).
CREATE TABLE Carta_fichas (
    IdMenuficha             INTEGER PRIMARY KEY AUTOINCREMENT,
    IdMenu                  INTEGER,
    idficha                 INTEGER,
    clasif                  TEXT(50) COLLATE NOCASE,
    factorescandallo        REAL,
    Porcen                  REAL,
    orden                   INTEGER
);
CREATE INDEX ix_Carta_fichas_IdMenu ON Carta_fichas (IdMenu);
CREATE INDEX ix_Carta_fichas_idficha ON Carta_fichas (idficha);


-- ---------------------------------------------------------------------------
-- Service control
-- ---------------------------------------------------------------------------

-- Portion controls: one carta on one date.
CREATE TABLE Control_raciones (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Fecha                   TEXT,
    Num_comensales          INTEGER,
    Observaciones           TEXT COLLATE NOCASE,
    Id_Carta                INTEGER,
    Num_raciones_S1         REAL,
    Num_raciones_S2         REAL
);
CREATE INDEX ix_Control_raciones_Id_Carta ON Control_raciones (Id_Carta);

-- Dishes of a portion control; Para 'PLATOS DEL DÍA' marks a daily special.
CREATE TABLE Control_raciones_fichas (
    Id_control_raciones     INTEGER,
    Id_ficha                INTEGER,
    Raciones_S1             REAL,
    Raciones_S2             REAL,
    Para                    TEXT(50) COLLATE NOCASE
);
CREATE INDEX ix_Control_raciones_fichas_Id_control_raciones ON Control_raciones_fichas (Id_control_raciones);
CREATE INDEX ix_Control_raciones_fichas_Id_ficha ON Control_raciones_fichas (Id_ficha);

-- Staging rows of the portion-control prints: the grid of each control at its last
-- save.
CREATE TABLE Imprimir_control_raciones (
    Id_Control              INTEGER,
    Fecha                   TEXT,
    Id_Carta                INTEGER,
    Carta                   TEXT(50) COLLATE NOCASE,
    Num_Comensales          INTEGER,
    Id_Ficha                INTEGER,
    Ficha                   TEXT(150) COLLATE NOCASE,
    Clasificacion           TEXT(150) COLLATE NOCASE,
    Raciones_S1             REAL,
    Porc_rac_S1             REAL,
    Raciones_S2             REAL,
    Porc_rac_S2             REAL,
    Total                   REAL,
    Porc_total              REAL,
    Orden_para              INTEGER,
    Orden_ficha             INTEGER
);
CREATE INDEX ix_Imprimir_control_raciones_Id_Control ON Imprimir_control_raciones (Id_Control);

-- Covers controls, one row per date: covers of typologies 1-6 in the first (_A)
-- and second (_B) service.
CREATE TABLE Control_cubiertos (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    Fecha                   TEXT,
    Tipo_1_A                INTEGER,
    Tipo_2_A                INTEGER,
    Tipo_3_A                INTEGER,
    Tipo_4_A                INTEGER,
    Tipo_5_A                INTEGER,
    Tipo_6_A                INTEGER,
    Tipo_1_B                INTEGER,
    Tipo_2_B                INTEGER,
    Tipo_3_B                INTEGER,
    Tipo_4_B                INTEGER,
    Tipo_5_B                INTEGER,
    Tipo_6_B                INTEGER
);

-- Names of the six covers typologies: a single row, delivered with the database.
CREATE TABLE Control_cubiertos_nombres (
    Tipo_1_nombre           TEXT(50) COLLATE NOCASE,
    Tipo_2_nombre           TEXT(50) COLLATE NOCASE,
    Tipo_3_nombre           TEXT(50) COLLATE NOCASE,
    Tipo_4_nombre           TEXT(50) COLLATE NOCASE,
    Tipo_5_nombre           TEXT(50) COLLATE NOCASE,
    Tipo_6_nombre           TEXT(50) COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Suppliers and clients
-- ---------------------------------------------------------------------------

-- Suppliers. TIPODEPRODUCTO holds the family name; E-MAIL is contact 1's address,
-- e-mail1 contact 2's; "2" is contact 1's phone.
CREATE TABLE PROVEEDORES (
    IDPROVEEDOR             INTEGER PRIMARY KEY AUTOINCREMENT,
    TIPODEPRODUCTO          TEXT(40) COLLATE NOCASE,
    PROVEEDOR               TEXT(50) COLLATE NOCASE,
    Telefono                TEXT(15) COLLATE NOCASE,
    Fax                     TEXT(15) COLLATE NOCASE,
    Personadecontacto       TEXT(40) COLLATE NOCASE,
    Movil                   TEXT(15) COLLATE NOCASE,
    "e-mail1"               TEXT(50) COLLATE NOCASE,
    PersonadeContaco01      TEXT(50) COLLATE NOCASE,
    "E-MAIL"                TEXT(50) COLLATE NOCASE,
    DIRECCION               TEXT(50) COLLATE NOCASE,
    OBSERVACIONES           TEXT COLLATE NOCASE,
    telefono1               TEXT(50) COLLATE NOCASE,
    movil1                  TEXT(50) COLLATE NOCASE,
    poblacion               TEXT(50) COLLATE NOCASE,
    tipodepago              TEXT(50) COLLATE NOCASE,
    "1"                     TEXT COLLATE NOCASE,
    "2"                     TEXT(50) COLLATE NOCASE,
    www                     TEXT(100) COLLATE NOCASE
);

-- Price of a wine at each supplier (one bottle).
CREATE TABLE PROVVINO (
    IDPROVEEDOR             INTEGER,
    IDVINO                  INTEGER,
    costo                   REAL
);
CREATE INDEX ix_PROVVINO_IDPROVEEDOR ON PROVVINO (IDPROVEEDOR);
CREATE INDEX ix_PROVVINO_IDVINO ON PROVVINO (IDVINO);

-- Clients. IdClientes 0 is a reserved row, never shown.
CREATE TABLE CLIENTES (
    IdClientes              INTEGER PRIMARY KEY AUTOINCREMENT,
    nombre                  TEXT(20) COLLATE NOCASE,
    apellido1               TEXT(30) COLLATE NOCASE,
    apellido2               TEXT(30) COLLATE NOCASE,
    razoncomercial          TEXT(50) COLLATE NOCASE,
    ciudad                  TEXT COLLATE NOCASE,
    pais                    TEXT COLLATE NOCASE,
    telefono                TEXT(12) COLLATE NOCASE,
    movil                   TEXT(12) COLLATE NOCASE,
    fax                     TEXT(50) COLLATE NOCASE,
    email                   TEXT(50) COLLATE NOCASE,
    coment                  TEXT COLLATE NOCASE,
    alergico                TEXT COLLATE NOCASE,
    gusta                   TEXT COLLATE NOCASE,
    aquien                  TEXT COLLATE NOCASE,
    nogusta                 TEXT COLLATE NOCASE,
    aquien1                 TEXT COLLATE NOCASE
);

-- City and country names offered by the client window (read only; see listas.sql).
CREATE TABLE CIUDADES (
    CIUDAD                  TEXT(50) COLLATE NOCASE
);

CREATE TABLE PAISES (
    PAIS                    TEXT(50) COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Wine cellar
-- ---------------------------------------------------------------------------

-- Wines: a name in one bottle volume. preciocosto is the weighted mean purchase
-- price; vendidas is scratch for the sales reports; corcho is never written and the
-- menu wine pickers offer only corcho = 0. incluir_carta '1'/'0'.
CREATE TABLE Vinos (
    Idvino                  INTEGER PRIMARY KEY AUTOINCREMENT,
    nombre                  TEXT(50) COLLATE NOCASE,
    "añada"                 INTEGER,
    volbotellas             TEXT(25) COLLATE NOCASE,
    denominacionorigen      TEXT(50) COLLATE NOCASE,
    zona                    TEXT(50) COLLATE NOCASE,
    valorminimo             REAL,
    preciocosto             REAL,
    precioventa             REAL,
    numbotellas             INTEGER,
    observaciones           TEXT COLLATE NOCASE,
    cantidad                INTEGER,
    idbodega                INTEGER,
    decantacion             INTEGER DEFAULT 0,
    Tipodecopa              TEXT(125) COLLATE NOCASE,
    clasificacionvino       TEXT(150) COLLATE NOCASE,
    otros                   TEXT(250) COLLATE NOCASE,
    salida                  INTEGER,
    corcho                  INTEGER DEFAULT 0,
    ccasa                   INTEGER,
    vendidas                INTEGER,
    tfactura                REAL,
    ganancia                REAL,
    ccorcho                 REAL,
    costocasa               REAL,
    parcialccasa            REAL,
    parcialccorcho          REAL,
    parcialtfactura         REAL,
    parcialneto             REAL,
    totalcasa               REAL,
    totalcorcho             REAL,
    totalfactura            REAL,
    totalneto               REAL,
    incluir_carta           TEXT(1) COLLATE NOCASE
);
CREATE INDEX ix_Vinos_idbodega ON Vinos (idbodega);

-- Grape varieties of a wine, share in whole percent.
CREATE TABLE Vinovariedad (
    idvino                  INTEGER,
    iduva                   INTEGER,
    tantoporciento          INTEGER
);
CREATE INDEX ix_Vinovariedad_idvino ON Vinovariedad (idvino);
CREATE INDEX ix_Vinovariedad_iduva ON Vinovariedad (iduva);

-- Cellar movements of a wine: Cantidad > 0 entry, < 0 exit; Motivo is the movement
-- type's name.
CREATE TABLE Almacen_vinos (
    ID_VINO                 INTEGER,
    Fecha                   TEXT,
    Cantidad                INTEGER,
    Motivo                  TEXT(25) COLLATE NOCASE,
    Precio_costo            REAL,
    Precio_venta            REAL
);
CREATE INDEX ix_Almacen_vinos_ID_VINO ON Almacen_vinos (ID_VINO);

-- Wineries.
CREATE TABLE Bodega (
    IdBodega                INTEGER PRIMARY KEY AUTOINCREMENT,
    nombrebodega            TEXT(50) COLLATE NOCASE,
    pueblo                  TEXT(50) COLLATE NOCASE,
    ciudad                  TEXT(50) COLLATE NOCASE,
    direccion               TEXT(100) COLLATE NOCASE,
    telefono                TEXT(50) COLLATE NOCASE,
    fax                     TEXT(50) COLLATE NOCASE,
    email                   TEXT(50) COLLATE NOCASE,
    www                     TEXT(50) COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Queries, glossary
-- ---------------------------------------------------------------------------

-- Scratch rows: a result grid copied for printing (also the grouped purchase orders
-- and the carta portion sheet). Rows are read in insertion (rowid) order.
CREATE TABLE Rdos_consultas (
    Columna_1               TEXT COLLATE NOCASE,
    Columna_2               TEXT COLLATE NOCASE,
    Columna_3               TEXT COLLATE NOCASE,
    Columna_4               TEXT COLLATE NOCASE,
    Columna_5               TEXT COLLATE NOCASE,
    Columna_6               TEXT COLLATE NOCASE,
    Columna_7               TEXT COLLATE NOCASE,
    Columna_8               TEXT COLLATE NOCASE,
    Columna_9               TEXT COLLATE NOCASE,
    Columna_10              TEXT COLLATE NOCASE
);

-- Glossary of kitchen terms.
CREATE TABLE Glosario (
    Id                      INTEGER PRIMARY KEY AUTOINCREMENT,
    termino                 TEXT(50) COLLATE NOCASE,
    "definición"            TEXT COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Edition-1 history tables: filled only while an edition-1 database is imported
-- ---------------------------------------------------------------------------

-- Menus of the past (columns as in Menus).
CREATE TABLE Historicos_menus (
    IdMenu                  INTEGER,
    nombre                  TEXT(50) COLLATE NOCASE,
    coste                   REAL,
    pax                     INTEGER,
    Fecha                   TEXT,
    idclientes              INTEGER,
    especial                TEXT(1) COLLATE NOCASE
);

-- Their dishes (columns as in menus_fichas).
CREATE TABLE Historicos_menusfichas (
    idmenuficha             INTEGER,
    idmenu                  INTEGER,
    idficha                 INTEGER,
    clasif                  TEXT(50) COLLATE NOCASE,
    factorescandallo        REAL,
    orden                   INTEGER
);
CREATE INDEX ix_Historicos_menusfichas_idmenu ON Historicos_menusfichas (idmenu);

-- Their wines (columns as in vino_ficha_SOLV); copied, never read.
CREATE TABLE vino_ficha_histo_SOLV (
    IDVINO                  INTEGER,
    idmenu                  INTEGER,
    COEFICIENTE             INTEGER,
    ORDEN                   INTEGER
);


-- ---------------------------------------------------------------------------
-- Saved queries
-- ---------------------------------------------------------------------------

-- Sheet cost: one row per sheet or base recipe (a sheet without lines too).
-- Costo and "Suma De costo" are both the sheet's raw-material total, the sum over its
-- ingredient lines of Cantidad × preciomediodecompra (tea rows, missing products and
-- empty prices or quantities add 0). With one row per sheet, Sum(Costo) over a
-- sheet is its total and a layout joined on idficha gets one row per sheet.
CREATE VIEW Consulta6 AS
SELECT f.IDFICHA                                        AS IdFicha,
       f.NUMRACIONES                                    AS NumRaciones,
       TOTAL(l.Cantidad * p.preciomediodecompra)        AS Costo,
       TOTAL(l.Cantidad * p.preciomediodecompra)        AS "Suma De costo"
FROM FICHASPRODUCCION AS f
LEFT JOIN FICHASPRODUCTO AS l ON l.idficha = f.IDFICHA
LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = l.IDPRODUCTO AND p.NUMPRODUCTO <> 0
GROUP BY f.IDFICHA;

-- Materials of the sheets with their name and category. A row whose material was
-- deleted has no Categoria and so matches no category filter.
CREATE VIEW "Consulta Materiales Restaurante" AS
SELECT r.Id, r.Idficha AS IdFicha, r.Idmaterial AS IdMaterial, r.Para, r.Banquete,
       m.Categoria, m.Material
FROM "Materiales Restaurante" AS r
LEFT JOIN Material AS m ON m.Id = r.Idmaterial;

-- Yield tests with their product's name and unit (a test whose product is gone
-- stays, with PRODUCTO and UNIDADES empty).
CREATE VIEW Test_rendimiento_productos AS
SELECT t.Id, t.Id_producto, t.Fecha, t.Peso_bruto_cant, t.Peso_perdida_cant,
       t.Peso_perdida_porc, t.Raciones, t.Peso_medio, t.Coste_raciones,
       t.Ruta_producto, t.Ruta_producto_terminado,
       p.PRODUCTO, p.UNIDADES
FROM Test_rendimiento AS t
LEFT JOIN PRODUCTOS AS p ON p.IDPRODUCTO = t.Id_producto;

-- Deleting through the view removes the test row only.
CREATE TRIGGER Test_rendimiento_productos_delete
INSTEAD OF DELETE ON Test_rendimiento_productos
BEGIN
    DELETE FROM Test_rendimiento WHERE Id = OLD.Id;
END;

-- Supplier prices of products.
CREATE VIEW informe_prodpro AS
SELECT pp.IDPROVEEDOR AS "Prodpro.IDPROVEEDOR",
       p.IDPRODUCTO   AS "Productos.IDPRODUCTO",
       p.PRODUCTO, p.UNIDADES, pp.costo,
       v.PROVEEDOR, v.Personadecontacto, v.Telefono AS TELEFONO, v.TIPODEPRODUCTO
FROM PRODPRO AS pp
JOIN PRODUCTOS AS p ON p.IDPRODUCTO = pp.IDPRODUCTO
JOIN PROVEEDORES AS v ON v.IDPROVEEDOR = pp.IDPROVEEDOR;

-- Supplier prices of wines.
CREATE VIEW informe_provvino AS
SELECT pv.IDPROVEEDOR AS "provvino.IDPROVEEDOR",
       w.Idvino       AS "Vinos.IDVINO",
       w.nombre AS NOMBRE, w.volbotellas AS VOLBOTELLAS, w."añada",
       w.clasificacionvino AS CLASIFICACIONVINO, pv.costo,
       v.PROVEEDOR, v.Personadecontacto, v.Telefono AS TELEFONO, v.TIPODEPRODUCTO
FROM PROVVINO AS pv
JOIN Vinos AS w ON w.Idvino = pv.IDVINO
JOIN PROVEEDORES AS v ON v.IDPROVEEDOR = pv.IDPROVEEDOR;

-- Wines with their winery's name (empty for a wine without winery).
CREATE VIEW "Consulta Bodegas - Vinos" AS
SELECT w.Idvino AS idvino, w.nombre, w.volbotellas, w."añada", w.clasificacionvino,
       b.nombrebodega
FROM Vinos AS w
LEFT JOIN Bodega AS b ON b.IdBodega = w.idbodega;

-- Wines served to each client: one row per wine of each of the client's menus.
CREATE VIEW "Consulta Clientes - Vinos" AS
SELECT m.idclientes AS IdClientes, w.Idvino AS IDVINO, w.nombre AS NOMBRE,
       w.volbotellas AS VOLBOTELLAS, w."añada", w.clasificacionvino AS CLASIFICACIONVINO
FROM Menus AS m
JOIN vino_ficha_SOLV AS s ON s.idmenu = m.IdMenu
JOIN Vinos AS w ON w.Idvino = s.IDVINO
WHERE m.idclientes IS NOT NULL;

-- Dish lines of the portion controls.
CREATE VIEW CS_Control_raciones AS
SELECT c.Id AS "Control_raciones.Id", c.Id_Carta, c.Fecha,
       f.Id_ficha, f.Para, f.Raciones_S1, f.Raciones_S2
FROM Control_raciones AS c
JOIN Control_raciones_fichas AS f ON f.Id_control_raciones = c.Id;


-- ---------------------------------------------------------------------------
-- Rows delivered with the database
-- ---------------------------------------------------------------------------

-- Reserved sheet: keeps IDFICHA -1 out of every list (empty name).
INSERT INTO FICHASPRODUCCION (IDFICHA, NOMBREFICHA, Zanet, RB) VALUES (-1, '', 1, 0);

-- Reserved client: no name, so no client list shows it.
INSERT INTO CLIENTES (IdClientes) VALUES (0);

-- The covers window edits this single row in place.
INSERT INTO Control_cubiertos_nombres
    (Tipo_1_nombre, Tipo_2_nombre, Tipo_3_nombre, Tipo_4_nombre, Tipo_5_nombre, Tipo_6_nombre)
VALUES ('Carta', 'Menú del día', 'Menú degustación', 'Banquetes', 'Grupos', 'Invitaciones');

-- Families with a card tab and printouts of their own; they cannot be renamed or
-- deleted.
INSERT INTO FAMILIA (NUMFAMILIA, FAMILIA) VALUES
    (1000, 'QUESOS'),
    (2000, 'SETAS Y HONGOS'),
    (3000, 'PESCADOS BLANCOS'),
    (4000, 'PESCADO AZUL'),
    (5000, 'CRUSTACEOS'),
    (6000, 'MOLUSCOS'),
    (7000, 'CEFALOPODOS');

-- The units that imported products are brought to.
INSERT INTO UNIDADES (UNIDAD, DESCRIPCION) VALUES
    ('kg', 'Kilogramo'),
    ('lt.', 'Litro'),
    ('unid.', 'Unidad'),
    ('bote', 'Bote'),
    ('bolsa', 'Bolsa'),
    ('band.', 'Bandeja'),
    ('man.', 'Manojo'),
    ('paq.', 'Paquete'),
    ('caja', 'Caja');

-- Suppliers of this family also keep a wine price list.
INSERT INTO Familias_proveedores (Familia_proveedor) VALUES ('VINOS Y LICORES');

-- Basic cellar movements.
INSERT INTO Tipos_Movimientos (Tipo, Signo) VALUES
    ('Compra', '+'),
    ('Venta', '-'),
    ('Consumo interno', '-'),
    ('Rotura', '-');
