#pragma once

int RunProgram(int argc, char **argv);

// A request to end (a signal), acted on only at the event loop of depth topLoopLevel: a
// modal dialog or menu that is open is cancelled first, and the main dialog's close sequence
// runs once their exec() has returned, so no form is destroyed under a running dialog.
void RequestQuit(int topLoopLevel);
// True while such a request runs the main dialog's close sequence: nobody may be there to
// answer a message, so none may wait for a click.
bool ClosingOnSignal();
