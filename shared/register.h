#pragma once
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
namespace store {
class Table;
}

// The patient register as both register windows (the workstation's and the front desk's) work on
// it: the register table donnees.db and its file-number counter NUMERO.DB, without a window.
namespace kavio {

// The insurance types of the radio group on am.db, in their order, and its hint.
QStringList insuranceTypes();
QString insuranceHint();

// The conversion error of a typed file number that is not a number.
QString variantConversionError();

// The age box for the year's text: the current year minus the year. Nothing for an empty text
// (the box keeps what it showed); an empty text for a year after the current one. Throws
// ConversionError "'%s' n'est pas une valeur entière correcte" for a text that is not a whole
// number.
std::optional<QString> ageText(const QString &yearText, const QDate &today);

// The row the search dialog highlighted, as text.
struct SearchChoice {
    QString nomPrenom;
    QString nom;
    QString prenom;
    QString numero;
};

class PatientRegister : public QObject {
    Q_OBJECT
public:
    // `donnees`: the register, order NomPrénom;Nom;Prénom;N°Dossier. `numero`: the counter,
    // closed until a new file. The compound name is rebuilt before every post of the register.
    PatientRegister(store::Table *donnees, store::Table *numero, QObject *parent = nullptr);

    store::Table *donnees() const { return m_donnees; }
    store::Table *numero() const { return m_numero; }

    // The compound name of the current row: Nom, one blank, Prénom.
    QString compoundName() const;
    // Leaving the first-name field: NomPrénom follows Nom and Prénom (the row goes into edit mode).
    void rebuildCompoundName();
    // True when the register is closed or has no row.
    bool registerIsEmpty() const;

    // The next file number: the counter is reopened, incremented in edit mode and posted.
    double takeNextFileNumber();
    // Inserts a new register row holding the next file number.
    void insertNewFile();
    // Refreshes the register (pending changes posted first) and moves one row back or on.
    void movePrior();
    void moveNext();
    // Refreshes the register, sets its order and seeks the chosen row by its four values; when no
    // row matches, the current row stays.
    void seekChoice(const SearchChoice &choice);
    // "C&hercher par n°": asks for a number and locates its row without changing the order. False
    // when nothing was asked for (Annuler, an empty answer). A text that is not a number throws the
    // conversion error; a number without row leaves the current row.
    bool locateTypedNumber(QWidget *dialogParent);
    // Puts the row into edit mode and posts it.
    void editAndPost();
    // Deletes the current register row (a new row not yet posted is discarded).
    void deleteCurrent();

private:
    store::Table *m_donnees;
    store::Table *m_numero;
};

} // namespace kavio
