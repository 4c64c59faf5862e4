/*
 * Passes the arguments to RunKettwerk, whose result becomes the exit code.
 */
#include "kettwerk_application.h"

int main(int argc, char** argv) {
    return RunKettwerk(argc, argv);
}
