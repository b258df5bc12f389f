/*
 * Holds the register logic shared by both register windows, over the register table and its
 * file-number counter table. A step hooked into every post of the register keeps the compound name
 * equal to surname, blank, first name. A new file takes its number from the counter, which is
 * closed, reopened, incremented and posted each time. seekChoice sets the four-field order before
 * seeking, while locateTypedNumber searches without touching the order. Failures arrive as
 * exceptions from the table calls or from number conversion. The insert and counter steps cancel
 * their edits before they rethrow.
 */
#include "register.h"

#include <QLocale>
#include <cmath>

#include "platform/widgets/dialogs.h"
#include "platform/store/errors.h"
#include "platform/widgets/hourglass.h"
#include "platform/store/table.h"
#include "platform/store/strtoint.h"
#include "shared/fields.h"

namespace kavio {

namespace {
// These are references to the shared field-name constants, not copies.
const QString &kNo = kavio::fields::kFileNumber;
const QString &kNom = kavio::fields::kSurname;
const QString &kPrenom = kavio::fields::kFirstName;
const QString &kNomPrenom = kavio::fields::kCompoundName;
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");
} // namespace

QStringList insuranceTypes()
{
    return {QStringLiteral("R G"), QStringLiteral("ALD"), QStringLiteral("CMU"), QStringLiteral("Tutelle"),
            QStringLiteral("A C")};
}

QString insuranceHint()
{
    return QStringLiteral("Régime Général - Affection longue durée - Couverture Médicale Universelle - Tutelle - "
                          "Anciens Combattants");
}

QString variantConversionError()
{
    return QStringLiteral("Impossible de convertir le variant de type (String) en type (Double)");
}

std::optional<QString> ageText(const QString &yearText, const QDate &today)
{
    if (yearText.isEmpty())
        return std::nullopt;
    // Example: in year Y, the text for Y − 30 gives "30". strToInt throws for text that is not a
    // whole number.
    const int year = platform::strToInt(yearText);
    if (year > today.year())
        return QString();
    return QString::number(today.year() - year);
}

PatientRegister::PatientRegister(store::Table *donnees, store::Table *numero, QObject *parent)
    : QObject(parent), m_donnees(donnees), m_numero(numero)
{
    // Whatever posts the row (a command, a move, the close of the window), its compound name
    // follows its surname and first name.
    m_donnees->addUpdateRecordStep(this, [this] {
        // The field is written only when it differs, so a post of an unchanged row adds no extra
        // field change.
        if (m_donnees->isEditing() && m_donnees->asString(kNomPrenom) != compoundName())
            m_donnees->setValue(kNomPrenom, compoundName());
    });
}

QString PatientRegister::compoundName() const
{
    return m_donnees->asString(kNom) + u' ' + m_donnees->asString(kPrenom);
}

bool PatientRegister::registerIsEmpty() const
{
    return !m_donnees->isActive() || m_donnees->isEmpty();
}

void PatientRegister::rebuildCompoundName()
{
    if (registerIsEmpty())
        return; // no row to rebuild: no blank row is made
    // Leaving the field without a change does not put the row into edit mode.
    if (m_donnees->asString(kNomPrenom) == compoundName())
        return;
    m_donnees->edit();
    m_donnees->setValue(kNomPrenom, compoundName());
}

double PatientRegister::takeNextFileNumber()
{
    m_numero->close();
    m_numero->open();
    try {
        m_numero->edit(); // an empty counter inserts its row; its empty value reads as 0
        // Example: a counter holding 41 is posted as 42, and 42 is returned.
        m_numero->setAsFloat(kNo, m_numero->asFloat(kNo) + 1);
        m_numero->post();
    } catch (...) {
        m_numero->cancel(); // no lock stays on the counter
        throw;
    }
    return m_numero->asFloat(kNo);
}

void PatientRegister::insertNewFile()
{
    m_donnees->insert();
    try {
        // The row is inserted before the number is taken. A failing counter cancels that insert,
        // so no numberless row is left pending.
        m_donnees->setAsFloat(kNo, takeNextFileNumber());
    } catch (...) {
        // No row without a number stays behind: it could never be posted.
        m_donnees->cancel();
        throw;
    }
}

void PatientRegister::movePrior()
{
    // false steps back and true steps forward.
    m_donnees->refreshAndStep(false);
}

void PatientRegister::moveNext()
{
    m_donnees->refreshAndStep(true);
}

void PatientRegister::seekChoice(const SearchChoice &choice)
{
    // The hourglass shows until the function returns.
    platform::Hourglass hourglass;
    m_donnees->refresh();
    m_donnees->setIndexFieldNames(kOrder);
    // The four values match the four index fields in order. The file number keeps two patients
    // with the same names apart.
    m_donnees->findKey({choice.nomPrenom, choice.nom, choice.prenom, choice.numero});
}

bool PatientRegister::locateTypedNumber(QWidget *dialogParent)
{
    QString typed;
    if (!platform::Dialogs::current().inputQuery(QStringLiteral("Recherche par numéro de dossier"),
                                                  QStringLiteral("Taper un numéro"), &typed, dialogParent)
        || typed.isEmpty())
        return false;
    platform::Hourglass hourglass;
    double number = 0;
    // Example: "12" locates file 12. "12a" throws the conversion error after the hourglass has
    // appeared.
    if (!platform::tryTextToFloat(typed, &number))
        throw platform::ConversionError(variantConversionError());
    m_donnees->locate(kNo, number);
    return true;
}

void PatientRegister::editAndPost()
{
    m_donnees->edit();
    // The post runs the update step hooked in the constructor, so this also rebuilds the compound
    // name.
    m_donnees->post();
}

void PatientRegister::deleteCurrent()
{
    m_donnees->edit();
    m_donnees->deleteRecord();
}

} // namespace kavio
