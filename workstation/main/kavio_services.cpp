// The main window's service and settings commands: each hands its work to the window services or
// to the settings commands.
#include <QAction>

#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/settings/marges.h"
#include "workstation/settings/ordonnance.h"
#include "workstation/settings/paramessage.h"
#include "workstation/main/practice_startup.h"
#include "workstation/main/services.h"
#include "workstation/settings/settings_commands.h"
#include "shared/tedbedit.h"
#include "workstation/settings/ttttexte.h"

// ---------------------------------------------------------------- window services

void TKavio::clic()
{
    // The click sound is played by the window services; the toolbar handlers call this first,
    // while the menu-only handlers below (agenda menu, new windows, calculator) start their
    // service without a sound.
    m_services->clic();
}

// Each browse command opens the folder of the current register row, passing that row's file number
// from the register's current context.
void TKavio::Image4Click()
{
    clic();
    m_services->browse(kavio::BrowseCommand::VisualField, m_register->currentContext().fileNumber);
}

void TKavio::Image12Click()
{
    clic();
    m_services->browse(kavio::BrowseCommand::Exams, m_register->currentContext().fileNumber);
}

void TKavio::Image10Click()
{
    clic();
    m_services->browse(kavio::BrowseCommand::LettersSent, m_register->currentContext().fileNumber);
}

void TKavio::Image11Click()
{
    clic();
    m_services->browse(kavio::BrowseCommand::LettersReceived, m_register->currentContext().fileNumber);
}

// The agenda's menu item; Image6Click is the same start for the toolbar and adds the click.
void TKavio::BitBtn5Click()
{
    m_services->startAgenda();
}

void TKavio::Image6Click()
{
    clic();
    m_services->startAgenda();
}

void TKavio::NouvelleFentre1Click()
{
    m_services->startSecondCopy();
}

void TKavio::Nouvellefentreenlecture1Click()
{
    m_services->startReadWindow();
}

void TKavio::SpeedButton18Click()
{
    clic();
    m_services->startReadWindow();
}

void TKavio::CalculLentilles1Click()
{
    clic();
    m_services->startLensEquivalence();
}

void TKavio::Calculatrice1Click()
{
    m_services->startCalculator();
}

void TKavio::imprimerClick()
{
    // The report takes the current file number and the surname and first name as typed in the
    // identity panel, and the hidden rich-text editor `imprime` is handed over for the report's
    // text.
    m_services->printRecord(m_register->currentContext().fileNumber, EditNom->text(), EditPrnom->text(), imprime);
}

void TKavio::Activerleclicsonore1Click()
{
    // The menu item itself is passed so the services can act on it when the sound is switched.
    m_services->switchSound(Activerleclicsonore1);
}

// ---------------------------------------------------------------- settings dialogs

namespace {
// Built anew on each settings command. The callback captures the window by reference and runs
// kavio::pushSettings on it, so the returned object must not outlive the window.
kavio::SettingsCommands settingsCommands(TKavio &main)
{
    return kavio::SettingsCommands(kavio::practice().settings, kavio::secretStore(), TKavio::settingsKeyName(),
                                   [&main] { kavio::pushSettings(main); }, &main);
}
} // namespace

void TKavio::TraitementdeTexte1Click()
{
    // When the forms hold no such dialog, the command does nothing; the other dialog commands
    // below do the same.
    if (Tttttexte *dialog = kavio::forms().ttttexte)
        settingsCommands(*this).folders(*dialog);
}

void TKavio::Utilisateur1Click()
{
    // The practice name is the only settings command here that needs no dialog from the forms.
    settingsCommands(*this).practiceName();
}

void TKavio::EntteOrdonnance1Click()
{
    if (Tordonnance *dialog = kavio::forms().ordonnance)
        settingsCommands(*this).letterhead(*dialog);
}

void TKavio::MargesImprimante1Click()
{
    if (TMarges *dialog = kavio::forms().Marges)
        settingsCommands(*this).margins(*dialog);
}

void TKavio::Messagerie1Click()
{
    if (Tparamessage *dialog = kavio::forms().paramessage)
        settingsCommands(*this).messaging(*dialog);
}

