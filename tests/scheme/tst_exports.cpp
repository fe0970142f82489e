// The exports from the component values window: Qt's own save dialog answered by the
// test, the files written, the temporary picture file, and the failure cases.
#include "../common/wiredwindows.h"
#include "dialog/frmdialog.h"
#include "filter/eseries.h"
#include "platform/appfont.h"
#include "platform/privatefiles.h"
#include "platform/savedialog.h"
#include "scheme/exports.h"
#include "scheme/frmpar.h"
#include "schemefixture.h"

#include "fullfilesystem.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Opens the values window on a Butterworth design with an inductor first and order n, through the
// shared fixture; open(3) gives the design whose offered file name the HTML tests expect to be
// "N_Bat_3_15kHz_50om".
frmPar *open(int n, bool lowPass = true)
{
    return schemetest::OpenValuesWindow({lowPass, true, n, false});
}

// An unreadable or missing file reads as an empty array, so a comparison with any non-empty
// content fails rather than passing on a file that is not there.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly truncates an existing file, so this replaces what was at the path; the
// file is closed when f leaves scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers modal windows step by step while the code under test waits in their loops.
class Answerer : public QObject
{
  public:
    using Step = std::function<bool(QWidget *modal)>; // true when the step is done
    // Every 10 ms the timer looks at the active modal widget and offers it to the first step only;
    // a step that returns false is tried again on the next tick, so it can wait until the modal it
    // expects appears. The timer keeps firing inside a modal's own event loop, which is how the
    // steps run while the call under test is blocked.
    explicit Answerer(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Only a modal that is already visible is answered, so a dialog still being built is
            // left alone until the next tick.
            QWidget *modal = QApplication::activeModalWidget();
            if (!m_steps.isEmpty() && modal && modal->isVisible() && m_steps.first()(modal))
                m_steps.removeFirst();
        });
        m_timer.start(10);
    }
    // Tests check this after the blocking call returns, to prove every expected dialog appeared
    // and was answered in order.
    bool finished() const { return m_steps.isEmpty(); }

  private:
    QList<Step> m_steps;
    QTimer m_timer;
};

// Null for any modal that is not a QFileDialog or has no child edit of that name, so a step built
// on it waits instead of acting on a message box.
QLineEdit *fileNameEdit(QWidget *modal)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    return dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
}

// An empty list when the dialog has no combo box of that name.
QStringList shownFilters(QFileDialog *dialog)
{
    QStringList shown;
    if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
    return shown;
}

// Types a name into the file dialog and presses Save, later, from the event loop.
Answerer::Step typeAndSave(const QString &name)
{
    // The accept is queued, so the step returns true and is removed before accept runs. Accepting
    // can open a nested modal, such as the question about replacing a file, and by then the next
    // step must be first in the list; a direct call would leave this step first while that modal
    // waits.
    return [name](QWidget *modal) {
        QLineEdit *edit = fileNameEdit(modal);
        if (!edit)
            return false;
        edit->setText(name);
        QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
        return true;
    };
}

// Presses Cancel in the file dialog.
Answerer::Step cancelFileDialog()
{
    // Ignores every modal but a file dialog; the reject is queued for the same reason as the
    // accept in typeAndSave.
    return [](QWidget *modal) {
        if (!qobject_cast<QFileDialog *>(modal))
            return false;
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        return true;
    };
}

// When text is given, the box's message is stored before the button is clicked, so the test can
// check what was asked after the call returns.
Answerer::Step answerBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    return [button, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        QMetaObject::invokeMethod(box->button(button), "click", Qt::QueuedConnection);
        return true;
    };
}

// Looks at every visible top-level message box, not only the active modal one, so it also finds a
// failure message shown without blocking; the first one found is returned.
QMessageBox *failureBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Makes writes fail as they would for a folder the user may not write: as root, by
// dropping the file-system identity; otherwise by the folder's mode.
class Unwritable
{
  public:
    // Root is not stopped by a folder's mode bits, so under root the file-system user id is moved
    // away from 0; otherwise the owner loses write permission on the folder, and entries can no
    // longer be created or removed in it.
    explicit Unwritable(const QString &dir) : m_dir(dir)
    {
        if (geteuid() == 0)
            setfsuid(65534);
        else
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Restores the folder's write permission or the root file-system id; tests hold the guard in
    // an inner block, so the checks and the later export after it run with the folder writable
    // again.
    ~Unwritable()
    {
        if (geteuid() == 0)
            setfsuid(0);
        else
            QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

  private:
    QString m_dir;
};

} // namespace

// m_runtime stands in for the runtime folder, m_out receives the exports, m_answer is what the
// replaced save dialog returns (empty after init, which the exports treat as a cancel) and
// m_requests records each request the window made.
class TestExports : public QObject
{
    Q_OBJECT
    QTemporaryDir m_runtime;
    QTemporaryDir m_out;
    QString m_answer;
    QList<platform::SaveDialogRequest> m_requests;

