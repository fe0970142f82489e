// The eight saved inputs: restored in order at load with their defaults, whatever the file
// holds, and saved as they stand at the end of the close sequence.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "dialogfixture.h"

#include "fullfilesystem.h"

#include "dialog/frmdialog.h"
#include "dialog/startup.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "platform/appfont.h"
#include "platform/settingsstore.h"
#include "scheme/frmpar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QtTest>

using namespace dialogtest;

namespace
{
const QLocale Russian(QLocale::Russian, QLocale::Russia);
const QLocale English(QLocale::English, QLocale::UnitedStates);

// The relations that hold after loading, whatever was stored.
void VerifyConsistent(const frmDialog *d)
{
    QCOMPARE(int(Ctl<QRadioButton>(d, "optNiz")->isChecked()) +
                 int(Ctl<QRadioButton>(d, "optVerh")->isChecked()),
             1);
    QCOMPARE(int(Ctl<QRadioButton>(d, "optInd")->isChecked()) +
                 int(Ctl<QRadioButton>(d, "optCap")->isChecked()),
             1);
    QCOMPARE(int(Ctl<QRadioButton>(d, "optBat")->isChecked()) +
                 int(Ctl<QRadioButton>(d, "optCheb")->isChecked()),
             1);
    const bool cheb = Ctl<QRadioButton>(d, "optCheb")->isChecked();
    for (const QWidget *w : {static_cast<const QWidget *>(Ctl<QLineEdit>(d, "txtPuls")),
                             static_cast<const QWidget *>(Ctl<QLabel>(d, "labPuls1")),
                             static_cast<const QWidget *>(Ctl<QLabel>(d, "labPuls2")),
                             static_cast<const QWidget *>(Ctl<QLabel>(d, "LabelOut"))})
        QCOMPARE(w->isVisibleTo(d), cheb);
    QCOMPARE(Ctl<QRadioButton>(d, "optInd")->isEnabled(), !cheb);
    QCOMPARE(Ctl<QRadioButton>(d, "optCap")->isEnabled(), !cheb);
    if (cheb)
        QCOMPARE(Ctl<QRadioButton>(d, "optInd")->isChecked(), Ctl<QRadioButton>(d, "optNiz")->isChecked());
    QVERIFY(Ctl<QLabel>(d, "LabelOut")->text().isEmpty());
    QVERIFY(Ctl<QComboBox>(d, "comboxK")->currentIndex() >= 0 &&
            Ctl<QComboBox>(d, "comboxK")->currentIndex() < 3);
    QCOMPARE(Ctl<QPushButton>(d, "SetACHButton")->text(), QStringLiteral(">>>>"));
    QCOMPARE(Ctl<QPushButton>(d, "WievACHButton")->text(), QStringLiteral("Посмотреть АЧХ"));
    QCOMPARE(Ctl<QPushButton>(d, "SetACHButton")->isEnabled(),
             Ctl<QPushButton>(d, "NominalButton")->isEnabled());
    QCOMPARE(Ctl<QPushButton>(d, "WievACHButton")->isEnabled(),
             Ctl<QPushButton>(d, "NominalButton")->isEnabled());
    QCOMPARE(Ctl<QPushButton>(d, "NominalButton")->isEnabled(), d->InputValid());
}

// Records the order in which windows are hidden, and whether the order "7" had already been
// saved when the last of them went.
class HideRecorder : public QObject
{
  public:
    void Watch(QWidget *w, const char *name)
    {
        w->setProperty("recorderName", QString::fromLatin1(name));
        w->installEventFilter(this);
    }
    QStringList order;
    bool savedBeforeLastWindow = false;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            order.append(watched->property("recorderName").toString());
            if (order.size() == 3)
                savedBeforeLastWindow = ReadStored().value("N") == QStringLiteral("7");
        }
        return false;
    }
};

QList<QMessageBox *> VisibleBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
            boxes << b;
    return boxes;
}

QByteArray RawSettings()
{
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Expected {
    bool lowPass, inductor, butterworth, buttons;
    int unit;
};
} // namespace

Q_DECLARE_METATYPE(Stored)
Q_DECLARE_METATYPE(Expected)

class tst_DialogSettings : public QObject
{
    Q_OBJECT
  private slots:
    void init() { QLocale::setDefault(English); }
    void cleanup()
    {
        CloseDialog();
        RemoveSettings();
    }

