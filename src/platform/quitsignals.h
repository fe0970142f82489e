#pragma once
// SIGTERM, SIGINT and SIGHUP as a request on the event loop, so that a copy told to end
// (a session logout, kill, Ctrl+C) closes its main dialog the normal way and keeps its
// settings.
#include <functional>

class QObject;

// Call once, after the application object exists; onRequest runs on the event loop.
void InstallQuitSignalHandler(QObject *parent, std::function<void()> onRequest);

// Start-up: the signals are held back from the first line of main, so that neither the
// default action nor a half-built program meets them; the event loop lets them in once it
// runs. Threads started in between inherit the held mask and leave the signals to the main
// thread.
void BlockQuitSignals();
void UnblockQuitSignals();
// True, and the signal taken, when one came while they were held back.
bool TakePendingQuitSignal();
