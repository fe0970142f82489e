#pragma once
// SIGTERM, SIGINT and SIGHUP as a request on the event loop, so that a copy told to end
// (a session logout, kill, Ctrl+C) closes its main dialog the normal way and keeps its
// settings.
#include <functional>

class QObject;

// Call once, after the application object exists; onRequest runs on the event loop.
void InstallQuitSignalHandler(QObject *parent, std::function<void()> onRequest);
