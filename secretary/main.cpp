/*
 * Entry point: runs the front desk start-up and returns its exit code.
 */
#include "startup.h"

int main(int argc, char **argv)
{
    return secretary::runSecretariat(argc, argv);
}