    void firstStart_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("comma") << Russian;
        QTest::newRow("point") << English;
    }

    void firstStart()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        frmDialog *d = OpenDialog();
        VerifyConsistent(d);
        QVERIFY(Ctl<QRadioButton>(d, "optNiz")->isChecked());
        QVERIFY(Ctl<QRadioButton>(d, "optInd")->isChecked());
        QVERIFY(Ctl<QRadioButton>(d, "optBat")->isChecked());
        QVERIFY(!Ctl<QLineEdit>(d, "txtPuls")->isVisibleTo(d));
        QCOMPARE(Ctl<QLineEdit>(d, "txtPuls")->text(), QStringLiteral("1"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QStringLiteral("3"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtFgran")->text(), QStringLiteral("15"));
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->currentText(), QStringLiteral("кГц"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtR")->text(), QStringLiteral("50"));
        QVERIFY(Ctl<QPushButton>(d, "NominalButton")->isEnabled());
        QVERIFY(!TestModel().plotPending());
    }

    void restore_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<Expected>("expected");
        // lowPass, inductor, butterworth, buttons, unit
        QTest::newRow("Chebyshev low-pass forces the inductor")
            << English << Stored{{"Har", "0"}, {"F_N", "-1"}, {"Firs_Element", "0"}}
            << Expected{true, true, false, true, 1};
        QTest::newRow("Chebyshev high-pass forces the capacitor")
            << English << Stored{{"Har", "0"}, {"F_N", "0"}, {"Firs_Element", "-1"}}
            << Expected{false, false, false, true, 1};
        QTest::newRow("a stored 1 selects")
            << English << Stored{{"F_N", "1"}} << Expected{true, true, true, true, 1};
        QTest::newRow("True is no number")
            << English << Stored{{"F_N", "True"}} << Expected{false, true, true, true, 1};
        QTest::newRow("capacitor first under Butterworth")
            << English << Stored{{"Firs_Element", "0"}} << Expected{true, false, true, true, 1};
        QTest::newRow("empty booleans read as 0")
            << English << Stored{{"F_N", ""}, {"Firs_Element", ""}, {"Har", ""}}
            << Expected{false, false, false, true, 1};
        QTest::newRow("unit 0") << English << Stored{{"Findex", "0"}} << Expected{true, true, true, true, 0};
        QTest::newRow("unit 2") << English << Stored{{"Findex", "2"}} << Expected{true, true, true, true, 2};
        QTest::newRow("unit 1.5 rounds to 2")
            << English << Stored{{"Findex", "1.5"}} << Expected{true, true, true, true, 2};
        QTest::newRow("unit 7 gives kHz")
            << English << Stored{{"Findex", "7"}} << Expected{true, true, true, true, 1};
        QTest::newRow("unit -1 gives kHz")
            << English << Stored{{"Findex", "-1"}} << Expected{true, true, true, true, 1};
        QTest::newRow("unit -40000 gives kHz")
            << English << Stored{{"Findex", "-40000"}} << Expected{true, true, true, true, 1};
        QTest::newRow("unit True reads 0")
            << English << Stored{{"Findex", "True"}} << Expected{true, true, true, true, 0};
        QTest::newRow("unit 1e400 gives kHz")
            << English << Stored{{"Findex", "1e400"}} << Expected{true, true, true, true, 1};
        QTest::newRow("empty order") << English << Stored{{"N", ""}} << Expected{true, true, true, false, 1};
        QTest::newRow("order with a decimal part stays")
            << English << Stored{{"N", "2.5"}} << Expected{true, true, true, false, 1};
        QTest::newRow("order with a comma, comma locale")
            << Russian << Stored{{"N", "2,5"}} << Expected{true, true, true, false, 1};
        QTest::newRow("cut-off with a comma, comma locale")
            << Russian << Stored{{"Fgran", "1,5"}} << Expected{true, true, true, true, 1};
        QTest::newRow("cut-off with a comma, point locale")
            << English << Stored{{"Fgran", "1,5"}} << Expected{true, true, true, false, 1};
        QTest::newRow("cut-off with a point, comma locale")
            << Russian << Stored{{"Fgran", "1.5"}} << Expected{true, true, true, false, 1};
        QTest::newRow("Chebyshev with ripple 0 starts disabled")
            << English << Stored{{"Har", "0"}, {"Puls", "0"}} << Expected{true, true, false, false, 1};
        QTest::newRow("Chebyshev with a ripple it cannot design")
            << English << Stored{{"Har", "0"}, {"Puls", "1000"}} << Expected{true, true, false, false, 1};
        QTest::newRow("Butterworth ignores the size of the ripple")
            << English << Stored{{"Puls", "1000"}} << Expected{true, true, true, true, 1};
        QTest::newRow("hidden empty ripple still disables")
            << English << Stored{{"Puls", ""}} << Expected{true, true, true, false, 1};
        QTest::newRow("resistance garbage")
            << English << Stored{{"Rvh", "fifty"}} << Expected{true, true, true, false, 1};
        QTest::newRow("order beyond 16 bits")
            << English << Stored{{"N", "99999"}} << Expected{true, true, true, false, 1};
        QTest::newRow("very long order text")
            << English << Stored{{"N", QString(100000, u'9')}} << Expected{true, true, true, false, 1};
        QTest::newRow("design texts everywhere")
            << English << Stored{{"Puls", "1"}, {"N", "10"}, {"Fgran", "50"}, {"Rvh", "75"}}
            << Expected{true, true, true, true, 1};
        QTest::newRow("design texts, Chebyshev")
            << English << Stored{{"Puls", "1"}, {"N", "10"}, {"Fgran", "50"}, {"Rvh", "75"}, {"Har", "0"}}
            << Expected{true, true, false, true, 1};
    }

    void restore()
    {
        QFETCH(QLocale, locale);
        QFETCH(Stored, stored);
        QFETCH(Expected, expected);
        QLocale::setDefault(locale);
        frmDialog *d = OpenDialog(stored);
        VerifyConsistent(d);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Ctl<QRadioButton>(d, "optNiz")->isChecked(), expected.lowPass);
        QCOMPARE(Ctl<QRadioButton>(d, "optInd")->isChecked(), expected.inductor);
        QCOMPARE(Ctl<QRadioButton>(d, "optBat")->isChecked(), expected.butterworth);
        QCOMPARE(Ctl<QPushButton>(d, "NominalButton")->isEnabled(), expected.buttons);
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->currentIndex(), expected.unit);
        // The four texts come back unchanged (a text box holds at most 32767 characters).
        const std::pair<const char *, QLineEdit *> boxes[] = {{"Puls", Ctl<QLineEdit>(d, "txtPuls")},
                                                              {"N", Ctl<QLineEdit>(d, "txtN")},
                                                              {"Fgran", Ctl<QLineEdit>(d, "txtFgran")},
                                                              {"Rvh", Ctl<QLineEdit>(d, "txtR")}};
        for (const auto &[key, box] : boxes)
            if (stored.contains(key))
                QCOMPARE(box->text(), stored.value(key).left(box->maxLength()));
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01=\x02\n\r\x00", 10);
        QTest::newRow("serialised value with a huge count")
            << QByteArray("[Parametrs]\nN=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\nHar=@Rect(1 2 3 4)\n");
        QTest::newRow("unquoted list") << QByteArray("[Parametrs]\nFgran=1,5\nN=a,b,c\nFindex=1,2\n");
        QTest::newRow("section only") << QByteArray("[Parametrs]\n");
        QTest::newRow("another section") << QByteArray("[Other]\nN=7\n");
        QTest::newRow("no equals signs") << QByteArray("[Parametrs]\nN\nFgran\n==\n");
    }

    void damagedFile()
    {
        QFETCH(QByteArray, bytes);
        WriteRawSettings(bytes);
        frmDialog *d = DialogRef::get();
        VerifyConsistent(d);
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("8"));
        CloseDialog();
        // Whatever the file held, the close keeps the eight inputs.
        const Stored stored = ReadStored();
        for (const char *key : {"Puls", "N", "Fgran", "Rvh", "Findex", "F_N", "Firs_Element", "Har"})
            QVERIFY2(stored.contains(key), key);
        QCOMPARE(stored.value("N"), QStringLiteral("8"));
    }

    // A settings "file" that cannot be read at all: the defaults, and the close still ends.
    void unreadableFile()
    {
        RemoveSettings();
        QVERIFY(QDir().mkpath(SettingsFile()));
        frmDialog *d = DialogRef::get();
        VerifyConsistent(d);
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QStringLiteral("3"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
        CloseDialog();
        QVERIFY(!DialogRef::loaded());
        // The user learns that the inputs are lost, and which file could not be written.
        QMessageBox *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                box = b;
        QVERIFY(box);
        QVERIFY(box->text().contains(QDir::toNativeSeparators(SettingsFile())));
        box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A file that cannot be read whole: the defaults, one message at start, and the file
    // left byte for byte at close, with a message that says why.
    void refusedFileIsNotOverwritten()
    {
        const QByteArray bytes =
            "[Parametrs]\nN=7\n[Other]\nfill=" + QByteArray(17 * 1024 * 1024, 'x') + "\n";
        WriteRawSettings(bytes);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not read")));
        frmDialog *d = DialogRef::get();
        VerifyConsistent(d);
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QStringLiteral("3"));
        QTRY_COMPARE(VisibleBoxes().size(), 1);
        const QString atStart = VisibleBoxes().first()->text();
        QVERIFY(atStart.contains(QDir::toNativeSeparators(SettingsFile())));
        QVERIFY(atStart.contains(QStringLiteral("по умолчанию")));
        VisibleBoxes().first()->close();

        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("8"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
        CloseDialog();
        QCOMPARE(VisibleBoxes().size(), 1);
        const QString atClose = VisibleBoxes().first()->text();
        QVERIFY(atClose.contains(QStringLiteral("не перезаписан")));
        QVERIFY(!atClose.contains(QStringLiteral("записать")));
        VisibleBoxes().first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(RawSettings() == bytes);
    }

    // The disk fills up: the old file stays whole and the user is told: by a box when the
    // user closes the program; after a signal, by the next start, from a note that cannot go
    // beside the file and goes to the runtime folder.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("closed by the user") << false;
        QTest::newRow("ended by a signal") << true;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, bySignal);
        RemoveSettings();
        {
            testsupport::FullFileSystem fs(QFileInfo(SettingsFile()).path());
            const QByteArray old = "[Parametrs]\nN=7\n";
            if (fs.mounted())
                WriteRawSettings(old);
            REQUIRE_FULL_FILE_SYSTEM(fs, 0);
            frmDialog *d = DialogRef::get();
            QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QStringLiteral("7"));
            Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("8"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
            if (bySignal)
                RequestQuit(QThread::currentThread()->loopLevel());
            else
                CloseDialog();
            QVERIFY(!DialogRef::loaded());
            QCoreApplication::processEvents();
            QCOMPARE(VisibleBoxes().size(), bySignal ? 0 : 1);
            QCOMPARE(RawSettings(), old);
        }
        if (bySignal)
            DialogRef::get(); // the next start
        QTRY_COMPARE(VisibleBoxes().size(), 1);
        const QString told = VisibleBoxes().first()->text();
        QVERIFY2(told.contains(QStringLiteral("Недостаточно места на диске")), qPrintable(told));
        VisibleBoxes().first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Told to end by a signal, the program cannot wait for a click: the settings that could
    // not be saved are reported on standard error, no box is left open, and the next start
    // says why, once.
    void signalQuitTellsTheNextStart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("refusedAtStart");
        QTest::newRow("refused when read")
            << "[Parametrs]\nN=7\n[Other]\nfill=" + QByteArray(2 * 1024 * 1024, 'x') + "\n"
            << QStringLiteral("не перезаписан") << true;
        QTest::newRow("too big once the inputs are added")
            << "[Other]\nfill=" + QByteArray(int(SettingsStore::MaxFileBytes) - 64, 'x') + "\n"
            << QStringLiteral("Параметры заняли бы больше") << false;
    }
    void signalQuitTellsTheNextStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(bool, refusedAtStart);
        const QString note = SettingsFile() + QStringLiteral(".unsaved");
        QFile::remove(note);
        WriteRawSettings(bytes);
        const auto start = [refusedAtStart] {
            if (refusedAtStart)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not read")));
            return DialogRef::get();
        };
        start();
        if (refusedAtStart) {
            QTRY_COMPARE(VisibleBoxes().size(), 1);
            VisibleBoxes().first()->close();
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
        RequestQuit(QThread::currentThread()->loopLevel());
        QVERIFY(!DialogRef::loaded());
        QCoreApplication::processEvents();
        QCOMPARE(VisibleBoxes().size(), 0);
        QVERIFY(RawSettings() == bytes);
        QVERIFY(QFile::exists(note));

        start();
        QTRY_COMPARE(VisibleBoxes().size(), 1);
        const QString told = VisibleBoxes().first()->text();
        QVERIFY2(told.contains(QStringLiteral("При прошлом завершении программы параметры не сохранены")),
                 qPrintable(told));
        QVERIFY2(told.contains(reason), qPrintable(told));
        QVERIFY(told.contains(QDir::toNativeSeparators(SettingsFile())));
        QCOMPARE(VisibleBoxes().first()->windowTitle(),
                 refusedAtStart ? QStringLiteral("Чтение параметров") : QStringLiteral("Сохранение параметров"));
        VisibleBoxes().first()->close();
        QVERIFY(!QFile::exists(note));
        // A close by the user still shows its box, and leaves no note behind.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
        CloseDialog();
        QCOMPARE(VisibleBoxes().size(), 1);
        VisibleBoxes().first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFile::exists(note));
    }

    // Texts longer than a line edit holds by default come back whole.
    void longTextsComeBackWhole()
    {
        const QString text(100000, u'7');
        frmDialog *d = OpenDialog({{"Fgran", text}});
        QCOMPARE(Ctl<QLineEdit>(d, "txtFgran")->text(), text);
        CloseDialog();
        QCOMPARE(ReadStored().value("Fgran"), text);
    }

    void save_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("comma") << Russian;
        QTest::newRow("point") << English;
    }

    // Saved as they stand, invalid texts included; under Chebyshev the forced element.
    void save()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        frmDialog *d = OpenDialog();
        Ctl<QRadioButton>(d, "optVerh")->click();
        Ctl<QRadioButton>(d, "optInd")->click();
        Ctl<QRadioButton>(d, "optCheb")->click(); // forces the capacitor
        Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,5"));
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("2.5"));
        Ctl<QLineEdit>(d, "txtFgran")->setText(QStringLiteral("abc"));
        Ctl<QLineEdit>(d, "txtR")->setText(QString());
        Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(2);
        CloseDialog();
        const Stored expected{{"Puls", "0,5"}, {"N", "2.5"}, {"Fgran", "abc"},      {"Rvh", ""},
                              {"Findex", "2"}, {"F_N", "0"}, {"Firs_Element", "0"}, {"Har", "0"}};
        QCOMPARE(ReadStored(), expected);

        // And back again, exactly.
        d = DialogRef::get();
        VerifyConsistent(d);
        QVERIFY(Ctl<QRadioButton>(d, "optVerh")->isChecked() && Ctl<QRadioButton>(d, "optCap")->isChecked() &&
                Ctl<QRadioButton>(d, "optCheb")->isChecked());
        QCOMPARE(Ctl<QLineEdit>(d, "txtPuls")->text(), QStringLiteral("0,5"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QStringLiteral("2.5"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtFgran")->text(), QStringLiteral("abc"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtR")->text(), QString());
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->currentIndex(), 2);
        QVERIFY(!Ctl<QPushButton>(d, "NominalButton")->isEnabled());
    }

    void saveDefaults()
    {
        OpenDialog();
        CloseDialog();
        const Stored expected{{"Puls", "1"},   {"N", "3"},    {"Fgran", "15"},        {"Rvh", "50"},
                              {"Findex", "1"}, {"F_N", "-1"}, {"Firs_Element", "-1"}, {"Har", "-1"}};
        QCOMPARE(ReadStored(), expected);
    }

    // The standard series of the values window: its own key, read back as chosen; a file
    // without it, or with a name that is no series, gives the calculated values.
    void standardSeries_data()
    {
        QTest::addColumn<QString>("stored"); // "-": no key
        QTest::addColumn<int>("restored");
        QTest::newRow("missing") << "-" << 0;
        QTest::newRow("E24") << "E24" << 3;
        QTest::newRow("E192") << "E192" << 6;
        QTest::newRow("Расчётные") << "Расчётные" << 0;
        QTest::newRow("Cyrillic Е") << "Е24" << 0;
        QTest::newRow("lower case") << "e24" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void standardSeries()
    {
        QFETCH(QString, stored);
        QFETCH(int, restored);
        TestModel().setSeries(filter::Series::E96); // whatever the last run left
        Stored file;
        if (stored != QLatin1String("-"))
            file.insert(QStringLiteral("Ryad_Nominalov"), stored);
        OpenDialog(file);
        QCOMPARE(int(TestModel().series()), restored);
        CloseDialog();
        // Nothing chosen since: the file keeps what it had, and a file without the key
        // stays without it.
        const Stored after = ReadStored();
        QCOMPARE(after.contains(QStringLiteral("Ryad_Nominalov")), stored != QLatin1String("-"));
        if (stored != QLatin1String("-"))
            QCOMPARE(after.value(QStringLiteral("Ryad_Nominalov")), stored);
    }

    void standardSeriesRoundTrip()
    {
        OpenDialog();
        TestModel().setSeries(filter::Series::E12);
        CloseDialog();
        QCOMPARE(ReadStored().value(QStringLiteral("Ryad_Nominalov")), QStringLiteral("E12"));
        TestModel().setSeries(filter::Series::Calculated);
        DialogRef::get();
        QCOMPARE(TestModel().series(), filter::Series::E12);
        // and back to the calculated values, which must then be written over the E12
        TestModel().setSeries(filter::Series::Calculated);
        CloseDialog();
        QCOMPARE(ReadStored().value(QStringLiteral("Ryad_Nominalov")), QStringLiteral("Расчётные"));
        DialogRef::get();
        QCOMPARE(TestModel().series(), filter::Series::Calculated);
    }

    // Texts that the file must carry unchanged, also for QSettings' own INI reader.
    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *t : {"1,5", " 3 ", "  ", "@x", "@@x", "@Variant(\\0)", "a;b", "\"q\"", "x=y", "\\n",
                              "[Parametrs]", "Ом", "#1", "a,b,c", "tab\there", "line\nbreak", "back\\slash"})
            QTest::newRow(QByteArray(t).replace('\n', "\\n").replace('\t', "\\t").constData())
                << QString::fromUtf8(t);
    }

    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, text);
        frmDialog *d = OpenDialog();
        Ctl<QLineEdit>(d, "txtFgran")->setText(text);
        CloseDialog();
        QCOMPARE(ReadStored().value("Fgran"), text);
        d = DialogRef::get();
        QCOMPARE(Ctl<QLineEdit>(d, "txtFgran")->text(), text);
    }

    // What QSettings would deserialise is only text here.
    void serialisedValueIsText()
    {
        WriteRawSettings("[Parametrs]\nN=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\nFgran=1,5\n");
        frmDialog *d = DialogRef::get();
        QVERIFY(Ctl<QLineEdit>(d, "txtN")->text().startsWith(QStringLiteral("@Variant(")));
        QCOMPARE(Ctl<QLineEdit>(d, "txtFgran")->text(), QStringLiteral("1,5"));
        QVERIFY(!Ctl<QPushButton>(d, "NominalButton")->isEnabled());
    }

    // The close sequence: values window, graph window, range window, in this order, and the
    // settings only after them; nothing of the program stays loaded.
    void closeSequence()
    {
        frmDialog *d = OpenDialog();
        Ctl<QPushButton>(d, "WievACHButton")->click();
        Ctl<QPushButton>(d, "SetACHButton")->click();
        Ctl<QPushButton>(d, "NominalButton")->click();
        QVERIFY(TestModel().graphOpen());
        QVERIFY(ParRef::loaded() && ParGrafRef::loaded());
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("7"));

        HideRecorder recorder;
        recorder.Watch(ParRef::get(), "values");
        recorder.Watch(GrafRef::get(), "graph");
        recorder.Watch(ParGrafRef::get(), "range");
        CloseDialog();
        QCOMPARE(recorder.order, QStringList({"values", "graph", "range"}));
        QVERIFY(!recorder.savedBeforeLastWindow);
        QVERIFY(!ParRef::loaded());
        QVERIFY(!GrafRef::loaded());
        QVERIFY(!TestModel().graphOpen());
        QVERIFY(!ParGrafRef::loaded());
        QVERIFY(!DialogRef::loaded());
        QCOMPARE(ReadStored().value("N"), QStringLiteral("7"));
    }

    // A range window that was never opened is loaded by the close, and the close still ends.
    void closeWithoutOtherWindows()
    {
        frmDialog *d = OpenDialog();
        Ctl<QLineEdit>(d, "txtFgran")->setText(QStringLiteral("abc")); // the automatic range cannot read it
        CloseDialog();
        QVERIFY(!ParGrafRef::loaded());
        QVERIFY(!DialogRef::loaded());
        QCOMPARE(ReadStored().value("Fgran"), QStringLiteral("abc"));
    }
};

int main(int argc, char **argv)
{
    PrivateFolders();
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    tst_DialogSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogsettings.moc"
