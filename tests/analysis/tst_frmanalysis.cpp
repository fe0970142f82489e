// The analysis window offscreen: its views and curves with and without a standard series,
// the range rules, CSV bytes, the tolerance run and its cancel, the menus that open it and
// the dialog's close sequence that closes it.
#include "../common/wiredwindows.h"
#include "analysis/frmanalysis.h"
#include "controls.h"
#include "designbuilder.h"
#include "filter/eseries.h"
#include "filter/numbers.h"
#include "filter/synthesis.h"
#include "formats/analysiscsv.h"
#include "formats/exportformat.h"
#include "formats/responseformats.h"
#include "graphfixture.h"
#include "platform/savedialog.h"
#include "platform/twips.h"
#include "scheme/frmpar.h"
#include "timing.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCheckBox>
#include <QClipboard>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>
#include <memory>

namespace
{

filter::DesignPtr makeDesign(int16_t n, bool lowPass = true, bool butterworth = false, double f = 15)
{
    return std::make_shared<filter::Design>(
        testsupport::makeDesign(lowPass, butterworth, lowPass, n, 0.5f, f, 1, 50));
}

frmAnalysis *open(filter::DesignPtr d, filter::Series series = filter::Series::Calculated)
{
    TestModel().setDesign(std::move(d));
    TestModel().setSeries(series);
    TestModel().requestAnalysis(); // as the pop-up items do
    return AnalysisRef::get();
}

double attenAt(const filter::Design &d, double hz)
{
    return filter::AttenDb((hz * 2) * filter::Pi, d.order(), d.lowPass(), d.koef(), d.isInd());
}

// The lines of a saved CSV after its comment header (design and criteria), from the markers'
// block or the table on.
QList<QByteArray> afterHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    while (!lines.isEmpty() && lines.front().startsWith("# ") && lines.front() != "# Маркеры")
        lines.removeFirst();
    return lines;
}

// What the view paints over the chart for an exposed rectangle, as a repaint of that part
// would paint it (the view's scene and viewport share their coordinates).
struct ForegroundAccess : analysis::ChartView {
    static void paint(analysis::ChartView *view, QPainter *painter, const QRectF &exposed)
    {
        (view->*&ForegroundAccess::drawForeground)(painter, exposed);
    }
};

void ForegroundOf(analysis::ChartView *view, QPainter *painter, const QRectF &exposed)
{
    ForegroundAccess::paint(view, painter, exposed);
}

QAction *analysisItem(QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Анализ…"))
            return a;
    return nullptr;
}

} // namespace

class tst_frmanalysis : public QObject
{
    Q_OBJECT
  private slots:
    void cleanup()
    {
        AnalysisRef::unload();
        if (ParRef::loaded())
            ParRef::unload();
        CloseAll();
        QTRY_VERIFY(!AnalysisRef::loaded());
        TestModel().setSeries(filter::Series::Calculated);
    }

    void tabs()
    {
        frmAnalysis *w = open(makeDesign(5));
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Анализ"));
        QCOMPARE(Ctl<QTabWidget>(w, "Tabs")->count(), 4);
        const QStringList names{QStringLiteral("Затухание"), QStringLiteral("Согласование"),
                                QStringLiteral("Фаза и задержка"), QStringLiteral("Допуски")};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(Ctl<QTabWidget>(w, "Tabs")->tabText(i), names[i]);
        QVERIFY(Ctl<QLabel>(w, "LabelDesign")
                    ->text()
                    .startsWith(QStringLiteral("ФНЧ Чебышева, неравномерность 0,5 дБ, N = 5")));
    }

