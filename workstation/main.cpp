/*
 * Starts the workstation by handing the command line and the workstation hooks to the shared
 * start-up.
 */
#include "workstation/main/practice_startup.h"
#include "workstation/main/startup.h"

int main(int argc, char **argv)
{
    return kavio::runWorkstation(argc, argv, kavio::workstationHooks());
}
