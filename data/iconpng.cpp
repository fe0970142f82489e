// Writes the program's icon as PNG files for the hicolor theme: <folder>/<size>/<name>.png.
// Whole multiples of 32 keep the pixels sharp; other sizes are smoothed.
#include "platform/appicon.h"

#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <name> <size>...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QImage icon = AppIconImage();
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0)
            return 2;
        const QImage scaled =
            icon.scaled(size, size, Qt::IgnoreAspectRatio,
                        size % icon.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation);
        const QDir dir(folder + QStringLiteral("/%1").arg(size));
        if (!QDir().mkpath(dir.path()) || !scaled.save(dir.filePath(name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "cannot write the %d-pixel icon into %s\n", size, qPrintable(dir.path()));
            return 1;
        }
    }
    return 0;
}
