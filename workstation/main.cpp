#include "practice.h"
#include "startup.h"

int main(int argc, char **argv)
{
    return kavio::runWorkstation(argc, argv, kavio::workstationHooks());
}
