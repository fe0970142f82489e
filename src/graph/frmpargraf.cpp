#include "frmpargraf.h"

frmParGraf::frmParGraf() { setWindowTitle(QStringLiteral("Настройка Графика АЧХ")); }

void frmParGraf::Load() { CheckAuto_Click(); }

void frmParGraf::CheckAuto_Click() {}

bool frmParGraf::QueryUnload() { return Tag == QStringLiteral("Unload"); }

void SetACHButton_Click() {}
