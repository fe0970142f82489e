#pragma once
// The program's icon: a small LC ladder, 32 x 32 pixels in a few plain colours.
#include <QIcon>
#include <QImage>

QImage AppIconImage();
QIcon AppIcon();
