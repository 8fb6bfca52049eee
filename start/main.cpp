// The program's entry point.
#include "start/mn.h"

int main(int argc, char** argv) {
    return sver::mn_main(argc, argv);
}
