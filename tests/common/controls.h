#pragma once
// A window's control by its program name. The controls are private to their windows; the
// tests reach them as a user's tools would, by name. A missing one ends the test run, since
// every name asked for here is one the window gives.
#include <QObject>
#include <QtGlobal>

template <class T> T *Ctl(const QObject *window, const char *name)
{
    T *control = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!control)
        qFatal("No control %s in the window.", name);
    return control;
}
