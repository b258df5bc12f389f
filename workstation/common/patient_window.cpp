/*
 * Builds the messaging values for the consultation window and the message editor by copying each
 * one out of the practice settings, with the letterhead name as the identifier and the
 * lost-password flag carried over.
 */
#include "workstation/common/patient_window.h"

#include "workstation/common/settings.h"

namespace kavio {

MessagingValues MessagingValues::of(const workstation::PracticeSettings &settings)
{
    MessagingValues v;
    v.identifiant = settings.letterhead.name;
    v.email = settings.email;
    v.idMessagerie = settings.smtpLogin;
    v.serveur = settings.smtpServer;
    v.port = settings.smtpPort;
    v.motDePasse = settings.smtpPassword;
    v.cryptage = settings.encryption;
    v.apicryptMailbox = settings.apicryptMailbox;
    v.smtpInsecure = settings.smtpInsecure;
    v.motDePassePerdu = settings.smtpPasswordLost;
    return v;
}

} // namespace kavio
