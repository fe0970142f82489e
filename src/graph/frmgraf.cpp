#include "frmgraf.h"

bool GrafLoaded = false;

frmGraf::frmGraf() { setWindowTitle(QStringLiteral("График коэфф. передачи от частоты")); }

void frmGraf::Load() { GrafLoaded = true; }

void frmGraf::SetRefreshEnabled(bool) {}

void frmGraf::UnloadHandler() { GrafLoaded = false; }
