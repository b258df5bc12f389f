#include <QApplication>
#include <QLabel>

#include "platform/guard.h"
#include "platform/store/table.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    store::Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    platform::openAtStartup(donnees);
    QLabel label(QStringLiteral("Nombre de Dossiers : %1").arg(donnees.recordCount()));
    label.setWindowTitle(QStringLiteral("Kavio 2012"));
    label.resize(400, 100);
    label.show();
    return app.exec();
}