    // Every view shows the standard-value design beside the calculated one when a series is chosen.
    void curvesPerSeries_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("designs");
        QTest::newRow("calculated") << int(filter::Series::Calculated) << 1;
        QTest::newRow("E24") << int(filter::Series::E24) << 2;
        QTest::newRow("E6") << int(filter::Series::E6) << 2;
    }
    void curvesPerSeries()
    {
        QFETCH(int, series);
        QFETCH(int, designs);
        const filter::DesignPtr d = makeDesign(5);
        frmAnalysis *w = open(d, filter::Series(series));
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Tolerance); // starts the run
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        // attenuation 1, match and phase 2 each, tolerance 4 (median, band, min, max) per design
        const int perDesign[] = {1, 2, 2, 4};
        for (int v = 0; v < frmAnalysis::ViewCount; ++v) {
            QCOMPARE(w->Chart(v)->chart()->series().size(), perDesign[v] * designs);
            QCOMPARE(int(w->Data(v).curves.size()),
                     (v == frmAnalysis::Tolerance ? 5 : perDesign[v]) * designs);
        }
        QVERIFY(qobject_cast<QAreaSeries *>(w->Chart(frmAnalysis::Tolerance)->chart()->series().at(1)));
        const analysis::ViewData &att = w->Data(frmAnalysis::Attenuation);
        QCOMPARE(att.hz.size(), size_t(frmAnalysis::Points));
        QVERIFY(std::fabs(att.curves[0].y[500] - attenAt(*d, att.hz[500])) < 1e-9);
        if (designs == 2) {
            const auto standard = filter::StandardDesign(*d, filter::Series(series));
            QVERIFY(std::fabs(att.curves[1].y[500] - attenAt(*standard, att.hz[500])) < 1e-9);
            QVERIFY(att.curves[1].y != att.curves[0].y);
            QVERIFY(att.curves[1].name.endsWith(filter::SeriesName(filter::Series(series))));
            QVERIFY(
                Ctl<QLabel>(w, "LabelDesign")->text().contains(filter::SeriesName(filter::Series(series))));
        }
        QVERIFY(Ctl<QLabel>(w, "LabelYield")->text().contains(QStringLiteral("%")));
    }

    void defaultRange()
    {
        // the graph's automatic range when the range window is not loaded, for a low-pass
        // design on to 3 times the cut-off, past the stop-band limit at twice it
        frmAnalysis *w = open(makeDesign(5));
        QCOMPARE(Ctl<QLineEdit>(w, "txtFrom")->text(), QStringLiteral("0,15"));
        QCOMPARE(Ctl<QLineEdit>(w, "txtTo")->text(), QStringLiteral("45"));
        QCOMPARE(Ctl<QComboBox>(w, "ComboFrom")->currentIndex(), 1);
        QCOMPARE(w->FromHz(), 150.0);
        QCOMPARE(w->ToHz(), 45000.0);
        AnalysisRef::unload();
        // the range window's own values when it is loaded
        frmParGraf *range = ParGrafRef::get();
        Ctl<QCheckBox>(range, "CheckAuto")->setChecked(false);
        Ctl<QLineEdit>(range, "txtOt")->setText(QStringLiteral("2"));
        Ctl<QComboBox>(range, "ComboOt")->setCurrentIndex(2);
        Ctl<QLineEdit>(range, "txtDo")->setText(QStringLiteral("0,1"));
        Ctl<QComboBox>(range, "ComboDo")->setCurrentIndex(0);
        w = open(makeDesign(5));
        QCOMPARE(Ctl<QLineEdit>(w, "txtFrom")->text(), QStringLiteral("2"));
        QCOMPARE(Ctl<QLineEdit>(w, "txtTo")->text(), QStringLiteral("0,1"));
        QCOMPARE(w->FromHz(), 2.0);
        QCOMPARE(w->ToHz(), 100000.0);
    }

    // The range window's number rules: the locale's decimal comma, blanks around, no group
    // separators; a range that does not make sense keeps the curves as they were.
    void rangeRules_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("fromUnit");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("log");
        QTest::addColumn<double>("fromHz"); // 0: refused
        QTest::addColumn<QString>("message");
        const QString notNumbers = QStringLiteral("Диапазон частот задан не числами");
        QTest::newRow("comma") << "1,5" << 1 << "30" << false << 1500.0 << "";
        QTest::newRow("blanks") << " 2 " << 1 << "30" << false << 2000.0 << "";
        QTest::newRow("units differ") << "150" << 2 << "30" << false << 150.0 << "";
        QTest::newRow("zero, linear") << "0" << 1 << "30" << false << 0.0 << "";
        QTest::newRow("point") << "1.5" << 1 << "30" << false << -1.0 << notNumbers;
        QTest::newRow("group separator") << "1 000" << 2 << "30" << false << -1.0 << notNumbers;
        QTest::newRow("empty") << "" << 1 << "30" << false << -1.0 << notNumbers;
        QTest::newRow("reversed") << "40" << 1 << "30" << false << -1.0
                                  << "Нижняя частота диапазона должна быть меньше верхней";
        QTest::newRow("equal") << "30" << 1 << "30" << false << -1.0
                               << "Нижняя частота диапазона должна быть меньше верхней";
        QTest::newRow("negative") << "-1" << 1 << "30" << false << -1.0
                                  << "Частота не может быть отрицательной";
        QTest::newRow("zero, logarithmic") << "0" << 1 << "30" << true << -1.0
                                           << "Для логарифмической шкалы нижняя частота должна быть больше 0";
        QTest::newRow("logarithmic") << "0,3" << 1 << "30" << true << 300.0 << "";
    }
    void rangeRules()
    {
        QFETCH(QString, from);
        QFETCH(int, fromUnit);
        QFETCH(QString, to);
        QFETCH(bool, log);
        QFETCH(double, fromHz);
        QFETCH(QString, message);
        frmAnalysis *w = open(makeDesign(5));
        const analysis::ViewData before = w->Data(frmAnalysis::Attenuation);
        {
            const QSignalBlocker quiet(Ctl<QCheckBox>(w, "CheckLog"));
            Ctl<QCheckBox>(w, "CheckLog")->setChecked(log);
        }
        Ctl<QLineEdit>(w, "txtFrom")->setText(from);
        Ctl<QComboBox>(w, "ComboFrom")->setCurrentIndex(fromUnit);
        Ctl<QLineEdit>(w, "txtTo")->setText(to);
        const bool accepted = w->ApplyRange();
        QCOMPARE(accepted, fromHz >= 0);
        QCOMPARE(Ctl<QLabel>(w, "LabelMessage")->text(), message);
        QCOMPARE(Ctl<QLabel>(w, "LabelMessage")->isVisibleTo(w), !message.isEmpty());
        const analysis::ViewData &after = w->Data(frmAnalysis::Attenuation);
        if (!accepted) {
            QCOMPARE(w->FromHz(), 150.0);
            QCOMPARE(after.hz, before.hz);
            return;
        }
        QCOMPARE(w->FromHz(), fromHz);
        QCOMPARE(after.hz.front(), fromHz);
        QCOMPARE(after.hz.back(), 30000.0);
        const auto *axis = w->Chart(frmAnalysis::Attenuation)->chart()->axes(Qt::Horizontal).value(0);
        QCOMPARE(qobject_cast<const QLogValueAxis *>(axis) != nullptr, log);
        // a logarithmic grid has equal ratios, a linear one equal steps
        const double a = after.hz[1] - after.hz[0], b = after.hz[2] - after.hz[1];
        if (log)
            QVERIFY(std::fabs(after.hz[1] / after.hz[0] - after.hz[2] / after.hz[1]) < 1e-12);
        else
            QVERIFY(std::fabs(a - b) < 1e-9 * b);
    }

    void csvOfOneView()
    {
        const filter::DesignPtr d = makeDesign(5);
        frmAnalysis *w = open(d, filter::Series::E24);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.csv"));
        const auto previous = platform::SetSaveDialog([&](QWidget *, const platform::SaveDialogRequest &r) {
            [&] { QCOMPARE(r.defaultName, QStringLiteral("N_Ch0.5_5_15kHz_50om_Затухание.csv")); }();
            return path;
        });
        Ctl<QPushButton>(w, "CsvButton")->click();
        platform::SetSaveDialog(previous);
        const QList<QByteArray> lines = afterHeader(path);
        QCOMPARE(lines.size(), frmAnalysis::Points + 2); // header, rows, the empty piece after the last "\n"
        QCOMPARE(
            lines[0],
            QStringLiteral("\"Частота, Гц\",\"Затухание, дБ — расчётные\",\"Затухание, дБ — E24\"").toUtf8());
        const QList<QByteArray> first = lines[1].split(',');
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[0], QByteArray("150"));
        QVERIFY(std::fabs(first[1].toDouble() - attenAt(*d, 150)) < 1e-9);
        QVERIFY(std::fabs(first[2].toDouble() -
                          attenAt(*filter::StandardDesign(*d, filter::Series::E24), 150)) < 1e-9);
        QVERIFY(lines[frmAnalysis::Points].startsWith("45000,"));
        QVERIFY(lines.last().isEmpty());
    }

    void pictureAndClipboard()
    {
        frmAnalysis *w = open(makeDesign(5));
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Match);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.png"));
        QVERIFY(w->SavePng(path));
        const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
        const QImage shown =
            w->Chart(frmAnalysis::Match)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // the chart as shown, under a strip with the design's title
        QCOMPARE(saved.width(), shown.width());
        const int strip = saved.height() - shown.height();
        QVERIFY(strip > w->fontMetrics().height());
        QCOMPARE(saved.copy(0, strip, shown.width(), shown.height()), shown);
        int dark = 0;
        for (int y = 0; y < strip; ++y)
            for (int x = 0; x < saved.width() / 2; ++x)
                dark += qGray(saved.pixel(x, y)) < 100;
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
        QGuiApplication::clipboard()->clear();
        Ctl<QPushButton>(w, "CopyButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), saved);
        // with markers, their table under the chart: a header and three rows of text
        QVERIFY(w->AddMarker(10000));
        QVERIFY(w->AddMarker(20000));
        const QImage marked = w->Picture().convertToFormat(QImage::Format_RGB32);
        const QImage markedChart =
            w->Chart(frmAnalysis::Match)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int table = marked.height() - strip - markedChart.height();
        QVERIFY2(table > 4 * w->fontMetrics().height(), qPrintable(QString::number(table)));
        QCOMPARE(marked.copy(0, strip, markedChart.width(), markedChart.height()), markedChart);
        int textRows = 0;
        for (int y = strip + markedChart.height(); y < marked.height(); ++y) {
            int row = 0;
            for (int x = 0; x < marked.width(); ++x)
                row += qGray(marked.pixel(x, y)) < 100;
            textRows += row > 0;
        }
        QVERIFY2(textRows > 4 * w->fontMetrics().ascent() / 2, qPrintable(QString::number(textRows)));
        // a folder that does not exist: a message, no file
        QVERIFY(!w->SavePng(dir.filePath(QStringLiteral("no/such/m.png"))));
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QApplication::activeModalWidget()->close();
    }

    // CSV and PNG are named after the design and the tab, with a point for a decimal comma.
    void exportNames_data()
    {
        QTest::addColumn<bool>("band");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("name");
        QTest::newRow("classic") << false << int(frmAnalysis::Phase)
                                 << QStringLiteral("N_Ch0.5_5_15kHz_50om_Фаза_и_задержка");
        QTest::newRow("band-pass") << true << int(frmAnalysis::Tolerance)
                                   << QStringLiteral("ПФ_Bat_3_10.7MHz_1.5MHz_50om_E24_Допуски");
    }
    void exportNames()
    {
        QFETCH(bool, band);
        QFETCH(int, view);
        QFETCH(QString, name);
        filter::DesignPtr d = makeDesign(5);
        if (band) {
            filter::DesignRequest r;
            r.type = filter::FilterType::BandPass;
            r.n = 3;
            r.centerHz = 10.7e6;
            r.bandwidthHz = 1.5e6;
            r.sourceOhms = 50;
            d = std::make_shared<filter::Design>(*filter::MakeDesign(r).design);
        }
        frmAnalysis *w = open(d, band ? filter::Series::E24 : filter::Series::Calculated);
        QCOMPARE(w->ExportName(view), name);
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(view);
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        QString asked;
        const auto previous = platform::SetSaveDialog([&](QWidget *, const platform::SaveDialogRequest &r) {
            asked = r.defaultName;
            return QString();
        });
        Ctl<QPushButton>(w, "PngButton")->click();
        platform::SetSaveDialog(previous);
        QCOMPARE(asked, name + QStringLiteral(".png"));
    }

    void zoomAndReset()
    {
        frmAnalysis *w = open(makeDesign(5));
        QChart *chart = w->Chart(frmAnalysis::Attenuation)->chart();
        auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(x);
        QCOMPARE(x->min(), 0.15);
        QCOMPARE(x->max(), 45.0);
        const QRectF area = chart->plotArea();
        chart->zoomIn(QRectF(area.center(), area.size() / 4)); // what the rubber band does
        QVERIFY(x->min() > 20 && x->max() < 35);
        Ctl<QPushButton>(w, "ResetZoomButton")->click();
        QCOMPARE(x->min(), 0.15);
        QCOMPARE(x->max(), 45.0);
    }

    // The table itself: quoting, the decimal point whatever the locale, and numbers only: an
    // infinity as the largest double, a value that is not one left empty.
    void csvFormat()
    {
        analysis::ViewData v;
        v.hz = {1, 2.5};
        v.curves.push_back({QStringLiteral("КСВ"), {1.25, std::numeric_limits<double>::infinity()}});
        v.curves.push_back(
            {QStringLiteral("a, \"b\""), {-std::numeric_limits<double>::infinity(), std::nan("")}});
        const QByteArray csv = analysis::Csv(v);
        QCOMPARE(csv, QStringLiteral("\"Частота, Гц\",КСВ,\"a, \"\"b\"\"\"\n1,1.25,-1.79769313486e+308\n"
                                     "2.5,1.79769313486e+308,\n")
                          .toUtf8());
        bool ok = false;
        QVERIFY(std::isfinite(csv.split('\n')[2].split(',')[1].toDouble(&ok)) && ok);
    }

    void toleranceRun()
    {
        frmAnalysis *w = open(makeDesign(5), filter::Series::E24);
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Tolerance);
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        // tolerance 0: no spread, and the default limits hold for the design itself
        Ctl<QLineEdit>(w, "txtTolL")->setText(QStringLiteral("0"));
        Ctl<QLineEdit>(w, "txtTolC")->setText(QStringLiteral("0"));
        Ctl<QLineEdit>(w, "txtTrials")->setText(QStringLiteral("10"));
        Ctl<QPushButton>(w, "RunButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        QCOMPARE(Ctl<QLabel>(w, "LabelYield")->text(),
                 QStringLiteral("Выход годных (10 испытаний):\n100,0 % — расчётные\n") +
                     Ctl<QLabel>(w, "LabelYield")->text().section(u'\n', 2));
        const analysis::ViewData &t = w->Data(frmAnalysis::Tolerance);
        QCOMPARE(t.curves[1].y, t.curves[2].y); // 5 % and 95 %
        QCOMPARE(t.curves[3].y, t.curves[4].y); // min and max
        // a stop-band demand beyond the design: nothing passes
        Ctl<QLineEdit>(w, "txtStopMin")->setText(QStringLiteral("1000"));
        Ctl<QPushButton>(w, "RunButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        QVERIFY(Ctl<QLabel>(w, "LabelYield")->text().contains(QStringLiteral("0,0 % — расчётные")));
        // inputs outside their rules start nothing and say why
        Ctl<QLineEdit>(w, "txtTolL")->setText(QStringLiteral("60"));
        Ctl<QPushButton>(w, "RunButton")->click();
        QVERIFY(!w->ToleranceRunning());
        QCOMPARE(Ctl<QLabel>(w, "LabelMessage")->text(),
                 QStringLiteral("Допуск должен быть числом от 0 до 50 %"));
        Ctl<QLineEdit>(w, "txtTolL")->setText(QStringLiteral("5"));
        Ctl<QLineEdit>(w, "txtTrials")->setText(QStringLiteral("2,5"));
        Ctl<QPushButton>(w, "RunButton")->click();
        QVERIFY(!w->ToleranceRunning());
        QVERIFY(Ctl<QLabel>(w, "LabelMessage")
                    ->text()
                    .startsWith(QStringLiteral("Число испытаний должно быть целым")));
    }

    void longRunShowsProgressAndCancels()
    {
        frmAnalysis *w = open(makeDesign(400));
        Ctl<QLineEdit>(w, "txtTrials")->setText(QString::number(filter::MaxTrials));
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Tolerance);
        QVERIFY(w->ToleranceRunning());
        QVERIFY(Ctl<QProgressBar>(w, "Progress")->isHidden()); // not for the first fraction of a second
        QTRY_VERIFY(Ctl<QPushButton>(w, "CancelButton")->isVisible());
        QVERIFY(Ctl<QProgressBar>(w, "Progress")->isVisible());
        QElapsedTimer timer;
        timer.start();
        Ctl<QPushButton>(w, "CancelButton")->click();
        QVERIFY2(timer.elapsed() < analysistest::CancelMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!w->ToleranceRunning());
        QVERIFY(Ctl<QPushButton>(w, "CancelButton")->isHidden());
        QCOMPARE(Ctl<QLabel>(w, "LabelYield")->text(), QStringLiteral("Расчёт прерван"));
        QVERIFY(w->Data(frmAnalysis::Tolerance).curves.empty());
    }

    void crosshairReadout()
    {
        frmAnalysis *w = open(makeDesign(5), filter::Series::E24);
        analysis::ChartView *chart = w->Chart(frmAnalysis::Phase);
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Phase);
        QTest::mouseMove(chart->viewport(), QPoint(chart->ColumnOf(15000), chart->height() / 2));
        const QString text = Ctl<QLabel>(w, "LabelReadout")->text();
        // the frequency of the pointer's column: 15 kHz within one column of the plot
        const QString kHz = text.section(QStringLiteral("f = "), 1).section(QStringLiteral(" кГц"), 0, 0);
        const double columnKHz = 30.0 / chart->chart()->plotArea().width();
        QVERIFY2(std::abs(filter::LocaleNumber(kHz).value_or(0) - 15) <= columnKHz, qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Фаза — E24: -2")));
        QVERIFY(text.contains(QStringLiteral(" °;")));
        QVERIFY(text.contains(QStringLiteral("Групповая задержка — расчётные: 11")));
        QVERIFY(text.contains(QStringLiteral(" мкс")));
        QTest::mouseMove(chart->viewport(), QPoint(2, 2)); // outside the plot area
        QVERIFY(Ctl<QLabel>(w, "LabelReadout")->text().isEmpty());
    }

    // A new design reaches the window when it becomes active again, a series at once; the range
    // follows the new cut-off unless the user set one here.
    void followsTheDesign()
    {
        frmAnalysis *w = open(makeDesign(5));
        TestModel().setDesign(makeDesign(7, false, true, 20));
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w, &activate);
        QVERIFY(Ctl<QLabel>(w, "LabelDesign")->text().startsWith(QStringLiteral("ФВЧ Батерворта, N = 7")));
        QCOMPARE(w->Chart(frmAnalysis::Attenuation)->chart()->series().size(), 1);
        QCOMPARE(w->ToHz(), 40000.0);
        QCOMPARE(Ctl<QLineEdit>(w, "txtStopF")->text(),
                 QStringLiteral("10")); // an octave below a high-pass cut-off
        QCOMPARE(Ctl<QLineEdit>(w, "txtPassLimit")->text(), QStringLiteral("3,5"));
        TestModel().setSeries(filter::Series::E12); // as the values window's menu does
        QCOMPARE(w->Chart(frmAnalysis::Attenuation)->chart()->series().size(), 2);
        // a range typed in the window stays for the next design
        Ctl<QLineEdit>(w, "txtTo")->setText(QStringLiteral("50"));
        Ctl<QLineEdit>(w, "txtTo")->setModified(true);
        emit Ctl<QLineEdit>(w, "txtTo")->editingFinished();
        QCOMPARE(w->ToHz(), 50000.0);
        TestModel().setDesign(makeDesign(7, false, true, 20));
        QCoreApplication::sendEvent(w, &activate);
        QCOMPARE(w->ToHz(), 50000.0);
        // another type and cut-off: the range derived from it again
        TestModel().setDesign(makeDesign(5));
        QCoreApplication::sendEvent(w, &activate);
        QCOMPARE(w->ToHz(), 45000.0);
        QVERIFY(Ctl<QLabel>(w, "LabelDesign")->text().startsWith(QStringLiteral("ФНЧ")));
    }

    // The open window follows each new design as it is calculated, without being activated:
    // the title, the curves and the automatic range.
    void followsAtOnce_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<double>("cutoff");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("toHz");
        QTest::addColumn<double>("fromHz");
        // a low-pass range on to 3 times the cut-off, past the stop-band limit
        QTest::newRow("order") << 6 << true << 15.0 << "ФНЧ Чебышева, неравномерность 0,5 дБ, N = 6"
                               << 45000.0 << 150.0;
        QTest::newRow("type") << 5 << false << 15.0 << "ФВЧ Чебышева, неравномерность 0,5 дБ, N = 5"
                              << 30000.0 << 150.0;
        QTest::newRow("cut-off") << 5 << true << 10000.0 << "ФНЧ Чебышева, неравномерность 0,5 дБ, N = 5"
                                 << 30000000.0 << 100000.0;
    }
    void followsAtOnce()
    {
        QFETCH(int, order);
        QFETCH(bool, lowPass);
        QFETCH(double, cutoff);
        QFETCH(QString, title);
        QFETCH(double, toHz);
        QFETCH(double, fromHz);
        frmAnalysis *w = open(makeDesign(5));
        const analysis::ViewData before = w->Data(frmAnalysis::Attenuation);
        const filter::DesignPtr next = makeDesign(int16_t(order), lowPass, false, cutoff);
        TestModel().setDesign(next);
        QVERIFY2(Ctl<QLabel>(w, "LabelDesign")->text().startsWith(title),
                 qPrintable(Ctl<QLabel>(w, "LabelDesign")->text()));
        QCOMPARE(w->ToHz(), toHz);
        QCOMPARE(w->FromHz(), fromHz);
        const analysis::ViewData &after = w->Data(frmAnalysis::Attenuation);
        QVERIFY(after.curves[0].y != before.curves[0].y);
        QVERIFY(std::fabs(after.curves[0].y[500] - attenAt(*next, after.hz[500])) < 1e-9);
    }

    // A range typed in the window stays across a series and an order, and goes with a new
    // cut-off; the range window's stale text has no say.
    void typedRangeKeptUntilNewCutoff()
    {
        frmAnalysis *w = open(makeDesign(5));
        Ctl<QLineEdit>(w, "txtTo")->setText(QStringLiteral("50"));
        Ctl<QLineEdit>(w, "txtTo")->setModified(true);
        emit Ctl<QLineEdit>(w, "txtTo")->editingFinished();
        QCOMPARE(w->ToHz(), 50000.0);
        TestModel().setSeries(filter::Series::E12);
        QCOMPARE(w->ToHz(), 50000.0);
        QCOMPARE(w->Chart(frmAnalysis::Attenuation)->chart()->series().size(), 2);
        TestModel().setDesign(makeDesign(6));
        QCOMPARE(w->ToHz(), 50000.0);
        TestModel().requestAnalysis(); // opened again from a menu: the typed range stays
        QCOMPARE(w->ToHz(), 50000.0);
        TestModel().setDesign(makeDesign(6, true, false, 10000));
        QCOMPARE(w->ToHz(), 30000000.0);
    }

    // The GUI thread never waits for the worker: a cancel in the last phase of a long run, and
    // closing the window during a run, return at once.
    void cancelAndCloseDoNotWait()
    {
        frmAnalysis *w = open(makeDesign(10));
        Ctl<QLineEdit>(w, "txtTrials")->setText(QString::number(filter::MaxTrials));
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Tolerance);
        QVERIFY(w->ToleranceRunning());
        // every trial counted: the run is in its percentile phase. That phase is short, so
        // the test looks often, and runs again if the whole run ended between two looks.
        QProgressBar *progress = Ctl<QProgressBar>(w, "Progress");
        bool inLastPhase = false;
        for (int attempt = 0; attempt < 20 && !inLastPhase; ++attempt) {
            if (!w->ToleranceRunning())
                Ctl<QPushButton>(w, "RunButton")->click();
            QElapsedTimer waited;
            waited.start();
            while (w->ToleranceRunning() && progress->value() < progress->maximum() &&
                   waited.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            inLastPhase = w->ToleranceRunning();
        }
        QVERIFY(inLastPhase);
        QElapsedTimer timer;
        timer.start();
        w->CancelTolerance();
        QVERIFY2(timer.elapsed() < analysistest::CancelMs, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(Ctl<QLabel>(w, "LabelYield")->text(), QStringLiteral("Расчёт прерван"));
        Ctl<QPushButton>(w, "RunButton")->click();
        QVERIFY(w->ToleranceRunning());
        timer.start();
        QVERIFY(AnalysisRef::unload());
        QVERIFY2(timer.elapsed() < analysistest::CancelMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!AnalysisRef::loaded());
    }

    // 1920 x 1080 at scale 2 is 960 x 540 to the program: the window fits with every control,
    // beside the main dialog and the range window, or as far from them as the area allows.
    void placedInsideTheAreaAtScale2()
    {
        frmAnalysis *w = open(makeDesign(5));
        const QRect area(0, 0, 960, 540);
        const QSize frameSize(8, 26);
        const QSize minimum = w->MinimumClientSize() + frameSize;
        QVERIFY2(area.width() >= minimum.width() && area.height() >= minimum.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(minimum.width()).arg(minimum.height())));
        const QSize wanted = frmAnalysis::WantedSize + frameSize;
        const QRect dialog(0, 0, 390, 300), range(390, 0, 160, 300);
        const std::vector<std::vector<QRect>> arrangements{
            {}, {dialog}, {dialog, range}, {QRect(300, 100, 390, 300)}};
        for (const std::vector<QRect> &keep : arrangements) {
            const QRect outer = placement::Beside(wanted, minimum, keep, area);
            QVERIFY(area.contains(outer));
            QVERIFY(outer.width() >= minimum.width() && outer.height() >= minimum.height());
        }
        // at scale 1 there is room beside the dialog and the range window: neither covered
        const QRect beside = placement::Beside(wanted, minimum, {dialog, range}, QRect(0, 0, 1920, 1080));
        QVERIFY(QRect(0, 0, 1920, 1080).contains(beside));
        QCOMPARE(beside.size(), wanted);
        QVERIFY(!beside.intersects(dialog) && !beside.intersects(range));
        // the window itself takes the place and never asks for more than the area
        w->KeepClear = [&] { return std::vector<QRect>{placement::Outer(w).translated(5000, 0)}; };
        w->Place();
        const QRect own = placement::AvailableArea(w);
        QVERIFY(own.contains(placement::Outer(w)));
        QVERIFY(w->minimumWidth() <= own.width() && w->minimumHeight() <= own.height());
        w->KeepClear = {};
    }

    // Placed beside a centred main dialog on 3840 x 2160 at scale 2 (the platform's 1920 x 1080)
    // and sized as on 1366 x 768, the window shows every legend whole on every tab, for the
    // designs with the most entries: lossy parts beside their ideal twin and a series.
    void legendsWhole_data()
    {
        QTest::addColumn<QSize>("screen"); // empty: the platform's own, through Place()
        QTest::addColumn<bool>("lossy");
        QTest::newRow("3840x2160 at 2") << QSize() << false;
        QTest::newRow("3840x2160 at 2, lossy") << QSize() << true;
        QTest::newRow("1366x768, lossy") << QSize(1366, 768 - 30) << true;
    }
    void legendsWhole()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, lossy);
        filter::DesignRequest r;
        r.response = filter::ResponseType::Chebyshev;
        r.rippleDb = 0.5;
        r.n = 5;
        r.qInductor = lossy ? 50 : 0;
        frmAnalysis *w =
            open(std::make_shared<filter::Design>(*filter::MakeDesign(r).design), filter::Series::E24);
        const QRect area = screen.isEmpty() ? placement::AvailableArea(w) : QRect(QPoint(0, 0), screen);
        const QRect dialog(area.center().x() - 180, area.center().y() - 200, 360, 400);
        if (screen.isEmpty()) {
            w->KeepClear = [&] { return std::vector<QRect>{dialog}; };
            w->Place();
            w->KeepClear = {};
        } else {
            const QSize minimum = w->MinimumClientSize();
            QVERIFY(minimum.width() <= area.width() && minimum.height() <= area.height());
            w->resize(placement::Beside(frmAnalysis::WantedSize, minimum, {dialog}, area).size());
        }
        QVERIFY(area.contains(placement::Outer(w)));
        Ctl<QLineEdit>(w, "txtTrials")->setText(QStringLiteral("50"));
        for (int v = 0; v < frmAnalysis::ViewCount; ++v) {
            Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(v);
            QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
            QLegend *legend = w->Chart(v)->chart()->legend();
            QTRY_VERIFY2(legend->geometry().width() + 1 >=
                             legend->effectiveSizeHint(Qt::PreferredSize).width(),
                         qPrintable(QStringLiteral("tab %1: %2 of %3 at window width %4")
                                        .arg(v)
                                        .arg(legend->geometry().width())
                                        .arg(legend->effectiveSizeHint(Qt::PreferredSize).width())
                                        .arg(w->width())));
        }
    }

    // The caption tells the two designs apart by line style, as the charts do.
    void captionNamesLineStyles()
    {
        frmAnalysis *w = open(makeDesign(5), filter::Series::E24);
        QVERIFY2(Ctl<QLabel>(w, "LabelDesign")
                     ->text()
                     .endsWith(QStringLiteral(". Сплошные линии — расчётные номиналы, штриховые — ряд E24.")),
                 qPrintable(Ctl<QLabel>(w, "LabelDesign")->text()));
    }

    // Deep in the stop band |Γ| rounds to 1: the CSV still holds numbers only.
    void csvFiniteWhereTheLossIsHuge()
    {
        frmAnalysis *w = open(makeDesign(9));
        Ctl<QLineEdit>(w, "txtFrom")->setText(QStringLiteral("1"));
        Ctl<QLineEdit>(w, "txtTo")->setText(QStringLiteral("5000"));
        QVERIFY(w->ApplyRange());
        const auto &loss = w->Data(frmAnalysis::Attenuation).curves.front().y;
        QVERIFY(*std::max_element(loss.begin(), loss.end()) > 300);
        QTemporaryDir dir;
        Ctl<QLineEdit>(w, "txtTrials")->setText(QStringLiteral("50"));
        for (int v :
             {frmAnalysis::Attenuation, frmAnalysis::Match, frmAnalysis::Phase, frmAnalysis::Tolerance}) {
            Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(v);
            QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 30000);
            const QString path = dir.filePath(QStringLiteral("%1.csv").arg(v));
            QVERIFY(w->SaveCsv(path));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll().toLower();
            QVERIFY2(!bytes.contains("inf") && !bytes.contains("nan"), qPrintable(QString::number(v)));
        }
        // return loss above 0 and VSWR finite and large where the loss is
        const analysis::ViewData &m = w->Data(frmAnalysis::Match);
        QVERIFY(m.curves[0].y.back() > 0);
        QVERIFY(std::isfinite(m.curves[1].y.back()) && m.curves[1].y.back() > 1e20);
    }

    void failedPngReported()
    {
        frmAnalysis *w = open(makeDesign(5));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.png"));
        QVERIFY(!w->SaveImage(QImage(), path)); // an image that does not encode
        QVERIFY(!QFile::exists(path));
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QVERIFY(static_cast<QMessageBox *>(QApplication::activeModalWidget())->text().contains(path));
        QApplication::activeModalWidget()->close();
    }

    // Defaults as a user would type them, and a stop-band requirement that tests something.
    void toleranceDefaults_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<float>("ripple");
        QTest::addColumn<QString>("passLimit");
        QTest::newRow("N=5, 0.3 dB") << 5 << 0.3f << QStringLiteral("0,8");
        QTest::newRow("N=2000, 0.5 dB") << 2000 << 0.5f << QStringLiteral("1");
    }
    void toleranceDefaults()
    {
        QFETCH(int, n);
        QFETCH(float, ripple);
        QFETCH(QString, passLimit);
        const auto d = std::make_shared<filter::Design>(
            testsupport::makeDesign(true, false, true, n, ripple, 15, 1, 50));
        frmAnalysis *w = open(d);
        QCOMPARE(Ctl<QLineEdit>(w, "txtPassLimit")->text(), passLimit);
        QCOMPARE(Ctl<QLineEdit>(w, "txtStopF")->text(), QStringLiteral("30"));
        const double loss = filter::ComputeResponse(*d, {30000}).lossDb.front();
        const double stopMin = QLocale().toDouble(Ctl<QLineEdit>(w, "txtStopMin")->text());
        QVERIFY2(stopMin >= 1 && stopMin <= loss && stopMin > std::min(loss, 1e6) - 1,
                 qPrintable(Ctl<QLineEdit>(w, "txtStopMin")->text()));
        QVERIFY(!Ctl<QLineEdit>(w, "txtStopMin")->text().contains(u'e') &&
                !Ctl<QLineEdit>(w, "txtStopMin")->text().contains(u'E'));
    }

    // Tolerance results never outlive their inputs; Return runs; the focus stays put.
    void toleranceInputsAndKeys()
    {
        frmAnalysis *w = open(makeDesign(5));
        Ctl<QLineEdit>(w, "txtTrials")->setText(QStringLiteral("50"));
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Tolerance);
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        QVERIFY(!w->Data(frmAnalysis::Tolerance).curves.empty());
        QTest::keyClick(Ctl<QLineEdit>(w, "txtTolL"), Qt::Key_7);
        QVERIFY(w->Data(frmAnalysis::Tolerance).curves.empty());
        QVERIFY(Ctl<QLabel>(w, "LabelYield")->text().contains(QStringLiteral("изменены")));
        QTest::keyClick(Ctl<QLineEdit>(w, "txtTolL"), Qt::Key_Backspace);
        QCOMPARE(Ctl<QLineEdit>(w, "txtTolL")->text(), QStringLiteral("5"));
        w->activateWindow();
        Ctl<QLineEdit>(w, "txtTrials")->setFocus();
        QTest::keyClick(Ctl<QLineEdit>(w, "txtTrials"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        QVERIFY(!w->Data(frmAnalysis::Tolerance).curves.empty());
        QVERIFY(Ctl<QLabel>(w, "LabelYield")->text().contains(QStringLiteral("50 испытаний")));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(w, "txtTrials")));
        // Рассчитать by the keyboard keeps the focus on the button
        Ctl<QPushButton>(w, "RunButton")->setFocus();
        QTest::keyClick(Ctl<QPushButton>(w, "RunButton"), Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QPushButton>(w, "RunButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QPushButton>(w, "RunButton")));
        // the range row's tab order reads as the row does
        QList<QWidget *> order;
        for (QWidget *x = Ctl<QLineEdit>(w, "txtFrom"); order.size() < 4; x = x->nextInFocusChain())
            if (x->focusPolicy() & Qt::TabFocus)
                order << x;
        QCOMPARE(order, (QList<QWidget *>{Ctl<QLineEdit>(w, "txtFrom"), Ctl<QComboBox>(w, "ComboFrom"),
                                          Ctl<QLineEdit>(w, "txtTo"), Ctl<QComboBox>(w, "ComboTo")}));
        QVERIFY(Ctl<QLineEdit>(w, "txtFrom")->minimumWidth() >=
                Ctl<QLineEdit>(w, "txtFrom")->fontMetrics().horizontalAdvance(QStringLiteral("0000,000")));
    }

    // The markers' table and CSV block give the response itself at the markers' frequencies.
    void markersGiveTheResponse()
    {
        const filter::DesignPtr d = makeDesign(5);
        frmAnalysis *w = open(d, filter::Series::E24);
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Match);
        const std::vector<double> hz{10000.3, 17000.7};
        for (double f : hz)
            QVERIFY(w->AddMarker(f));
        QCOMPARE(Ctl<QTableWidget>(w, "MarkerTable")->rowCount(), 3); // two markers and Δ 2−1
        QVERIFY(Ctl<QTableWidget>(w, "MarkerTable")->isVisibleTo(w));
        const filter::Response calc = filter::ComputeResponse(*d, hz);
        const filter::Response standard =
            filter::ComputeResponse(*filter::StandardDesign(*d, filter::Series::E24), hz);
        // columns: marker, frequency, then the view's curves (return loss, VSWR per design)
        const std::vector<std::vector<double>> expected{
            {calc.returnLossDb[0], calc.vswr[0], standard.returnLossDb[0], standard.vswr[0]},
            {calc.returnLossDb[1], calc.vswr[1], standard.returnLossDb[1], standard.vswr[1]}};
        for (int r = 0; r < 2; ++r)
            QCOMPARE(Ctl<QTableWidget>(w, "MarkerTable")->item(r, 2)->text(),
                     QLocale().toString(expected[size_t(r)][0], 'f', 3) + QStringLiteral(" дБ"));
        QCOMPARE(Ctl<QTableWidget>(w, "MarkerTable")->item(2, 2)->text(),
                 QLocale().toString(expected[1][0] - expected[0][0], 'f', 3) + QStringLiteral(" дБ"));
        // the CSV's comment block, with every digit
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QVERIFY(w->SaveCsv(path));
        const QList<QByteArray> lines = afterHeader(path);
        QCOMPARE(lines[0], QByteArray("# Маркеры"));
        for (int r = 0; r < 2; ++r) {
            const QList<QByteArray> parts = lines[r + 1].split(';');
            QCOMPARE(parts.size(), 5);
            QVERIFY(std::fabs(parts[0].split('=').last().trimmed().split(' ').first().toDouble() -
                              hz[size_t(r)]) < 1e-6);
            for (int c = 0; c < 4; ++c) {
                const double value = parts[c + 1].split('=').last().trimmed().toDouble();
                const double want = expected[size_t(r)][size_t(c)];
                QVERIFY2(std::fabs(value - want) <= 1e-9 * std::max(1.0, std::fabs(want)),
                         qPrintable(QStringLiteral("%1 %2: %3 / %4").arg(r).arg(c).arg(value).arg(want)));
            }
        }
        QVERIFY(lines[3].startsWith("# Δ 2−1"));
        QVERIFY(lines[4].startsWith("\"Частота, Гц\""));
        // every tab shows the same markers and reads its own curves there
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Attenuation);
        QCOMPARE(w->Markers(), hz);
        QVERIFY(Ctl<QTableWidget>(w, "MarkerTable")->isVisibleTo(w));
        QCOMPARE(Ctl<QTableWidget>(w, "MarkerTable")->item(1, 2)->text(),
                 QLocale().toString(calc.lossDb[1], 'f', 3) + QStringLiteral(" дБ"));
        analysis::ChartView *chart = w->Chart(frmAnalysis::Attenuation);
        const auto lineAt = [chart](double f) {
            const QImage picture = chart->grab().toImage();
            int darkest = 255;
            for (int dx = -1; dx <= 1; ++dx)
                darkest = std::min(
                    darkest, picture.pixelColor(chart->ColumnOf(f) + dx, chart->height() / 3).lightness());
            return darkest < 100;
        };
        QTRY_VERIFY(lineAt(hz[1]));
        w->RemoveMarker(0);
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Phase);
        QCOMPARE(w->Markers(), std::vector<double>{hz[1]});
        QCOMPARE(Ctl<QTableWidget>(w, "MarkerTable")->rowCount(), 1);
    }

    // From the keyboard alone: M on the chart, or the button, puts a marker at the middle of
    // the shown range; the button opens its frequency for typing.
    void markersByKeyboard()
    {
        frmAnalysis *w = open(makeDesign(5));
        analysis::ChartView *chart = w->Chart(frmAnalysis::Attenuation);
        w->activateWindow();
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_M);
        QCOMPARE(w->Markers().size(), size_t(1));
        const double middle = (150 + 45000) / 2.0;
        QVERIFY2(std::fabs(w->Markers()[0] - middle) < 100, qPrintable(QString::number(w->Markers()[0])));
        Ctl<QPushButton>(w, "PlaceMarkerButton")->setFocus();
        QTest::keyClick(Ctl<QPushButton>(w, "PlaceMarkerButton"), Qt::Key_Space);
        QCOMPARE(w->Markers().size(), size_t(2));
        auto *table = Ctl<QTableWidget>(w, "MarkerTable");
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()) &&
                    table->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(table->currentRow(), 1);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        editor->selectAll();
        editor->insert(QStringLiteral("12 кГц")); // typed, beyond what QTest's keys spell
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(w->Markers(), (std::vector<double>{w->Markers()[0], 12000}));
        // zoomed: the middle of what is shown
        w->Chart(frmAnalysis::Attenuation)
            ->chart()
            ->zoomIn(QRectF(chart->chart()->plotArea().topLeft(), chart->chart()->plotArea().size() / 4));
        const double centre = chart->CentreHz();
        QVERIFY(centre < 10000);
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_M);
        QCOMPARE(w->Markers().back(), centre);
    }

    // Placed by a click, dragged, typed, removed; at most four.
    void markersByHand()
    {
        frmAnalysis *w = open(makeDesign(5));
        analysis::ChartView *chart = w->Chart(frmAnalysis::Attenuation);
        const int y = chart->height() / 2;
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, QPoint(chart->ColumnOf(15000), y));
        QCOMPARE(w->Markers().size(), size_t(1));
        const double placed = w->Markers()[0];
        QVERIFY2(std::fabs(placed - 15000) < 100, qPrintable(QString::number(placed)));
        // the line drawn on the chart, so also in the PNG
        const QImage picture = chart->grab().toImage();
        QCOMPARE(picture.pixelColor(picture.width() * chart->ColumnOf(15000) / chart->width(),
                                    picture.height() * y / chart->height())
                         .lightness() < 100,
                 true);
        // dragged by its line
        QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, QPoint(chart->ColumnOf(placed) + 2, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(chart->ColumnOf(20000), y),
                         chart->viewport()->mapToGlobal(QPointF(chart->ColumnOf(20000), y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart->viewport(), &move);
        QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, QPoint(chart->ColumnOf(20000), y));
        QCOMPARE(w->Markers().size(), size_t(1));
        QVERIFY(std::fabs(w->Markers()[0] - 20000) < 100);
        // typed
        Ctl<QTableWidget>(w, "MarkerTable")->item(0, 1)->setText(QStringLiteral("12,5 кГц"));
        QTRY_COMPARE(w->Markers()[0], 12500.0);
        QCOMPARE(Ctl<QTableWidget>(w, "MarkerTable")->item(0, 1)->text(), QStringLiteral("12,5 кГц"));
        Ctl<QTableWidget>(w, "MarkerTable")->item(0, 1)->setText(QStringLiteral("abc"));
        QVERIFY(Ctl<QLabel>(w, "LabelMessage")->text().startsWith(QStringLiteral("Частота маркера")));
        QTRY_COMPARE(Ctl<QTableWidget>(w, "MarkerTable")->item(0, 1)->text(), QStringLiteral("12,5 кГц"));
        // four at most
        for (double f : {1000.0, 2000.0, 3000.0})
            QVERIFY(w->AddMarker(f));
        QVERIFY(!w->AddMarker(4000));
        QCOMPARE(Ctl<QTableWidget>(w, "MarkerTable")->rowCount(), 5);
        // removed: the selected one, else the last
        Ctl<QTableWidget>(w, "MarkerTable")->setCurrentCell(0, 0);
        Ctl<QPushButton>(w, "RemoveMarkerButton")->click();
        QCOMPARE(w->Markers(), (std::vector<double>{1000, 2000, 3000}));
        Ctl<QTableWidget>(w, "MarkerTable")->setCurrentCell(-1, -1);
        Ctl<QPushButton>(w, "RemoveMarkerButton")->click();
        QCOMPARE(w->Markers(), (std::vector<double>{1000, 2000}));
    }

    // The pass-band limit and the stop-band requirement shaded where a curve would break them,
    // and said in words on the tolerance tab.
    void limitMasks()
    {
        frmAnalysis *w = open(makeDesign(5));
        Ctl<QLineEdit>(w, "txtTo")->setText(QStringLiteral("60"));
        QVERIFY(w->ApplyRange());
        const double stopMin = QLocale().toDouble(Ctl<QLineEdit>(w, "txtStopMin")->text());
        QVERIFY(stopMin > 10);
        QCOMPARE(Ctl<QLabel>(w, "LabelCriteria")->text(),
                 QStringLiteral("Полоса пропускания: 75 Гц – 15 кГц, затухание не более 1 дБ.\n"
                                "Полоса задерживания: затухание не менее %1 дБ на частоте 30 кГц.")
                     .arg(Ctl<QLineEdit>(w, "txtStopMin")->text()));
        analysis::ChartView *chart = w->Chart(frmAnalysis::Attenuation);
        auto tinted = [chart](double hz, double db) {
            const QImage image = chart->grab().toImage();
            const QColor c = image.pixelColor(chart->ColumnOf(hz), chart->RowOf(db));
            return c.red() - c.blue() > 15;
        };
        const double passAbove = 1 + (stopMin - 1) / 2; // above the limit, below the stop demand
        QVERIFY(tinted(7400, passAbove));               // pass band, above the limit
        QVERIFY(tinted(45100, stopMin / 2));            // beyond the stop frequency, below the demand
        QVERIFY(!tinted(22100, passAbove));             // between the bands: no limit
        // a repaint of a small part of the chart paints the masks there only, so that
        // translucent shading never piles up beyond it
        QImage partial(chart->viewport()->size(), QImage::Format_ARGB32);
        partial.fill(Qt::white);
        const QRect corner(0, 0, 8, 8);
        {
            QPainter p(&partial);
            p.setClipRect(corner);
            ForegroundOf(chart, &p, QRectF(corner));
        }
        int painted = 0;
        for (int y = 0; y < partial.height(); ++y)
            for (int x = 0; x < partial.width(); ++x)
                painted += !corner.contains(x, y) && partial.pixel(x, y) != QColor(Qt::white).rgba();
        QCOMPARE(painted, 0);
        // the masks follow the inputs
        Ctl<QLineEdit>(w, "txtPassLimit")->setText(QString());
        QVERIFY(!tinted(7400, passAbove));
        Ctl<QLineEdit>(w, "txtStopF")->setText(QString());
        QVERIFY(!tinted(45100, stopMin / 2));
        QCOMPARE(Ctl<QLabel>(w, "LabelCriteria")->text(),
                 QStringLiteral("Полоса задерживания не проверяется."));
    }

    // A stop-band demand no filter can mean is said, not drawn or judged by.
    void absurdStopDemandRefused_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("loss");
        QTest::addColumn<QString>("says");
        QTest::newRow("negative loss") << "30" << 1 << "-1E+308"
                                       << "Затухание в полосе задерживания должно быть от 0 до 10000 дБ, получено "
                                          "-1E+308";
        QTest::newRow("beyond twelve decades") << "1e+294" << 0 << "40"
                                               << QStringLiteral("Частота задерживания %1 дальше 12 декад от частоты "
                                                                 "фильтра 15 кГц")
                                                      .arg(analysis::SiText(1e300, QStringLiteral("Гц")));
    }
    void absurdStopDemandRefused()
    {
        QFETCH(QString, frequency);
        QFETCH(int, unit);
        QFETCH(QString, loss);
        QFETCH(QString, says);
        frmAnalysis *w = open(makeDesign(5));
        Ctl<QComboBox>(w, "ComboStopUnit")->setCurrentIndex(unit);
        Ctl<QLineEdit>(w, "txtStopF")->setText(frequency);
        Ctl<QLineEdit>(w, "txtStopMin")->setText(loss);
        QCOMPARE(Ctl<QLabel>(w, "LabelCriteria")->text().section(u'\n', 1),
                 QStringLiteral("Полоса задерживания не проверяется. ") + says + u'.');
        Ctl<QPushButton>(w, "RunButton")->click();
        QVERIFY(!w->ToleranceRunning());
        QCOMPARE(Ctl<QLabel>(w, "LabelMessage")->text(), says);
    }

    // What the tolerance chart shows on screen after a run, not only what a full repaint
    // would paint: no shading left in its top rows from a repaint before the chart's layout.
    void noStrayShadingOnScreen()
    {
        frmAnalysis *w = open(makeDesign(5));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Tolerance);
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        analysis::ChartView *chart = w->Chart(frmAnalysis::Tolerance);
        QTest::qWait(300); // every repaint the run caused
        const QImage screen =
            w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage full = chart->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = chart->viewport()->mapTo(w, QPoint(0, 0)) * screen.devicePixelRatio();
        const auto pink = [](QRgb c) { return qRed(c) - qBlue(c) > 15 && qRed(c) > 180; };
        const int rows = chart->RowOf(50); // the top rows, down to well below the top of the plot
        QVERIFY(rows > 20);
        int stray = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < full.width(); ++x)
                stray += pink(screen.pixel(at.x() + x, at.y() + y)) && !pink(full.pixel(x, y));
        QCOMPARE(stray, 0);
    }

    // At the range the window opens with, the stop-band requirement's mask is on the chart:
    // shaded between the stop frequency and the chart's edge beyond it, under the demand.
    void stopMaskAtTheDefaultRange_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("low-pass") << int(filter::FilterType::LowPass);
        QTest::newRow("high-pass") << int(filter::FilterType::HighPass);
        QTest::newRow("band-pass") << int(filter::FilterType::BandPass);
    }
    void stopMaskAtTheDefaultRange()
    {
        QFETCH(int, type);
        filter::DesignRequest r;
        r.type = filter::FilterType(type);
        r.response = filter::ResponseType::Chebyshev;
        r.rippleDb = 0.5;
        r.n = 5;
        r.centerHz = 1e6;
        r.bandwidthHz = 2e5;
        frmAnalysis *w = open(std::make_shared<filter::Design>(*filter::MakeDesign(r).design));
        const double stopHz = filter::FreqHz(QLocale().toDouble(Ctl<QLineEdit>(w, "txtStopF")->text()),
                                             int16_t(Ctl<QComboBox>(w, "ComboStopUnit")->currentIndex()));
        const double stopMin = QLocale().toDouble(Ctl<QLineEdit>(w, "txtStopMin")->text());
        QVERIFY(stopMin > 10);
        const bool above = r.type != filter::FilterType::HighPass;
        QVERIFY(above ? stopHz < w->ToHz() : stopHz > w->FromHz());
        analysis::ChartView *chart = w->Chart(frmAnalysis::Attenuation);
        const QImage image = chart->grab().toImage();
        const int x0 = chart->ColumnOf(stopHz), x1 = chart->ColumnOf(above ? w->ToHz() : w->FromHz());
        const int y = chart->RowOf(stopMin / 3);
        int tinted = 0;
        for (int x = std::min(x0, x1) + 2; x <= std::max(x0, x1) - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            tinted += c.red() - c.blue() > 15;
        }
        QVERIFY2(std::abs(x1 - x0) > chart->width() / 10,
                 qPrintable(QStringLiteral("%1 %2").arg(x0).arg(x1)));
        QVERIFY2(tinted >= std::abs(x1 - x0) - 8, qPrintable(QString::number(tinted)));
    }

    // A design of any kind, with losses: beside it the same ladder without them (solid), it
    // dotted, and its standard-value twin dashed.
    void lossyBandPassBesideItsIdealTwin()
    {
        filter::DesignRequest r;
        r.type = filter::FilterType::BandPass;
        r.response = filter::ResponseType::Chebyshev;
        r.n = 3;
        r.centerHz = 1e6;
        r.bandwidthHz = 2e5;
        r.rippleDb = 0.5;
        r.qInductor = 50;
        const filter::DesignOutcome made = filter::MakeDesign(r);
        QVERIFY2(made.design, qPrintable(made.error));
        const auto d = std::make_shared<filter::Design>(*made.design);
        frmAnalysis *w = open(d, filter::Series::E24);
        QVERIFY2(
            Ctl<QLabel>(w, "LabelDesign")->text().startsWith(QStringLiteral("Полосовой фильтр Чебышева")),
            qPrintable(Ctl<QLabel>(w, "LabelDesign")->text()));
        QVERIFY(Ctl<QLabel>(w, "LabelDesign")->text().contains(QStringLiteral("Q катушек = 50")));
        const analysis::ViewData &att = w->Data(frmAnalysis::Attenuation);
        QCOMPARE(int(att.curves.size()), 3);
        QCOMPARE(att.curves[0].design, 0);
        QCOMPARE(att.curves[1].design, 2);
        QCOMPARE(att.curves[2].design, 1);
        const auto series = w->Chart(frmAnalysis::Attenuation)->chart()->series();
        QCOMPARE(static_cast<QLineSeries *>(series[1])->pen().style(), Qt::DotLine);
        // at the centre the losses cost something, the ideal ladder nothing beyond its ripple
        const size_t centre = size_t(std::lower_bound(att.hz.begin(), att.hz.end(), 1e6) - att.hz.begin());
        QVERIFY(att.curves[1].y[centre] > att.curves[0].y[centre] + 0.05);
        QVERIFY(att.curves[0].y[centre] < 0.51);
        // the legend's words follow the design's, a sentence each, with or without the series
        QVERIFY(
            Ctl<QLabel>(w, "LabelDesign")
                ->text()
                .endsWith(QStringLiteral("Q катушек = 50. Сплошные линии — расчётные номиналы, штриховые — "
                                         "ряд E24. Точечные линии — с потерями в элементах, сплошные — без "
                                         "потерь.")));
        TestModel().setSeries(filter::Series::Calculated);
        QVERIFY2(Ctl<QLabel>(w, "LabelDesign")
                     ->text()
                     .endsWith(
                         QStringLiteral("Q катушек = 50. Точечные линии — с потерями в элементах, сплошные — "
                                        "без потерь.")),
                 qPrintable(Ctl<QLabel>(w, "LabelDesign")->text()));
    }

    // The CSV says what was analysed and by which criteria before its table, numbers with a
    // decimal point; every part's own tolerance among them.
    void csvHeaderNamesDesignAndCriteria()
    {
        frmAnalysis *w = open(makeDesign(5), filter::Series::E24);
        Ctl<QTableWidget>(w, "PartTable")->item(1, 1)->setText(QStringLiteral("2,5"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.csv"));
        QVERIFY(w->SaveCsv(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY(lines[0].startsWith("# Фильтр: ФНЧ Чебышева, неравномерность 0,5 дБ, N = 5"));
        const QStringList expected{"# Тип = ФНЧ",
                                   "# Характеристика = Чебышева",
                                   "# N = 5",
                                   "# Неравномерность, дБ = 0.5",
                                   "# Частота среза, Гц = 15000",
                                   "# Сопротивление источника, Ом = 50",
                                   "# Сопротивление нагрузки, Ом = 50",
                                   "# Ряд = E24",
                                   "# Q катушек = без потерь",
                                   "# Q конденсаторов = без потерь",
                                   "# Условия выхода годных",
                                   "# Полоса пропускания, Гц = 75 … 15000",
                                   "# Потери в полосе пропускания не более, дБ = 1",
                                   "# Частота задерживания, Гц = 30000",
                                   "# Затухание на ней не менее, дБ = " +
                                       Ctl<QLineEdit>(w, "txtStopMin")->text(),
                                   "# Распределение = равномерное",
                                   "# Испытаний = 1000",
                                   "# Начальное число = 1",
                                   "# Допуски, % = L1 5; C1 2.5; L2 5; C2 5; L3 5"};
        for (int k = 0; k < expected.size(); ++k)
            QCOMPARE(QString::fromUtf8(lines[k + 1]), expected[k]);
        QVERIFY(lines[expected.size() + 1].startsWith("\"Частота, Гц\""));
    }

    // Every write of the window says when it failed: a PNG and a Touchstone file into a folder
    // that does not exist.
    void failedWritesReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("png") << "no/such/x.png";
        QTest::newRow("s2p") << "no/such/x.s2p";
    }
    void failedWritesReported()
    {
        QFETCH(QString, file);
        frmAnalysis *w = open(makeDesign(5));
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QVERIFY(!(file.endsWith(QStringLiteral("png")) ? w->SavePng(path) : w->SaveS2p(path)));
        QVERIFY(!QFile::exists(path));
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QVERIFY(static_cast<QMessageBox *>(QApplication::activeModalWidget())
                    ->text()
                    .contains(QStringLiteral("x.")));
        QApplication::activeModalWidget()->close();
    }

    // The S2P button writes the command line's Touchstone file of the design over the range the
    // charts show.
    void touchstoneOfTheShownRange()
    {
        const filter::DesignPtr d = makeDesign(5);
        frmAnalysis *w = open(d);
        Ctl<QCheckBox>(w, "CheckLog")->setChecked(true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.s2p"));
        platform::SaveDialogRequest asked;
        const auto previous = platform::SetSaveDialog([&](QWidget *, const platform::SaveDialogRequest &r) {
            asked = r;
            return path;
        });
        Ctl<QPushButton>(w, "S2pButton")->click();
        platform::SetSaveDialog(previous);
        QCOMPARE(asked.defaultName, formats::ExportName(*d) + QStringLiteral(".s2p"));
        QVERIFY(asked.filter.contains(QStringLiteral("(*.s2p)")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 formats::Touchstone(*d, filter::FrequencyGrid(150, 45000, frmAnalysis::Points, true)));
    }

    // A table of the parts, filled from the L and C fields and editable one by one; the run
    // takes it, and ranks the part given 20 % (the rest 0.1 %) first.
    // A tolerance typed for one part stays while the parts do (a series, a new cut-off) and
    // goes with a new part list.
    void typedPartTolerancesStay()
    {
        frmAnalysis *w = open(makeDesign(5));
        auto *parts = Ctl<QTableWidget>(w, "PartTable");
        parts->item(3, 1)->setText(QStringLiteral("20")); // C2
        TestModel().setSeries(filter::Series::E12);
        QCOMPARE(parts->item(3, 1)->text(), QStringLiteral("20"));
        TestModel().setDesign(makeDesign(5, true, false, 20));
        QCOMPARE(parts->item(3, 1)->text(), QStringLiteral("20"));
        TestModel().setDesign(makeDesign(6));
        QCOMPARE(parts->rowCount(), 6);
        QCOMPARE(parts->item(3, 1)->text(), QStringLiteral("5"));
    }

    void partTolerancesAndSensitivity()
    {
        frmAnalysis *w = open(makeDesign(5));
        QTableWidget *parts = Ctl<QTableWidget>(w, "PartTable");
        QCOMPARE(parts->rowCount(), 5);
        QStringList names, tolerances;
        for (int r = 0; r < 5; ++r) {
            names << parts->item(r, 0)->text();
            tolerances << parts->item(r, 1)->text();
        }
        QCOMPARE(names, (QStringList{"L1", "C1", "L2", "C2", "L3"}));
        QCOMPARE(tolerances, (QStringList{"5", "5", "5", "5", "5"}));
        Ctl<QLineEdit>(w, "txtTolL")->setText(QStringLiteral("0,1"));
        Ctl<QLineEdit>(w, "txtTolC")->setText(QStringLiteral("0,1"));
        QCOMPARE(parts->item(0, 1)->text(), QStringLiteral("0,1"));
        QCOMPARE(parts->item(1, 1)->text(), QStringLiteral("0,1"));
        parts->item(3, 1)->setText(QStringLiteral("20")); // C2
        Ctl<QLineEdit>(w, "txtTrials")->setText(QStringLiteral("200"));
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Tolerance);
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        const filter::SensitivityResult &s = w->Sensitivity();
        QCOMPARE(int(s.ranking.size()), 5);
        QCOMPARE(s.ranking.front().part, 4);
        QVERIFY(s.ranking.front().yieldDrop > 0);
        // the sentence's figure is the yield of the same trials with C2 exact, beside the total
        filter::ToleranceOptions exact;
        exact.partPercent = {0.1, 0.1, 0.1, 0, 0.1};
        exact.trials = 200;
        exact.seed = 1;
        exact.passLimitDb = QLocale().toDouble(Ctl<QLineEdit>(w, "txtPassLimit")->text());
        exact.stopHz = 30000;
        exact.stopMinDb = QLocale().toDouble(Ctl<QLineEdit>(w, "txtStopMin")->text());
        const filter::DesignPtr shown = TestModel().design();
        const double exactYield = filter::RunTolerance(*shown, {1000}, exact, 1).yieldPercent();
        filter::ToleranceOptions all = exact;
        all.partPercent[3] = 20;
        const double total = filter::RunTolerance(*shown, {1000}, all, 1).yieldPercent();
        QVERIFY2(exactYield > total, qPrintable(QStringLiteral("%1 / %2").arg(exactYield).arg(total)));
        QCOMPARE(
            Ctl<QLabel>(w, "LabelYield")->text().section(u'\n', -1),
            QStringLiteral("Сильнее всего влияет C2: с точным номиналом C2 выход годных %1 % вместо %2 %")
                .arg(QLocale().toString(exactYield, 'f', 1), QLocale().toString(total, 'f', 1)));
        QCOMPARE(w->TopExactYield(), exactYield);
        QVERIFY(Ctl<QChartView>(w, "SensitivityChart")->isVisibleTo(w));
        // the spread is C2's alone: far less than 100 % pass, where 0.1 % everywhere would all pass
        QVERIFY(Ctl<QLabel>(w, "LabelYield")->text().section(u'\n', 1, 1).section(u' ', 0, 0) !=
                QStringLiteral("100,0"));
        // the bars name the parts, the largest on top
        const auto *bars = qobject_cast<QHorizontalBarSeries *>(
            Ctl<QChartView>(w, "SensitivityChart")->chart()->series().value(0));
        QVERIFY(bars);
        auto *categories = qobject_cast<QBarCategoryAxis *>(
            Ctl<QChartView>(w, "SensitivityChart")->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(categories);
        QCOMPARE(categories->categories().last(), QStringLiteral("C2"));
        // room for every part's name: the axis hides names closer than their height
        QChartView *chartView = Ctl<QChartView>(w, "SensitivityChart");
        QTRY_VERIFY(chartView->chart()->plotArea().height() / 5 >= 1.5 * chartView->fontMetrics().height());
        QCOMPARE(bars->barSets().front()->at(4), s.ranking.front().yieldDrop);
        // and the CSV, every part
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QVERIFY(w->SaveCsv(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray csv = f.readAll();
        QVERIFY(csv.contains("# Допуски, % = L1 0.1; C1 0.1; L2 0.1; C2 20; L3 0.1\n"));
        const qsizetype at = csv.indexOf("# Чувствительность");
        QVERIFY(at > 0);
        const QList<QByteArray> ranked = csv.mid(at).split('\n');
        QVERIFY(ranked[1].startsWith("# C2: выход годных, % = "));
        QVERIFY(csv.contains("# С точным номиналом C2: выход годных, % = " + formats::TableNumber(exactYield) +
                             '\n'));
        for (int k = 2; k <= 5; ++k)
            QVERIFY(ranked[k].startsWith("# ") && ranked[k].contains(": выход годных"));
        // an edit makes the result stale; a value out of range is named by its part
        parts->item(0, 1)->setText(QStringLiteral("60"));
        QVERIFY(w->Data(frmAnalysis::Tolerance).curves.empty());
        QVERIFY(w->Sensitivity().ranking.empty());
        QVERIFY(Ctl<QChartView>(w, "SensitivityChart")->isHidden());
        QVERIFY(Ctl<QLabel>(w, "LabelYield")->text().contains(QStringLiteral("изменены")));
        Ctl<QPushButton>(w, "RunButton")->click();
        QVERIFY(!w->ToleranceRunning());
        QCOMPARE(Ctl<QLabel>(w, "LabelMessage")->text(),
                 QStringLiteral("Допуск L1 должен быть числом от 0 до 50 %"));
        // Return in the table runs, the focus stays in it
        parts->item(0, 1)->setText(QStringLiteral("1"));
        w->activateWindow();
        parts->setFocus();
        parts->setCurrentCell(0, 1);
        QTest::keyClick(parts, Qt::Key_Return);
        QVERIFY(w->ToleranceRunning() || !w->Data(frmAnalysis::Tolerance).curves.empty());
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 20000);
        QVERIFY(!w->Data(frmAnalysis::Tolerance).curves.empty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(parts));
        // a new design: its own parts, from the fields again
        TestModel().setDesign(makeDesign(3));
        QCOMPARE(parts->rowCount(), 3);
        QCOMPARE(parts->item(1, 1)->text(), QStringLiteral("0,1"));
    }

    // Every kind of design the core makes, beside its standard-series twin, and with losses
    // beside its ideal ladder: curves, a range around the band, criteria that test something,
    // and a tolerance run with every part ranked.
    void everyDesign_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("response");
        QTest::addColumn<double>("q");
        QTest::addColumn<QString>("title");
        using filter::FilterType;
        using filter::ResponseType;
        QTest::newRow("band-pass Butterworth") << int(FilterType::BandPass) << int(ResponseType::Butterworth)
                                               << 0.0 << "Полосовой фильтр Батерворта";
        QTest::newRow("band-stop Chebyshev, Q") << int(FilterType::BandStop) << int(ResponseType::Chebyshev)
                                                << 100.0 << "Режекторный фильтр Чебышева";
        QTest::newRow("low-pass Bessel")
            << int(FilterType::LowPass) << int(ResponseType::Bessel) << 0.0 << "ФНЧ Бесселя";
        QTest::newRow("high-pass elliptic, Q")
            << int(FilterType::HighPass) << int(ResponseType::Elliptic) << 80.0 << "ФВЧ эллиптический";
        QTest::newRow("band-stop Bessel")
            << int(FilterType::BandStop) << int(ResponseType::Bessel) << 0.0 << "Режекторный фильтр Бесселя";
    }
    void everyDesign()
    {
        QFETCH(int, type);
        QFETCH(int, response);
        QFETCH(double, q);
        QFETCH(QString, title);
        filter::DesignRequest r;
        r.type = filter::FilterType(type);
        r.response = filter::ResponseType(response);
        r.n = 5;
        r.cutoff = 15;
        r.unit = 1;
        r.centerHz = 1e6;
        r.bandwidthHz = 2e5;
        r.rippleDb = 0.5;
        r.stopbandDb = 40;
        r.qInductor = q;
        const filter::DesignOutcome made = filter::MakeDesign(r);
        QVERIFY2(made.design, qPrintable(made.error));
        const auto d = std::make_shared<filter::Design>(*made.design);
        frmAnalysis *w = open(d, filter::Series::E24);
        QVERIFY2(Ctl<QLabel>(w, "LabelDesign")->text().startsWith(title),
                 qPrintable(Ctl<QLabel>(w, "LabelDesign")->text()));
        const analysis::ViewData &att = w->Data(frmAnalysis::Attenuation);
        const int designs = q > 0 ? 3 : 2;
        QCOMPARE(int(att.curves.size()), designs);
        QCOMPARE(w->Chart(frmAnalysis::Match)->chart()->series().size(), 2 * designs);
        const filter::Response own = filter::ComputeResponse(*d, {att.hz[500]});
        QCOMPARE(att.curves[q > 0 ? 1 : 0].y[500], own.lossDb.front());
        // a band's range: two bandwidths either side of its centre
        const filter::DesignInfo &info = d->info();
        if (type == int(filter::FilterType::BandPass) || type == int(filter::FilterType::BandStop)) {
            const double width = info.upperHz - info.lowerHz;
            QVERIFY(std::fabs(w->FromHz() - (info.centerHz - 2 * width)) < 1e-5 * info.centerHz);
            QVERIFY(std::fabs(w->ToHz() - (info.centerHz + 2 * width)) < 1e-5 * info.centerHz);
        }
        // the stop-band requirement is one the design meets, and tests something
        const double stopMin = QLocale().toDouble(Ctl<QLineEdit>(w, "txtStopMin")->text());
        const double stopHz = filter::FreqHz(QLocale().toDouble(Ctl<QLineEdit>(w, "txtStopF")->text()),
                                             int16_t(Ctl<QComboBox>(w, "ComboStopUnit")->currentIndex()));
        QVERIFY2(stopMin >= 1, qPrintable(Ctl<QLineEdit>(w, "txtStopMin")->text()));
        QVERIFY(filter::ComputeResponse(*d, {stopHz}).lossDb.front() >= stopMin);
        Ctl<QLineEdit>(w, "txtTrials")->setText(QStringLiteral("100"));
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(frmAnalysis::Tolerance);
        QTRY_VERIFY_WITH_TIMEOUT(!w->ToleranceRunning(), 30000);
        QCOMPARE(int(w->Sensitivity().ranking.size()), d->partCount());
        QCOMPARE(Ctl<QTableWidget>(w, "PartTable")->rowCount(), d->partCount());
        QVERIFY2(Ctl<QLabel>(w, "LabelYield")->text().contains(QStringLiteral("% — E24")),
                 qPrintable(Ctl<QLabel>(w, "LabelYield")->text()));
        // the CSV's header says the band and the parts' Q
        QTemporaryDir dir;
        QVERIFY(w->SaveCsv(dir.filePath(QStringLiteral("d.csv"))));
        QFile f(dir.filePath(QStringLiteral("d.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(f.readAll());
        const bool band =
            type == int(filter::FilterType::BandPass) || type == int(filter::FilterType::BandStop);
        QCOMPARE(csv.contains(QStringLiteral("\n# Центральная частота, Гц = ") +
                              QString::fromLatin1(formats::TableNumber(info.centerHz)) + u'\n'),
                 band);
        QCOMPARE(csv.contains(QStringLiteral("\n# Частота среза, Гц = 15000\n")), !band);
        QVERIFY(csv.contains(QStringLiteral("\n# Q катушек = ") +
                             (q > 0 ? QString::number(q) : QStringLiteral("без потерь")) + u'\n'));
        QVERIFY(csv.contains(QStringLiteral("\n# Ряд = E24\n")));
    }

    void openedFromBothMenus()
    {
        frmDialog *dialog = EnterDesign(Design());
        QVERIFY(dialog->sub_Raschet());
        frmGraf *graf = GrafRef::get();
        QAction *item = analysisItem(Ctl<QMenu>(graf, "mnuForm"));
        QVERIFY(item);
        item->trigger();
        QVERIFY(AnalysisRef::loaded());
        QVERIFY(AnalysisRef::get()->isVisible());
        QCOMPARE(Ctl<QLabel>(AnalysisRef::get(), "LabelDesign")->text().left(22),
                 QStringLiteral("ФНЧ Чебышева, неравном"));
        AnalysisRef::unload();
        frmPar *par = ParRef::get();
        item = analysisItem(Ctl<QMenu>(par, "mnuForm"));
        QVERIFY(item);
        QCOMPARE(Ctl<QMenu>(par, "mnuForm")->actions().indexOf(item),
                 Ctl<QMenu>(par, "mnuForm")->actions().size() - 1);
        item->trigger();
        QVERIFY(AnalysisRef::loaded());
    }

    void closesWithTheDialog()
    {
        frmDialog *dialog = EnterDesign(Design());
        QVERIFY(dialog->sub_Raschet());
        TestModel().requestAnalysis();
        QVERIFY(AnalysisRef::loaded());
        Ctl<QTabWidget>(AnalysisRef::get(), "Tabs")
            ->setCurrentIndex(frmAnalysis::Tolerance); // a run under way
        QVERIFY(DialogRef::unload());
        QVERIFY(!AnalysisRef::loaded());
    }
};

GRAPH_TEST_MAIN(tst_frmanalysis)
#include "tst_frmanalysis.moc"
