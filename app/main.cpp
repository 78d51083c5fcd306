// Quadrix, the desktop program.
#include "platform/Applicazione.h"

int main(int argc, char** argv) {
    quadrix::Applicazione app(argc, argv);
    return 0;
}
