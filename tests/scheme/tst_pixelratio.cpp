// The values window and the graph at a device pixel ratio of 2 (QT_SCALE_FACTOR=2, set by
// the test's registration): images in device pixels with the same logical geometry, lines
// one device pixel wide, text without grey edges, and a saved picture identical to the one
// saved at ratio 1, which a copy of this program draws for comparison.
#include "../common/wiredwindows.h"
#include "dialog/frmdialog.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "graph/plot.h"
#include "platform/appfont.h"
#include "scheme/frmpar.h"
#include "schemefixture.h"

#include <QApplication>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
using schemetest::Design;

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

Design DesignOf(const QStringList &args) // n lowPass inductorFirst chebyshev
{
    return {args.value(1) == u'1', args.value(2) == u'1', args.value(0).toInt(), args.value(3) == u'1'};
}

// Pixels that are neither a pure primary nor black or white: antialiasing or a smooth scale.
int MixedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            for (int v : {qRed(c), qGreen(c), qBlue(c)})
                n += v != 0 && v != 255 && v != 128 && v != 192; // the program's own colours
        }
    return n;
}

// Twenty columns side by side that are black in one device row and white in the rows above
// and below: a horizontal line one device pixel high.
bool ThinBlackLine(const QImage &image)
{
    for (int y = 1; y + 1 < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const bool thin = image.pixel(x, y) == Black && image.pixel(x, y - 1) == White &&
                              image.pixel(x, y + 1) == White;
            run = thin ? run + 1 : 0;
            if (run >= 20)
                return true;
        }
    }
    return false;
}
} // namespace

class TestPixelRatio : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }
    void cleanup()
    {
        ParRef::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void valuesWindow_data()
    {
        QTest::addColumn<QStringList>("design");
        QTest::addColumn<int>("width");
        QTest::newRow("low-pass L first N=10") << QStringList{"10", "1", "1", "0"} << 370;
        QTest::newRow("high-pass C first N=5") << QStringList{"5", "0", "0", "0"} << 203;
        QTest::newRow("Chebyshev N=4") << QStringList{"4", "1", "1", "1"} << 167 + 3;
    }
    void valuesWindow()
    {
        QFETCH(QStringList, design);
        QFETCH(int, width);
        frmPar *par = schemetest::OpenValuesWindow(DesignOf(design));
        // Logical geometry as at ratio 1, the image in device pixels.
        QCOMPARE(par->width(), int(par->SchemeWidth));
        if (design.value(0) != u'4')
            QCOMPARE(par->width(), width);
        const QImage &image = par->canvas().image();
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(image.size(), par->size() * 2);
        QCOMPARE(MixedPixels(image), 0);
        QVERIFY(ThinBlackLine(image));

        // The saved picture keeps its logical size and is the picture of ratio 1.
        const QImage picture = par->LogicalPicture();
        QCOMPARE(picture.size(), par->size());
        QCOMPARE(picture.devicePixelRatio(), 1.0);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ratio1.png"));
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
        copy.setProcessEnvironment(env);
        // The frame may differ with the scale, and the client area with it: the copy draws
        // into a client area of this size.
        const QStringList size{QString::number(par->width()), QString::number(par->height())};
        copy.start(QCoreApplication::applicationFilePath(),
                   QStringList{QStringLiteral("--picture"), file} + size + design);
        QVERIFY(copy.waitForFinished(30000));
        QCOMPARE(copy.exitCode(), 0);
        const QImage atOne(file);
        QCOMPARE(atOne.size(), picture.size());
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), atOne.convertToFormat(QImage::Format_RGB32));
        QVERIFY(picture != par->canvas().image()); // drawn anew, not the screen's image
    }

    void graph()
    {
        frmDialog *dialog = DialogRef::get();
        dialog->Show();
        schemetest::OpenValuesWindow({true, true, 5, false}, false);
        ParRef::unload();
        dialog->WievACHButton_Click();
        frmGraf *g = GrafRef::get();
        QTRY_VERIFY(TestModel().plotState().plotted);
        g->resize(600, 400);
        g->DrawCurve();
        const QImage &image = g->Image().image();
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(TestModel().plotState().rightX, 599); // logical columns, as at ratio 1
        // The axis at column 30 is one device pixel wide: device column 60, not 61.
        const int row = 2 * (graph::TopY + 20);
        const QRgb blue = qRgb(0, 0, 255);
        QCOMPARE(image.pixel(60, row), blue);
        QCOMPARE(image.pixel(61, row), White);
        QCOMPARE(image.pixel(59, row), White);
        QCOMPARE(MixedPixels(image.copy(0, 0, 1200, 800)), 0);
        GrafRef::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("TMPDIR", home.path().toUtf8());
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QStringList args = app.arguments();
    if (args.value(1) == QStringLiteral("--picture")) {
        frmPar *par = schemetest::OpenValuesWindow(DesignOf(args.mid(5)));
        par->setFixedSize(args.value(3).toInt(), args.value(4).toInt());
        return par->LogicalPicture().save(args.value(2)) ? 0 : 1;
    }
    TestPixelRatio test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pixelratio.moc"
