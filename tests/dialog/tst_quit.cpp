// A quit request (SIGTERM, SIGINT, SIGHUP) while a modal dialog runs its own loop: the
// dialog is cancelled, the close sequence runs after its exec() has returned, and the
// settings are saved. Under the sanitizers a form destroyed under a running dialog fails.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "dialogfixture.h"

#include "dialog/frmdialog.h"
#include "dialog/startup.h"
#include "graph/frmgraf.h"
#include "platform/appfont.h"
#include "platform/quitsignals.h"
#include "platform/savedialog.h"
#include "scheme/frmpar.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace dialogtest;

namespace
{
// Sends the signal once a modal window of the wanted kind is up, however deep: the request
// arrives inside the modal's own event loop, as it does from outside.
class SignalWhenShown : public QObject
{
  public:
    SignalWhenShown(int sig, std::function<bool(QWidget *)> wanted) : m_sig(sig), m_wanted(std::move(wanted))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!m_sent && modal && modal->isVisible() && m_wanted(modal)) {
                m_sent = true;
                m_since.start();
                ::raise(m_sig);
            } else if (m_sent && modal && m_since.elapsed() > 5000) {
                // The request was not acted on: end the modal loops so that the test fails
                // instead of waiting for its time-out.
                m_stuck = true;
                modal->close();
            }
        });
        m_timer.start(10);
    }
    bool sent() const { return m_sent; }
    bool stuck() const { return m_stuck; }

  private:
    int m_sig;
    std::function<bool(QWidget *)> m_wanted;
    QTimer m_timer;
    QElapsedTimer m_since;
    bool m_sent = false;
    bool m_stuck = false;
};

bool IsMessageBox(QWidget *w)
{
    return qobject_cast<QMessageBox *>(w) != nullptr;
}

bool IsFileDialog(QWidget *w)
{
    return qobject_cast<QFileDialog *>(w) != nullptr;
}

// Types a name in a missing folder and presses Save: the dialog's own warning box opens
// inside the file dialog's loop, two loops deep.
void AskForMissingFolder(QWidget *w)
{
    if (auto *edit = w->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit && edit->text() != u"no/x") {
        edit->setText(QStringLiteral("no/x"));
        QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
    }
}
} // namespace

class tst_Quit : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InstallQuitSignalHandler(qApp, [] { RequestQuit(0); }); // no exec() runs in the test
    }
    void cleanup()
    {
        CloseDialog();
        RemoveSettings();
    }

    void duringModal_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<QString>("where");
        QTest::newRow("SIGTERM, calculation impossible") << int(SIGTERM) << "box";
        QTest::newRow("SIGINT, calculation impossible") << int(SIGINT) << "box";
        QTest::newRow("SIGTERM, save dialog") << int(SIGTERM) << "save";
        QTest::newRow("SIGHUP, save dialog") << int(SIGHUP) << "save";
        QTest::newRow("SIGTERM, warning inside the save dialog") << int(SIGTERM) << "nested";
    }
    void duringModal()
    {
        QFETCH(int, sig);
        QFETCH(QString, where);
        platform::SetSaveDialog({}); // Qt's own, with its own loop
        frmDialog *d = OpenDialog();
        d->Show();
        std::unique_ptr<SignalWhenShown> signaller;
        if (where == u"box") {
            Ctl<QLineEdit>(d, "txtR")->setText(QStringLiteral("1e300"));
            Ctl<QLineEdit>(d, "txtFgran")->setText(QStringLiteral("1e-300"));
            Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(2);
            signaller = std::make_unique<SignalWhenShown>(sig, IsMessageBox);
            Ctl<QPushButton>(d, "NominalButton")->click();
        } else {
            Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("5"));
            Ctl<QPushButton>(d, "NominalButton")->click();
            QVERIFY(ParRef::loaded());
            if (where == u"save")
                signaller = std::make_unique<SignalWhenShown>(sig, IsFileDialog);
            else
                signaller = std::make_unique<SignalWhenShown>(sig, [](QWidget *w) {
                    if (IsFileDialog(w))
                        AskForMissingFolder(w);
                    return IsMessageBox(w);
                });
            ParRef::get()->mnuS_P_Click();
        }
        // The modal's exec() has returned here, with the forms still whole.
        QVERIFY(signaller->sent());
        QVERIFY(!signaller->stuck());
        QTRY_VERIFY(!DialogRef::loaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ParRef::loaded());
        QVERIFY(!TestModel().graphOpen());
        QVERIFY(!QApplication::activeModalWidget());
        const Stored stored = ReadStored();
        QCOMPARE(stored.value("N"), where == u"box" ? QStringLiteral("3") : QStringLiteral("5"));
        QCOMPARE(stored.value("Rvh"), where == u"box" ? QStringLiteral("1e300") : QStringLiteral("50"));
        QVERIFY(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList({QStringLiteral("*.bmp")}).isEmpty());
    }

    // At the top loop the request closes at once.
    void atTopLoop()
    {
        frmDialog *d = OpenDialog();
        d->Show();
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("6"));
        ::raise(SIGTERM);
        QTRY_VERIFY(!DialogRef::loaded());
        QCOMPARE(ReadStored().value("N"), QStringLiteral("6"));
    }
};

int main(int argc, char **argv)
{
    PrivateFolders();
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    tst_Quit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit.moc"
