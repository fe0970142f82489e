// The values window's "Схема для SPICE": the save dialog it asks, the sweep it writes (the
// graph's range, or the automatic one), the chosen series, and a write that fails.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "dialog/frmdialog.h"
#include "formats/spiceformat.h"
#include "graph/frmpargraf.h"
#include "platform/savedialog.h"
#include "scheme/frmpar.h"
#include "schemefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMessageBox *messageBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

QByteArray sweepLine(const QByteArray &netlist)
{
    for (const QByteArray &line : netlist.split('\n'))
        if (line.startsWith(".ac "))
            return line;
    return {};
}

} // namespace

class tst_SpiceExport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_out;
    QString m_answer;
    QList<platform::SaveDialogRequest> m_requests;

  private slots:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Russian));
        DialogRef::get()->Show();
    }
    void init()
    {
        m_requests.clear();
        m_answer.clear();
        platform::SetSaveDialog([this](QWidget *, const platform::SaveDialogRequest &request) {
            m_requests << request;
            return m_answer;
        });
    }
    void cleanup()
    {
        platform::SetSaveDialog({});
        TestModel().setSeries(filter::Series::Calculated);
        if (QMessageBox *box = messageBox())
            box->close();
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());
    }

    void itemFollowsTheTwoExports()
    {
        frmPar *par = schemetest::OpenValuesWindow({});
        const QList<QAction *> items = Ctl<QMenu>(par, "mnuForm")->actions();
        QVERIFY(Ctl<QAction>(par, "mnuSpice"));
        QCOMPARE(Ctl<QAction>(par, "mnuSpice")->text(), QStringLiteral("Схема для SPICE"));
        QVERIFY(items.indexOf(Ctl<QAction>(par, "mnuSpice")) > items.indexOf(Ctl<QAction>(par, "mnuS_P")));
        QVERIFY(items.indexOf(Ctl<QAction>(par, "mnuSpice")) > items.indexOf(Ctl<QAction>(par, "mnuHTML")));
    }

    // Before the graph or its range window ever opened: the automatic range of the design.
    void automaticRangeAndDialog()
    {
        QVERIFY(!ParGrafRef::loaded());
        frmPar *par = schemetest::OpenValuesWindow({true, false, 4, true});
        m_answer = m_out.filePath(QStringLiteral("ladder.cir"));
        par->mnuSpice_Click();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, QStringLiteral("Сохранение Файла"));
        QCOMPARE(m_requests[0].filter, QStringLiteral("Схема SPICE  (*.cir)"));
        QCOMPARE(m_requests[0].defaultName, QStringLiteral("N_Ch1_4_15kHz_50om"));
        QCOMPARE(m_requests[0].defaultSuffix, QStringLiteral("cir"));
        const auto expected =
            formats::SpiceNetlist(*TestModel().design(), filter::Series::Calculated, 150, 30000);
        QVERIFY(expected);
        QCOMPARE(contents(m_answer), *expected);
        QVERIFY(!messageBox());
    }

    void chosenSeriesIsWritten()
    {
        frmPar *par = schemetest::OpenValuesWindow({});
        TestModel().setSeries(filter::Series::E12);
        m_answer = m_out.filePath(QStringLiteral("e12.cir"));
        par->mnuSpice_Click();
        const QByteArray bytes = contents(m_answer);
        QVERIFY(bytes.contains("* element values: E12\n"));
        QVERIFY(bytes.contains("\nL1 n1 n2 5.6e-04\n")); // 530.5 µH in E12
        QCOMPARE(bytes, *formats::SpiceNetlist(*TestModel().design(), filter::Series::E12, 150, 30000));
    }

    void cancelWritesNothing()
    {
        frmPar *par = schemetest::OpenValuesWindow({});
        const QStringList before = QDir(m_out.path()).entryList(QDir::Files);
        par->mnuSpice_Click();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(QDir(m_out.path()).entryList(QDir::Files), before);
    }

    void failureIsShownAndKeepsTheOldFile()
    {
        frmPar *par = schemetest::OpenValuesWindow({});
        m_answer = m_out.filePath(QStringLiteral("missing/ladder.cir"));
        par->mnuSpice_Click();
        QTRY_VERIFY(messageBox());
        QVERIFY(messageBox()->text().contains(QStringLiteral("ladder.cir")));
        QVERIFY(!QFile::exists(m_answer));
        QVERIFY(ParRef::loaded());
    }

    // In automatic mode the netlist sweeps the design it holds, whatever range the range
    // window last published (here that of a 500 kHz design).
    void automaticRangeIsTheDesigns()
    {
        frmPar *par = schemetest::OpenValuesWindow({});
        TestModel().setGraphRange(model::FrequencyRange{5, 1, 1000, 1}, true);
        m_answer = m_out.filePath(QStringLiteral("auto.cir"));
        par->mnuSpice_Click();
        QCOMPARE(sweepLine(contents(m_answer)), QByteArray(".ac lin 1920 1.5e+02 3e+04"));
        TestModel().setGraphRange(std::nullopt, true);
    }

    // The range the graph shows: the range window's texts and units, here typed by hand.
    void graphRange()
    {
        frmParGraf *range = ParGrafRef::get();
        Ctl<QCheckBox>(range, "CheckAuto")->setChecked(false);
        Ctl<QComboBox>(range, "ComboOt")->setCurrentIndex(2);
        Ctl<QLineEdit>(range, "txtOt")->setText(QStringLiteral("500"));
        Ctl<QComboBox>(range, "ComboDo")->setCurrentIndex(0);
        Ctl<QLineEdit>(range, "txtDo")->setText(QStringLiteral("0,04"));
        frmPar *par = schemetest::OpenValuesWindow({});
        m_answer = m_out.filePath(QStringLiteral("manual.cir"));
        par->mnuSpice_Click();
        QCOMPARE(sweepLine(contents(m_answer)), QByteArray(".ac lin 1920 5e+02 4e+04"));

        // A range the graph cannot show falls back to the automatic one.
        Ctl<QLineEdit>(range, "txtDo")->setText(QStringLiteral("абв"));
        m_answer = m_out.filePath(QStringLiteral("fallback.cir"));
        par->mnuSpice_Click();
        QCOMPARE(sweepLine(contents(m_answer)), QByteArray(".ac lin 1920 1.5e+02 3e+04"));
        range->Tag = QStringLiteral("Unload");
        ParGrafRef::unload();
    }
};

QTEST_MAIN(tst_SpiceExport)
#include "tst_spiceexport.moc"
