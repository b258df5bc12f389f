#pragma once
#include <QDialog>

class QMenuBar;
class QPlainTextEdit;
class QToolButton;
class PanelStatusBar;
namespace store {
class Table;
}

// The archive viewer: one patient's archive, read-only, on whichever archive table its opener
// names. Always shown modally.
class Tacuitearch : public QDialog {
    Q_OBJECT
public:
    explicit Tacuitearch(QWidget *parent = nullptr);

    // What the opener sets before it shows the viewer: the table and its memo field (catalogue
    // names; an unknown name is the engine's error), the caption, the file number and the name;
    // then the viewer is shown modally and this returns when it is closed.
    void showArchive(const QString &tableName, const QString &memoField, const QString &caption,
                     const QString &fileNumber, const QString &name);

    // The patient it shows.
    QString dossier;
    QString nomPrenom;

    store::Table *Table1 = nullptr;
    QPlainTextEdit *acuarch = nullptr;
    QToolButton *IEButton1 = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;
    QMenuBar *menu = nullptr;

    // Reads the patient's archive into the memo: nothing is sought without a file number, and
    // nothing is created for a patient without a row.
    void FormActivate();
    // "&Copier": the whole archive to the clipboard.
    void Copier1Click();
    void ColorButton1Click() { close(); }

    QString memoField() const { return m_field; }
    QString storedText() const { return m_text; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_field = QStringLiteral("Archive");
    QString m_text;
};
