#include "runEpdPitch.h"

int main(int argc, char** argv) { return epdpitch::runEpdPitch(argc, argv); }
