-- Added to the shared test data for the printouts: what the shared rows leave empty and the
-- layouts show (photos, packing and cooking data, season, card translations) and the label
-- rows. Photo paths are filled by the tests (':foto' marks them).
UPDATE PRODUCTOS SET ruta = ':foto', Temp_recepcion = '0-2 ºC', Tolerancia = '+1 ºC', Aspecto = 'Ojos brillantes',
    historia = 'Pescado blanco de carne delicada.', morfologia = 'Cuerpo alargado.', cientifico = 'Gadiformes',
    calorias = '86', proteinas = '17', grasas = '2', comestible = '55', ene = 1, ene1 = 1, feb = 1, dic1 = 1
    WHERE IDPRODUCTO = 4;
UPDATE PRODUCTOS SET ruta = ':foto', cientifico = 'Oveja', "5" = 'Cruda', "3" = 'Prensada', "6" = 'Curado',
    hidratos = 'D.O. Queso Manchego', "7" = 'Castilla-La Mancha', "8" = 'Tinto crianza', oct = 1, oct1 = 1
    WHERE IDPRODUCTO = 1;
UPDATE PRODUCTOS SET proteinas = 'Boletus edulis', grasas = 'Ceps', comestible = 'Onddo zuri' WHERE IDPRODUCTO = 3;
UPDATE PRODUCTOS SET historia = 'Tubérculo tropical.', "6" = 'Usos en cocina', "2" = 'Frito, en puré o asado.',
    nov = 1, nov1 = 1 WHERE IDPRODUCTO = 8;

UPDATE FICHASPRODUCCION SET RUTA = ':foto', ESTACION = 'Otoño', TEMPERATURA = 'Caliente', "PUNTUACIÓNPLATO" = '***',
    "añodiseño" = 2024, MISEPLACE = 'Asar la calabaza.' || char(10) || 'Rallar el queso.',
    PRESENTACION = 'En plato llano, con la salsa por encima.', OBSERVACIONES = 'Servir al momento.',
    explicacion = 'Un plato de otoño.', CARTA = 'Sí', tecnicas = 'Bolsa de cocción', "NºRACESCAND" = 200,
    Trebalu = 300, aleman = '25 min', cantidad = 85, prioridad = 'SIIN', ingles = 'Pumpkin gnocchi with cheese'
    WHERE IDFICHA = 1;
UPDATE FICHASPRODUCCION SET MISEPLACE = 'Limpiar la merluza en lomos.', ingles = 'Hake in green sauce' WHERE IDFICHA = 2;
UPDATE FICHASPRODUCCION SET RUTA = ':foto' WHERE IDFICHA = 3;
UPDATE FICHASDEPRODUCCION SET "MISEE PLACE1" = 'Cortar el salmón.', PARTIDA = 'Cuarto frío', RUTA = ':foto' WHERE IDFICHA = 1;

UPDATE Test_rendimiento SET Ruta_producto = ':foto', Ruta_producto_terminado = ':foto' WHERE Id = 1;

INSERT INTO clasif_menus (clasif, ingles, frances, italiano) VALUES
    ('ENTRANTES', 'Starters', 'Entrées', 'Antipasti'), ('PESCADOS', 'Fish', 'Poissons', 'Pesce'),
    ('POSTRES', 'Desserts', 'Desserts', 'Dolci');

-- Labels: the first with a photo, the second without, the third a blank place, the fourth a
-- photo that is gone.
INSERT INTO ETIQUETAS (Producto, Ficha_Produccion, Path) VALUES
    ('Ñoquis de calabaza con queso', 'Ficha 1001', ':foto'), ('MERLUZA EN SALSA VERDE', 'Ficha 2001', ''),
    ('', '', ''), ('SALSA DE ÑORAS', 'Receta 4001', '/no/existe.jpg');
