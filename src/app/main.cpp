/*
 * Passes the command line to RunMain, whose result becomes the exit status.
 */
#include "app/command_line.h"

int main(int argc, char** argv) { return kr::RunMain(argc, argv); }
