#pragma once
#include <QString>
#include <functional>

class QWidget;
class Tttttexte;
class Tordonnance;
class TMarges;
class Tparamessage;

namespace workstation {
struct PracticeSettings;
class SecretStore;
} // namespace workstation

namespace kavio {

// The commands of the menu "&Paramètres": each fills its dialog from the practice settings, shows
// it modally, takes back what it holds however it was closed, writes its values into the settings
// key and pushes the settings to the windows, so that a change takes effect at once. A value that
// cannot be written shows the error box and nothing is pushed.
class SettingsCommands {
public:
    // `push` hands the settings to the windows and sets the main window's caption.
    SettingsCommands(workstation::PracticeSettings &settings, workstation::SecretStore &secrets, QString keyName,
                     std::function<void()> push, QWidget *dialogParent = nullptr);

    void folders(Tttttexte &dialog);       // "&Répertoires"
    void practiceName();                   // "Cabinet &Médical": stored as soon as it is confirmed
    void letterhead(Tordonnance &dialog);  // "&Entête Ordonnance"
    void margins(TMarges &dialog);         // "Marges &Imprimante"
    // "&Messagerie": only the values the user changed are written; a typed password goes to the
    // secret store alone.
    void messaging(Tparamessage &dialog);

private:
    bool write(const QStringList &names);

    workstation::PracticeSettings &m_settings;
    workstation::SecretStore &m_secrets;
    QString m_keyName;
    std::function<void()> m_push;
    QWidget *m_parent;
};

} // namespace kavio
