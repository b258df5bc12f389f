// The prescription window's four prints.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include "workstation/common/choicecontrols.h"
#include "workstation/common/clinicalframe.h"
#include "workstation/common/forms.h"
#include "workstation/common/imprime.h"
#include "workstation/common/letterhead.h"
#include "workstation/common/patient_documents.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "workstation/common/practice.h"
#include "workstation/prescription/presc.h"
#include "workstation/common/printjob.h"
#include "workstation/common/statusbar.h"

namespace presc = kavio::presc;

namespace {

const QString kPrinting = QStringLiteral("Impression en cours....");

// The status text of a print, emptied however the command ends.
class PrintingStatus {
public:
    // Panel 2 shows the printing text for as long as the object lives. The destructor empties it
    // on every way out, including early returns and failed jobs. Copying is deleted, so the text
    // is cleared only once.
    explicit PrintingStatus(PanelStatusBar *bar) : m_bar(bar) { m_bar->setPanelText(2, kPrinting); }
    ~PrintingStatus() { m_bar->setPanelText(2, QString()); }
    PrintingStatus(const PrintingStatus &) = delete;
    PrintingStatus &operator=(const PrintingStatus &) = delete;

private:
    PanelStatusBar *m_bar;
};

// The scale is read from the practice's layout setting at each command, so a changed setting
// applies from the next print.
platform::PrintScale commandScale()
{
    return kavio::print::printScaleOf(kavio::practice().copies.prescription.layout);
}

QWidget *notice()
{
    return kavio::forms().Imprime;
}

} // namespace

// Each print builds a fresh document from the settings, the name box, the memo lines, the pending
// renewal mention and today's date. Edits made between two prints therefore show on the second.
kavio::print::PrescriptionDocument Tpresc::document() const
{
    const workstation::PrescriptionSettings &s = kavio::practice().copies.prescription;
    kavio::print::PrescriptionDocument doc;
    doc.letterhead = s.letterhead;
    doc.letterheadFlag = s.letterheadFlag;
    doc.agaFlag = s.agaFlag;
    doc.patientName = Edit1->text();
    doc.body = lines();
    doc.renewal = RenewalMention;
    doc.today = platform::today();
    return doc;
}

// Clears both the choice and its mention, so the next prescription prints no renewal. The shown
// code calls it only after a prescription or ALD print that succeeded.
void Tpresc::forgetRenewal()
{
    arenouv->setItemIndex(-1);
    RenewalMention.clear();
}

// The prescription or the ALD form, its duplicate, and what is kept of it once the page printed.
bool Tpresc::printPrescription(bool ald, presc::ArchiveForm form, const platform::PrintScale &scale)
{
    const kavio::print::PrescriptionDocument doc = document();
    // The stored form of the body is what decideArchive compares against ARCH.DB, with the same
    // form on both sides.
    const QString printed = presc::storedForm(doc.body);
    const kavio::PatientContext patient{patientContext.fileNumber, Edit1->text()};
    // The question comes before the page prints; the answer is kept only once it has printed.
    const presc::ArchiveStep step =
        presc::decideArchive(form, presc::storedPrescription(patient.fileNumber), printed, this);
    kavio::clic();
    PrintingStatus status(StatusBar1);
    // Each call is one print job. The duplicate's title gets " (duplicata)", and ald picks the
    // long-term illness form's drawing over the prescription's.
    auto page = [&](bool duplicate) {
        const QString title = ald ? QStringLiteral("Ordonnance 100%") : QStringLiteral("Ordonnance");
        return kavio::print::printDocument(duplicate ? title + QStringLiteral(" (duplicata)") : title, notice(),
                                           [&](platform::Canvas &canvas) {
                                               if (ald)
                                                   kavio::print::drawAldForm(canvas, scale, doc, duplicate);
                                               else
                                                   kavio::print::drawPrescription(canvas, scale, doc, duplicate);
                                           },
                                           this);
    };
    // A cancelled or failed first page archives nothing and prints no duplicate. The false result
    // keeps the renewal mention for the next attempt.
    if (!page(false))
        return false;
    // The archive step runs before the duplicate. If the duplicate then fails, the archive is
    // already written but the caller still sees false.
    presc::recordArchive(step, patient, printed);
    // The ALD form always gets a duplicate; a plain prescription gets one only when the box is
    // checked.
    if (ald || dupobl->isChecked())
        return page(true);
    return true;
}

void Tpresc::BitBtn4Click()
{
    const platform::PrintScale scale = commandScale();
    // For an ALD patient, Yes hands over to the ALD print. No prints a plain prescription in the
    // Store form, which overwrites the stored text without asking.
    if (AldPatient) {
        const int answer = platform::Dialogs::current().messageDlg(
            QStringLiteral("La prescription est-elle en rapport avec les 100%?"), platform::MsgType::Confirmation,
            {platform::mrYes, platform::mrNo}, platform::mrYes, this);
        if (answer == platform::mrYes) {
            BitBtn5Click();
            return;
        }
        if (printPrescription(false, presc::ArchiveForm::Store, scale))
            forgetRenewal();
        return;
    }
    // Patients outside ALD get the compare form, which asks before replacing a different stored
    // prescription.
    if (printPrescription(false, presc::ArchiveForm::Compare, scale))
        forgetRenewal();
}

void Tpresc::BitBtn5Click()
{
    const platform::PrintScale scale = commandScale();
    if (printPrescription(true, presc::ArchiveForm::Compare, scale))
        forgetRenewal();
}

// The certificate archives nothing, prints no duplicate and leaves the renewal mention in place;
// its print result is ignored.
void Tpresc::SpeedButton3Click()
{
    const platform::PrintScale scale = commandScale();
    kavio::clic();
    const kavio::print::PrescriptionDocument doc = document();
    PrintingStatus status(StatusBar1);
    kavio::print::printDocument(
        QStringLiteral("Certificat"), notice(),
        [&](platform::Canvas &canvas) { kavio::print::drawCertificate(canvas, scale, doc); }, this);
}

void Tpresc::IEButton10Click()
{
    const platform::PrintScale scale = commandScale();
    kavio::clic();
    const kavio::print::PrescriptionDocument doc = document();
    {
        // This inner scope clears the status text before the document file is written and any
        // error dialog shows.
        PrintingStatus status(StatusBar1);
        if (!kavio::print::printDocument(
                QStringLiteral("Compte rendu"), notice(),
                [&](platform::Canvas &canvas) { kavio::print::drawExamReport(canvas, scale, doc); }, this))
            return;
    }
    // The report is kept beside the patient's other documents; a second one of the day gets its
    // own file.
    QString error;
    // The report's file is written only after it printed. An empty path returned means the write
    // failed, and the error text is shown.
    if (kavio::writeNewPatientDocument(kavio::practice().copies.prescription.lettersFolder, patientContext.fileNumber,
                                       doc.today, presc::storedForm(doc.body), &error)
            .isEmpty())
        platform::Dialogs::current().showError(error, this);
}
