-- Restaurante: schema of Export.dll, the empty database that the export of
-- production sheets copies as the body of a ".par" exchange file. It holds the
-- four sheet tables, defined exactly as in schema.sql, and no rows.

-- Production sheets (RB 0) and base recipes (RB 1), one key space. IDFICHA -1 is a
-- reserved row, never a sheet. NUMFICHA lies in the block of idclasi_ficha.
-- Some columns hold what their names do not say: NºRACESCAND bag width (mm),
-- CARTA vacuum packed ('Sí'/'No'), aleman cooking time, Trebalu bag height (mm),
-- tecnicas bag type, cantidad core temperature (ºC), prioridad cooling and cooking
-- codes ('SI'/'NO'/'NA' + 'DI'/'IN'/'NA').
CREATE TABLE FICHASPRODUCCION (
    IDFICHA                 INTEGER PRIMARY KEY,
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

-- Elaboration steps of a sheet or base recipe, one row per para.
CREATE TABLE FICHASPROELABORACIONES (
    IdElaboracion           INTEGER PRIMARY KEY,
    "Paraelaboración"       TEXT(50) COLLATE NOCASE,
    "Elaboración"           TEXT COLLATE NOCASE,
    OptimizacionTrabajo     TEXT COLLATE NOCASE,
    idficha                 INTEGER,
    orden                   INTEGER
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
