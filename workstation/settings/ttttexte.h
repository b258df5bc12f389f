#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

// "Répertoires": the folders and programs of the practice, one edit each, with a chooser beside
// the folders and the programs. Created hidden at start-up and reused; it has no Cancel: whatever
// way it closes, the main window takes back what the edits hold.
class Tttttexte : public QDialog {
    Q_OBJECT
public:
    explicit Tttttexte(QWidget *parent = nullptr);

    QLineEdit *extension = nullptr; // "Extension Texte"
    QLineEdit *courriers = nullptr; // "Répertoire Doc"
    QLineEdit *examens = nullptr;   // "Répertoire Examens"
    QLineEdit *angiocv = nullptr;   // "Répertoire Angios-CV"
    QLineEdit *dessins = nullptr;   // "Répertoire Dessin"
    QLineEdit *agenda = nullptr;    // "Répertoire Agenda"
    QToolButton *SpeedButton2 = nullptr; // letters folder
    QToolButton *SpeedButton4 = nullptr; // examinations folder
    QToolButton *SpeedButton5 = nullptr; // angiography folder
    QToolButton *SpeedButton3 = nullptr; // drawing program
    QToolButton *SpeedButton6 = nullptr; // agenda program
    QPushButton *ColorButton1 = nullptr; // closes the dialog

    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton3Click();
    void SpeedButton6Click();
    void ColorButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pickFolder(QLineEdit *edit, const QString &title);
    void pickProgram(QLineEdit *edit);
    QString m_lastProgram; // the program chooser opens on the file it last gave
};
