// statistiques: bar charts over the whole patient base.
#include <QApplication>

#include "platform/system/environment.h"
#include "stat.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::useFrenchLocale();
    statistics::TForm1 window; // opens its tables; the program ends here without them
    window.show();
    return app.exec();
}
