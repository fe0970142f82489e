#include "frmpar.h"

frmPar::frmPar() { setWindowTitle(QStringLiteral("Номиналы")); }

void frmPar::Load() {}
