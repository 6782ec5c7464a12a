/*
 * Hands the command line to runCli and returns its exit code.
 */
#include "app/cli.h"

int main(int argc, char** argv) {
    return sawline::runCli(argc, argv);
}
