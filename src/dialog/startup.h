#pragma once
// Main: refuses a second copy, otherwise shows the main dialog and runs the event loop.
int RunProgram(int argc, char **argv);
