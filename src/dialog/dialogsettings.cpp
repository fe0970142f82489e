// The eight inputs of the main dialog in the settings store, and the extension's: restored
// while the dialog loads, saved at the end of its close sequence.
#include "frmdialog.h"
#include "startup.h"

#include "filter/numbers.h"
#include "model/designmodel.h"
#include "platform/settingsstore.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QtGlobal>

namespace
{

const QString Section = QStringLiteral("Parametrs");
const QString DefaultUnitIndex = QStringLiteral("1"); // кГц
// The standard series of the values window, by its name; any other text reads "Расчётные".
const QString SeriesKey = QStringLiteral("Ryad_Nominalov");

bool StoredTrue(const QString &text)
{
    return filter::LeadingNumber(text) != 0;
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// The stored unit as a list index; a value the list cannot show gives the default unit.
int UnitIndex(const QString &text, int count)
{
    const auto whole = filter::WholeNumber(filter::LeadingNumber(text));
    if (whole && *whole >= 0 && *whole < count)
        return *whole;
    return DefaultUnitIndex.toInt();
}

// A stored choice among count (0 = the classic options'); anything else gives 0.
int ChoiceIndex(const QString &text, int count)
{
    const auto whole = filter::WholeNumber(filter::LeadingNumber(text));
    return whole && *whole >= 0 && *whole < count ? *whole : 0;
}

// The extension's keys, none of which the classic program knew, and their defaults. They
// are written only once the extension was used, so a file that never saw it stays as it was.
struct ExtensionKey {
    const char *key;
    const char *defaultText;
};
const ExtensionKey ExtOpenKey{"Rasshirenie", "0"};
const ExtensionKey BandKey{"Polosa", "0"};      // 1 band-pass, 2 band-stop
const ExtensionKey ResponseKey{"Har_Dop", "0"}; // 1 Bessel, 2 elliptic
const ExtensionKey CentreKey{"Fcentr", "15"};
const ExtensionKey WidthKey{"Shirina", "5"};
const ExtensionKey BandUnitKey{"Findex_Polosa", "1"};
const ExtensionKey StopKey{"Zatuhanie", "40"};
const ExtensionKey LoadKey{"Rnagr", ""};
const ExtensionKey QlKey{"Q_L", ""};
const ExtensionKey QcKey{"Q_C", ""};
const ExtensionKey TopologyKey{"Shema", "0"}; // 1 coupled resonators
const ExtensionKey InductanceKey{"L_rez", ""};

// The dialog is going when this shows, so the box has no parent; the program ends once the
// user has closed it.
void ShowNotSaved(const QString &file, const QString &reason)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Сохранение параметров"),
                                QStringLiteral("Параметры не сохранены в файле:\n%1\n\n%2")
                                    .arg(QDir::toNativeSeparators(file), reason));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

// Shown over the dialog once it is on the screen; it does not hold up the start.
void ShowAtStart(QWidget *dialog, const QString &title, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, dialog);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QMetaObject::invokeMethod(box, &QWidget::show, Qt::QueuedConnection);
}

