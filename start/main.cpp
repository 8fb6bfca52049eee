// The program's entry point. The end goes through the console layer, so
// that the terminal knows the work was ended as intended.
#include "start/mn.h"
#include "ui/low.h"

int main(int argc, char** argv) {
    sver::low_exit(sver::mn_main(argc, argv));
}
