// The values window for one design that is not classic, saved as a PNG for the eye: run by
// hand, "shot_values <index> <file.png>" (offscreen or under Xvfb; QT_SCALE_FACTOR=2 for the
// doubled screen). Without arguments it lists the designs. Not a test.
#include "../common/wiredwindows.h"
#include "branchdesigns.h"
#include "scheme/frmpar.h"
#include "shotapplication.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    ShotApplication shot(argc, argv);
    const auto designs = schemetest::BranchDesigns();
    if (argc < 3) {
        for (size_t i = 0; i < designs.size(); ++i)
            std::printf("%zu %s\n", i, designs[i].name);
        return 0;
    }
    const size_t index = size_t(QString::fromLocal8Bit(argv[1]).toInt());
    if (index >= designs.size())
        return 2;
    TestModel().setDesign(schemetest::MadeDesign(designs[index].request));
    if (argc > 3)
        TestModel().setSeries(*filter::SeriesFromName(QString::fromLocal8Bit(argv[3])));
    frmPar *par = ParRef::get();
    par->Show();
    const QString path = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(1500, [par, path] {
        par->grab().save(path);
        QApplication::quit();
    });
    return shot.app.exec();
}
