#include <QDir>

#include "workstation/main/practice_startup.h"
#include "workstation/main/startup.h"
#include "workstation/messaging/apicrypt_exchange.h"

int main(int argc, char **argv)
{
    // A workstation that ended during an exchange with the encipher library left the plain report
    // in its exchange folder.
    ApicryptExchange::removeLeftovers(QDir::tempPath());
    return kavio::runWorkstation(argc, argv, kavio::workstationHooks());
}
