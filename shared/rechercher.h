#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;
namespace store {
class Table;
}
namespace platform {
class DbGrid;
}

// The search text the search dialog takes from the clipboard. The patient sheet of an outside
// program is recognised by its first line "Fiche Patient": the search text is then line 1 from
// its 7th character, a blank, and line 2 from its 10th character. Any other text gives its first
// line. Lines end with CR LF; a missing line reads as empty.
struct PatientSheetClipboard {
    static QString searchText(const QString &clipboardText);
};

// The patient search dialog: the user types the beginning of a compound name (surname, blank,
// first name) or picks an initial letter, the grid jumps to the nearest name, and OK or Annuler
// closes it. It has its own cursor on the register: moving in it does not move the main window's.
// Its search text, highlighted row, order and outcome persist from one showing to the next.
class TRechercher : public QDialog {
    Q_OBJECT
public:
    enum class Variant {
        Workstation, // takes its search text from the clipboard when it is shown
        Secretary,   // empties its search text when it is shown; colours from "c:\windows\kavio.ini"
    };
    // The highlighted row, as the opener reads it after the dialog has closed.
    struct Row {
        QString nomPrenom;
        QString nom;
        QString prenom;
        QString numero; // the file number as text
    };

    // Opens the register; when it cannot be opened, the error box shows and the program ends.
    explicit TRechercher(Variant variant = Variant::Workstation, QWidget *parent = nullptr);
    ~TRechercher() override;

    Variant variant() const { return m_variant; }
    // 1 accepted (also before the first showing), 2 cancelled; the close box leaves it as it was.
    int outcome() const { return m_outcome; }
    Row highlighted() const;

    // The colours file of the secretary's variant.
    static QString coloursFile();

    store::Table *Table1 = nullptr;
    QLineEdit *Recherche = nullptr;
    platform::DbGrid *DBGrid1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // "OK", the default button
    QPushButton *BitBtn2 = nullptr; // "Annuler"

    // Handlers.
    void FormCreate();   // the secretary's colours
    void FormActivate(); // each showing
    void RechercheChange();
    void ListBox1Click();
    // Enter: OK; Ctrl+Break: Annuler. True when the key was taken.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void seekNearest(const QString &text);

    Variant m_variant;
    int m_outcome = 1;
};
