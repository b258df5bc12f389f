// statistiques: bar charts over the whole patient base.
#include <QApplication>

#include "stat.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    statistics::TForm1 window; // opens its tables; the program ends here without them
    window.show();
    return app.exec();
}
