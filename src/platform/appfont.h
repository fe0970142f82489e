#pragma once
class QApplication;
// One application font for every window: 8.25 pt from a sans family Debian ships.
void ApplyApplicationFont(QApplication &app);