// What the start has to tell about the file: why it was not read, and what the last run,
// ended by a signal, could not save. Empty when all is well.
QString StartNotice(const SettingsStore &store, const QString &lastRunNote)
{
    const QString file = QDir::toNativeSeparators(store.FileName());
    QStringList parts;
    if (!lastRunNote.isEmpty())
        parts << QStringLiteral("При прошлом завершении программы параметры не сохранены в файле:\n%1\n\n%2")
                     .arg(file, lastRunNote);
    if (!store.ReadProblem().isEmpty())
        parts << QStringLiteral("Параметры не прочитаны из файла:\n%1\n\n%2\n\nИспользуются значения по "
                                "умолчанию; при выходе этот файл не будет перезаписан.")
                     .arg(file, store.ReadProblem());
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

void frmDialog::RestoreInputs()
{
    const SettingsStore store;
    if (!store.ReadProblem().isEmpty())
        qWarning("lcfilter: the inputs were not read from %s: %s", qPrintable(store.FileName()),
                 qPrintable(store.ReadProblem()));
    if (const QString notice = StartNotice(store, store.TakeNotSavedNote()); !notice.isEmpty())
        ShowAtStart(this,
                    store.ReadProblem().isEmpty() ? QStringLiteral("Сохранение параметров")
                                                  : QStringLiteral("Чтение параметров"),
                    notice);
    // Any text the file can hold comes back whole; Qt's default would cut it at 32767.
    for (QLineEdit *box : {txtPuls, txtN, txtFgran, txtR})
        box->setMaxLength(int(SettingsStore::MaxFileBytes));
    auto read = [&store](const char *key, const char *defaultText) {
        return store.Read(Section, QString::fromLatin1(key), QString::fromLatin1(defaultText));
    };

    // The order matters: each step sets off the handlers that bring the options into a
    // consistent state.
    SetACHButton->setText(QStringLiteral(">>>>"));
    txtPuls->setText(read("Puls", "1"));
    txtN->setText(read("N", "3"));
    txtFgran->setText(read("Fgran", "15"));
    txtR->setText(read("Rvh", "50"));
    comboxK->setCurrentIndex(UnitIndex(read("Findex", "1"), comboxK->count()));
    SetOptionValue(optNiz, StoredTrue(read("F_N", "-1")));
    SetOptionValue(optInd, StoredTrue(read("Firs_Element", "-1")));
    SetOptionValue(optBat, StoredTrue(read("Har", "-1")));
    SetOptionValue(optVerh, !optNiz->isChecked());
    SetOptionValue(optCap, !optInd->isChecked());
    SetOptionValue(optCheb, !optBat->isChecked());
    ClearROut();
    if (optBat->isChecked())
        optBat_Click();
    const QString series = store.Read(Section, SeriesKey, filter::SeriesName(filter::Series::Calculated));
    m_model.setSeries(filter::SeriesFromName(series).value_or(filter::Series::Calculated));
    RestoreExtension(store);
    // A Bessel or elliptic response leaves the first element free, which the classic
    // Chebyshev coupling above had fixed: it comes back as it was saved.
    if (optInd->isEnabled() && optCap->isEnabled())
        SetOptionValue(StoredTrue(read("Firs_Element", "-1")) ? optInd : optCap, true);
}

void frmDialog::RestoreExtension(const SettingsStore &store)
{
    auto read = [&store](const ExtensionKey &k) {
        return store.Read(Section, QString::fromLatin1(k.key), QString::fromLatin1(k.defaultText));
    };
    // The texts come back as they were typed, as the classic boxes' do.
    const std::pair<QLineEdit *, const ExtensionKey *> boxes[] = {
        {txtFcentr, &CentreKey}, {txtShirina, &WidthKey}, {txtZat, &StopKey},
        {txtRnagr, &LoadKey},    {txtQL, &QlKey},         {txtQC, &QcKey},
        {txtLrez, &InductanceKey}};
    for (const auto &[box, key] : boxes) {
        box->setMaxLength(int(SettingsStore::MaxFileBytes));
        box->setText(read(*key));
    }
    comboxPolosa->setCurrentIndex(UnitIndex(read(BandUnitKey), comboxPolosa->count()));
    comboShema->setCurrentIndex(ChoiceIndex(read(TopologyKey), comboShema->count()));
    if (!StoredTrue(read(ExtOpenKey)))
        return;
    SetExtensionOpen(true);
    QRadioButton *const bands[] = {nullptr, optPolos, optRezh};
    QRadioButton *const responses[] = {nullptr, optBes, optEll};
    if (QRadioButton *band = bands[ChoiceIndex(read(BandKey), 3)])
        SetOptionValue(band, true);
    if (QRadioButton *response = responses[ChoiceIndex(read(ResponseKey), 3)])
        SetOptionValue(response, true);
}

void frmDialog::SaveExtension(SettingsStore &store)
{
    const int band = optPolos->isChecked() ? 1 : optRezh->isChecked() ? 2 : 0;
    const int response = optBes->isChecked() ? 1 : optEll->isChecked() ? 2 : 0;
    const std::pair<const ExtensionKey *, QString> values[] = {
        {&ExtOpenKey, BooleanText(m_extensionOpen)},
        {&BandKey, QString::number(band)},
        {&ResponseKey, QString::number(response)},
        {&CentreKey, txtFcentr->text()},
        {&WidthKey, txtShirina->text()},
        {&BandUnitKey, QString::number(comboxPolosa->currentIndex())},
        {&StopKey, txtZat->text()},
        {&LoadKey, txtRnagr->text()},
        {&QlKey, txtQL->text()},
        {&QcKey, txtQC->text()},
        {&TopologyKey, QString::number(comboShema->currentIndex())},
        {&InductanceKey, txtLrez->text()}};
    bool used = false;
    for (const auto &[key, value] : values) {
        const QString defaultText = QString::fromLatin1(key->defaultText);
        used = used || value != defaultText ||
               store.Read(Section, QString::fromLatin1(key->key), defaultText) != defaultText;
    }
    if (!used)
        return;
    for (const auto &[key, value] : values)
        store.Write(Section, QString::fromLatin1(key->key), value);
}

void frmDialog::SaveInputs()
{
    SettingsStore store;
    store.Write(Section, QStringLiteral("Puls"), txtPuls->text());
    store.Write(Section, QStringLiteral("N"), txtN->text());
    store.Write(Section, QStringLiteral("Fgran"), txtFgran->text());
    store.Write(Section, QStringLiteral("Rvh"), txtR->text());
    store.Write(Section, QStringLiteral("Findex"), QString::number(comboxK->currentIndex()));
    // With a band or a newer response chosen, the classic pair keeps the choice that folding
    // the extension brings back.
    const bool lowPass = optNiz->isChecked() || (!optVerh->isChecked() && m_classicType == optNiz);
    const bool butterworth = optBat->isChecked() || (!optCheb->isChecked() && m_classicResponse == optBat);
    store.Write(Section, QStringLiteral("F_N"), BooleanText(lowPass));
    store.Write(Section, QStringLiteral("Firs_Element"), BooleanText(optInd->isChecked()));
    store.Write(Section, QStringLiteral("Har"), BooleanText(butterworth));
    // A user who never chose a series finds the file as it always was.
    const filter::Series series = m_model.series();
    const auto stored = filter::SeriesFromName(store.Read(Section, SeriesKey, QString()));
    if (series != filter::Series::Calculated || stored.value_or(series) != series)
        store.Write(Section, SeriesKey, filter::SeriesName(series));
    SaveExtension(store);
    QString reason;
    if (store.Flush(&reason))
        return;
    qWarning("lcfilter: the inputs were not saved to %s: %s", qPrintable(store.FileName()),
             qPrintable(reason));
    // Ended by a signal, the program must end now: the next start tells the user instead.
    if (!ClosingOnSignal())
        ShowNotSaved(store.FileName(), reason);
    else if (!store.LeaveNotSavedNote(reason))
        qWarning("lcfilter: nor could the next start be told of it");
}
