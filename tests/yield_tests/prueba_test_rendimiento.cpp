#include "prueba_main.h"
class PruebaTestRendimiento : public QObject {
    Q_OBJECT
private slots:
    void nada() {}
};
PRUEBA_MAIN(PruebaTestRendimiento)
#include "prueba_test_rendimiento.moc"
