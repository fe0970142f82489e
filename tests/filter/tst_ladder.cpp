#include "filter/ladder.h"
#include "filter/valuetext.h"

#include <QLocale>
#include <QtTest>

class tst_Ladder : public QObject
{
    Q_OBJECT
private slots:
    void chebyshevLowPassN4()
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        filter::DesignInputs in;
        in.n = 4;
        in.butterworth = false;
        in.ripple = 1;
        in.r = 75;
        in.f = 50;
        in.unit = 0;
        filter::KoefArray k;
        filter::IsIndArray ind;
        filter::Calculate(in, k, ind);
        QCOMPARE(filter::LoadResistanceText(k[5]), QStringLiteral("R вых. = 199,49 Ом"));
        QCOMPARE(filter::ValueText(1, k, ind), QStringLiteral("501,1 nH"));
        QVERIFY(qAbs(filter::AttenDb(filter::Omega(50, 0), 4, true, k, ind) - 1.0001) < 1e-4);
    }
};

QTEST_GUILESS_MAIN(tst_Ladder)
#include "tst_ladder.moc"