    // The program's own folder: "temp.tmp" at the top of the runtime folder is anyone's.
    QString tempFile() const { return m_runtime.filePath(QStringLiteral("lcfilter/temp.tmp")); }
    // A file of the same name one level up, outside the program's own folder; the picture export
    // must leave it untouched.
    QString sharedTempFile() const { return m_runtime.filePath(QStringLiteral("temp.tmp")); }

  private slots:
    // XDG_RUNTIME_DIR is set before anything looks it up, so the program's temporary folder
    // resolves inside m_runtime; the Russian locale gives the comma decimals the expected texts
    // use, such as "530,5".
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid() && m_out.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QVERIFY(QDir(m_runtime.path()).mkpath(QStringLiteral("lcfilter")));
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Russian));
        ApplyApplicationFont(*qApp);
        DialogRef::get()->Show();
        QTRY_COMPARE(QGuiApplication::focusWindow(), DialogRef::get()->windowHandle());
    }
    // QCOMPARE returns from the function it sits in, and the stub must return a QString, so the
    // check runs inside its own lambda; on failure the stub still returns m_answer.
    void init()
    {
        m_requests.clear();
        m_answer.clear();
        platform::SetSaveDialog([this](QWidget *owner, const platform::SaveDialogRequest &request) {
            [&] { QCOMPARE(owner, static_cast<QWidget *>(ParRef::get())); }();
            m_requests << request;
            return m_answer;
        });
    }
    // Restores the real save dialog and closes a leftover failure message so neither reaches the
    // next test; unloading the window completes later, hence the wait.
    void cleanup()
    {
        TestModel().setSeries(filter::Series::Calculated);
        platform::SetSaveDialog({});
        if (QMessageBox *box = failureBox())
            box->close();
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());
    }

    // With the stub removed, AskSavePath shows Qt's own dialog: the first step only reads its
    // title, filters and offered name, the second types a name without a suffix, and the returned
    // path gains ".html".
    void realSaveDialog()
    {
        platform::SetSaveDialog({});
        QTemporaryDir dir;
        QString title, offered;
        QStringList filters;
        Answerer answer({[&](QWidget *modal) {
                             auto *dialog = qobject_cast<QFileDialog *>(modal);
                             if (!dialog)
                                 return false;
                             title = dialog->windowTitle();
                             filters = shownFilters(dialog);
                             offered = fileNameEdit(modal)->text();
                             return true;
                         },
                         typeAndSave(dir.filePath(QStringLiteral("N_Bat_3_15kHz_50om")))});
        // Blocks in the dialog's event loop; the Answerer's timer drives it from there.
        const QString path =
            platform::AskSavePath(nullptr, QStringLiteral("N_Bat_3_15kHz_50om"), QStringLiteral("html"));
        QVERIFY(answer.finished());
        QCOMPARE(title, QStringLiteral("Сохранение Файла"));
        QCOMPARE(filters, QStringList{QStringLiteral("Странички HTML  (*.html)")});
        QCOMPARE(offered, QStringLiteral("N_Bat_3_15kHz_50om"));
        QCOMPARE(path, dir.filePath(QStringLiteral("N_Bat_3_15kHz_50om.html")));
        QVERIFY(!QFile::exists(path)); // the dialog only chooses
    }

    void realSaveDialogPicture()
    {
        platform::SetSaveDialog({});
        QTemporaryDir dir;
        QStringList filters;
        Answerer answer({[&](QWidget *modal) {
                             auto *dialog = qobject_cast<QFileDialog *>(modal);
                             if (dialog)
                                 filters = shownFilters(dialog);
                             return dialog != nullptr;
                         },
                         typeAndSave(dir.filePath(QStringLiteral("pic")))});
        // The bmp suffix selects the picture filter, and "pic" comes back as "pic.bmp".
        const QString path = platform::AskSavePath(nullptr, QStringLiteral("x"), QStringLiteral("bmp"));
        QCOMPARE(filters, QStringList{QStringLiteral("Файлы Рисунков  (*.bmp)")});
        QCOMPARE(path, dir.filePath(QStringLiteral("pic.bmp")));
    }

    void realSaveDialogCancel()
    {
        platform::SetSaveDialog({});
        Answerer answer({cancelFileDialog()});
        // A cancelled dialog returns an empty string.
        QCOMPARE(platform::AskSavePath(nullptr, QStringLiteral("x"), QStringLiteral("html")), QString());
        QVERIFY(answer.finished());
    }

    void realSaveDialogConfirmsReplacing()
    {
        platform::SetSaveDialog({});
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("old.html"));
        writeFile(existing, "old");
        QString question;
        // Refusing to replace leaves the file dialog open, so the same name is typed a second time
        // and the replacement is then confirmed; the old file's bytes stay as they were, since the
        // dialog only chooses a path.
        Answerer answer({typeAndSave(existing), answerBox(QMessageBox::No, &question), typeAndSave(existing),
                         answerBox(QMessageBox::Yes)});
        QCOMPARE(platform::AskSavePath(nullptr, QStringLiteral("x"), QStringLiteral("html")), existing);
        QVERIFY(answer.finished());
        QVERIFY(question.contains(QStringLiteral("old.html")));
        QCOMPARE(contents(existing), QByteArray("old"));
    }

    void realSaveDialogNeedsAnExistingFolder()
    {
        platform::SetSaveDialog({});
        QTemporaryDir dir;
        QString warning;
        // A path in a folder that does not exist brings a warning naming it; after OK the file
        // dialog is still open, and cancelling it returns an empty string.
        Answerer answer({typeAndSave(dir.filePath(QStringLiteral("missing/a"))),
                         answerBox(QMessageBox::Ok, &warning), cancelFileDialog()});
        QCOMPARE(platform::AskSavePath(nullptr, QStringLiteral("x"), QStringLiteral("html")), QString());
        QVERIFY(answer.finished());
        QVERIFY(warning.contains(QStringLiteral("missing")));
    }

    void htmlExport()
    {
        frmPar *par = open(3);
        m_answer = m_out.filePath(QStringLiteral("table.html"));
        par->mnuHTML_Click();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, QStringLiteral("Сохранение Файла"));
        QCOMPARE(m_requests[0].filter, QStringLiteral("Странички HTML  (*.html)"));
        QCOMPARE(m_requests[0].defaultName, QStringLiteral("N_Bat_3_15kHz_50om"));
        QCOMPARE(m_requests[0].defaultSuffix, QStringLiteral("html"));
        const QByteArray bytes = contents(m_answer);
        QVERIFY(bytes.startsWith("<HTML>\r\n"));
        // The table is written in windows-1251, so the Cyrillic text is checked only after
        // decoding with that codec.
        const QString text = QStringDecoder("windows-1251")(bytes);
        QVERIFY(text.contains(QStringLiteral("\r\nФНЧ Батерворта.<br>Fгр=15 кГц.<br>\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n<td>530,5 µH</td>\r\n")));
        QVERIFY(!failureBox());
        // A successful export leaves the values window open.
        QVERIFY(ParRef::loaded());
    }

    // With a series chosen both exports follow the window: the table gets the standard
    // column, the picture shows the standard values the window shows.
    void exportsOfAStandardSeries()
    {
        // The picture of the calculated values is kept, to show later that choosing a series
        // changes the picture too.
        frmPar *par = open(3);
        m_answer = m_out.filePath(QStringLiteral("calculated.bmp"));
        par->mnuS_P_Click();
        const QByteArray calculatedPicture = contents(m_answer);
        TestModel().setSeries(filter::Series::E24);
        m_answer = m_out.filePath(QStringLiteral("e24.html"));
        par->mnuHTML_Click();
        QCOMPARE(m_requests.last().defaultName, QStringLiteral("N_Bat_3_15kHz_50om"));
        const QByteArray html = contents(m_answer);
        QCOMPARE(html, formats::HtmlTable(*TestModel().design(), filter::Series::E24));
        // Raw bytes: the calculated 530,5 µH is followed by the E24 value 510 µH, with µ as the
        // single windows-1251 byte B5.
        QVERIFY(html.contains("<td>530,5 \xB5H</td>\r\n<td>510 \xB5H</td>\r\n"));
        m_answer = m_out.filePath(QStringLiteral("e24.bmp"));
        par->mnuS_P_Click();
        QImage picture;
        QVERIFY(picture.loadFromData(contents(m_answer), "BMP"));
        QVERIFY(contents(m_answer) != calculatedPicture);
        const QImage window = par->canvas().image();
        QCOMPARE(picture.size(), window.size());
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x)
                QCOMPARE(picture.pixel(x, y) == qRgb(0, 0, 0), window.pixel(x, y) == qRgb(0, 0, 0));
    }

    // m_answer is empty after init, so the stub cancels both requests; no file appears in m_out,
    // and the leftover in the program's temporary folder is removed even so.
    void cancelWritesNothing()
    {
        frmPar *par = open(3);
        const QStringList before = QDir(m_out.path()).entryList(QDir::Files);
        writeFile(tempFile(), "left over");
        par->mnuHTML_Click();
        par->mnuS_P_Click();
        QCOMPARE(m_requests.size(), 2);
        QCOMPARE(m_requests[1].filter, QStringLiteral("Файлы Рисунков  (*.bmp)"));
        QCOMPARE(QDir(m_out.path()).entryList(QDir::Files), before);
        QVERIFY(!QFile::exists(tempFile())); // the leftover goes too
    }

    void pictureExportReadsBackEqual()
    {
        frmPar *par = open(3);
        writeFile(tempFile(), "left over");
        writeFile(sharedTempFile(), "another program's");
        m_answer = m_out.filePath(QStringLiteral("ladder.bmp"));
        par->mnuS_P_Click();
        QVERIFY(!failureBox());
        QVERIFY(!QFile::exists(tempFile()));
        QCOMPARE(contents(sharedTempFile()), QByteArray("another program's"));
        QFile::remove(sharedTempFile());
        const QImage window = par->canvas().image();
        const QByteArray bytes = contents(m_answer);
        // 62 bytes are the 14-byte file header, the 40-byte information header and a two-colour
        // palette, followed by one padded row of MonoRowBytes per pixel line.
        QCOMPARE(bytes.size(), 62 + formats::MonoRowBytes(window.width()) * window.height());
        QImage picture;
        QVERIFY(picture.loadFromData(bytes, "BMP"));
        QCOMPARE(picture.depth(), 1);
        QCOMPARE(picture.size(), window.size());
        int black = 0;
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) {
                const QRgb c = window.pixel(x, y);
                // Any pixel with blue or green in it becomes white, and only pixels without them
                // become black: (255, 0, 0) maps to black, (0, 0, 255) to white.
                const QRgb expected = (qBlue(c) || qGreen(c)) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                QCOMPARE(picture.pixel(x, y), expected);
                black += expected == qRgb(0, 0, 0);
            }
        // Requires a real drawing, so a blank white picture cannot pass the pixel comparison.
        QVERIFY(black > 300);
    }

    void pictureTargetFailureStillRemovesTheTemporaryFile()
    {
        QImage image(10, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The target lies in a folder that does not exist; the export must return a non-empty
        // message, remove its temporary file and not create the folder.
        const auto failure =
            scheme::ExportPicture(image, m_runtime.path(), m_out.filePath(QStringLiteral("no/x.bmp")));
        QVERIFY(failure);
        QVERIFY(!failure->isEmpty());
        QVERIFY(!QFile::exists(tempFile()));
        QVERIFY(!QFile::exists(m_out.filePath(QStringLiteral("no"))));
    }

    // Qt repairs the runtime folder's mode itself; the program's own folder is ours to check.
    void programTempDirIsPrivate()
    {
        const QString own = m_runtime.filePath(QStringLiteral("lcfilter"));
        QString error;
        // Every permission flag Qt defines, so the folder starts open to everyone; ProgramTempDir
        // must bring it back to 0700.
        QVERIFY(QFile::setPermissions(own, QFileDevice::Permissions(0x7777)));
        const auto dir = platform::ProgramTempDir(&error);
        QVERIFY2(dir, qPrintable(error));
        QCOMPARE(*dir, own);
        struct stat st = {};
        // Masking with 07777 compares only the permission and special bits of the mode, not the
        // file type.
        QCOMPARE(::lstat(QFile::encodeName(own).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));

        // made afresh with mode 0700 when missing
        QVERIFY(QDir(own).removeRecursively());
        // When the folder is missing it is made again, with 0700 as well.
        QVERIFY(platform::ProgramTempDir(&error));
        QCOMPARE(::lstat(QFile::encodeName(own).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }

    // A link planted in its place is neither followed nor repaired; the export says why.
    void programTempDirLinkIsRefused()
    {
        const QString own = m_runtime.filePath(QStringLiteral("lcfilter"));
        QTemporaryDir elsewhere;
        QVERIFY(QDir(own).removeRecursively());
        // The program's folder is replaced by a link to another folder; ProgramTempDir must refuse
        // it and name the path in its error.
        QVERIFY(QFile::link(elsewhere.path(), own));
        QString error;
        QVERIFY(!platform::ProgramTempDir(&error));
        QVERIFY(error.contains(own));

        frmPar *par = open(3);
        m_answer = m_out.filePath(QStringLiteral("linked.bmp"));
        par->mnuS_P_Click();
        QTRY_VERIFY(failureBox());
        QVERIFY(failureBox()->text().contains(own));
        QVERIFY(!QFile::exists(m_answer));
        // Nothing may be written through the link into the folder it points to.
        QVERIFY(QDir(elsewhere.path())
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        // Removes the link itself, not its target, and makes the folder again for the tests that
        // follow.
        QVERIFY(QFile::remove(own));
        QVERIFY(QDir(m_runtime.path()).mkpath(QStringLiteral("lcfilter")));
    }

    // A full disk: the old file stays whole and the message says why, in Russian.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("html") << false;
        QTest::newRow("picture") << true;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, picture);
        // A design of order 9 is opened for both the HTML and the picture case.
        frmPar *par = open(9);
        QTemporaryDir dir;
        testsupport::FullFileSystem fs(dir.filePath(QStringLiteral("full")));
        m_answer = QDir(dir.filePath(QStringLiteral("full")))
                       .filePath(picture ? QStringLiteral("old.bmp") : QStringLiteral("old.html"));
        if (fs.mounted())
            writeFile(m_answer, "the old file");
        REQUIRE_FULL_FILE_SYSTEM(fs, 0);
        if (picture)
            par->mnuS_P_Click();
        else
            par->mnuHTML_Click();
        QTRY_VERIFY(failureBox());
        QVERIFY(failureBox()->text().contains(m_answer));
        QVERIFY(failureBox()->text().contains(QStringLiteral("Недостаточно места на диске.")));
        QCOMPARE(contents(m_answer), QByteArray("the old file"));
        // Only the filler and the old file remain, so neither a partial file nor a temporary file
        // is left beside them.
        QCOMPARE(QDir(fs.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral(".filler"), QFileInfo(m_answer).fileName()}));
        QVERIFY(!QFile::exists(tempFile()));
    }

    void failuresAreShownAndKeepTheOldFile_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("html") << false;
        QTest::newRow("picture") << true;
    }
    void failuresAreShownAndKeepTheOldFile()
    {
        QFETCH(bool, picture);
        frmPar *par = open(3);
        QTemporaryDir dir;
        m_answer = dir.filePath(picture ? QStringLiteral("old.bmp") : QStringLiteral("old.html"));
        writeFile(m_answer, "the old file");
        {
            // The export runs while the folder cannot be written; the guard ends with the block,
            // before the checks.
            const Unwritable guard(dir.path());
            if (picture)
                par->mnuS_P_Click();
            else
                par->mnuHTML_Click();
        }
        // The message may appear after the export call returns, hence the waiting check.
        QTRY_VERIFY(failureBox());
        QVERIFY(failureBox()->text().contains(m_answer));
        QCOMPARE(contents(m_answer), QByteArray("the old file"));
        // The old file is the folder's only entry: nothing temporary or half-written stays next to
        // it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(m_answer).fileName()});
        QVERIFY(!QFile::exists(tempFile()));
        QVERIFY(ParRef::loaded()); // its own message box does not close it
        // With the message closed and the folder writable again, a new HTML export must succeed in
        // the same window.
        failureBox()->close();
        // and it still works afterwards
        m_answer = dir.filePath(QStringLiteral("new.html"));
        par->mnuHTML_Click();
        QVERIFY(contents(m_answer).startsWith("<HTML>"));
    }
};

// A full QApplication is needed, as the tests show widgets, file dialogs and message boxes.
QTEST_MAIN(TestExports)
#include "tst_exports.moc"
