// The eight inputs of the main dialog in the settings store: restored while the dialog
// loads, saved at the end of its close sequence.
#include "frmdialog.h"

#include "filter/numbers.h"
#include "model/designmodel.h"
#include "platform/settingsstore.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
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
void ShowNotRead(QWidget *dialog, const QString &file, const QString &reason)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Чтение параметров"),
                                QStringLiteral("Параметры не прочитаны из файла:\n%1\n\n%2\n\nИспользуются "
                                               "значения по умолчанию; при выходе этот файл не будет "
                                               "перезаписан.")
                                    .arg(QDir::toNativeSeparators(file), reason),
                                QMessageBox::Ok, dialog);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QMetaObject::invokeMethod(box, &QWidget::show, Qt::QueuedConnection);
}

} // namespace

void frmDialog::RestoreInputs()
{
    const SettingsStore store;
    if (!store.ReadProblem().isEmpty()) {
        qWarning("lcfilter: the inputs were not read from %s: %s", qPrintable(store.FileName()),
                 qPrintable(store.ReadProblem()));
        ShowNotRead(this, store.FileName(), store.ReadProblem());
    }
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
}

void frmDialog::SaveInputs()
{
    SettingsStore store;
    store.Write(Section, QStringLiteral("Puls"), txtPuls->text());
    store.Write(Section, QStringLiteral("N"), txtN->text());
    store.Write(Section, QStringLiteral("Fgran"), txtFgran->text());
    store.Write(Section, QStringLiteral("Rvh"), txtR->text());
    store.Write(Section, QStringLiteral("Findex"), QString::number(comboxK->currentIndex()));
    store.Write(Section, QStringLiteral("F_N"), BooleanText(optNiz->isChecked()));
    store.Write(Section, QStringLiteral("Firs_Element"), BooleanText(optInd->isChecked()));
    store.Write(Section, QStringLiteral("Har"), BooleanText(optBat->isChecked()));
    // A user who never chose a series finds the file as it always was.
    const filter::Series series = m_model.series();
    const auto stored = filter::SeriesFromName(store.Read(Section, SeriesKey, QString()));
    if (series != filter::Series::Calculated || stored.value_or(series) != series)
        store.Write(Section, SeriesKey, filter::SeriesName(series));
    QString reason;
    if (!store.Flush(&reason)) {
        qWarning("lcfilter: the inputs were not saved to %s: %s", qPrintable(store.FileName()),
                 qPrintable(reason));
        ShowNotSaved(store.FileName(), reason);
    }
}
