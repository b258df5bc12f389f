#include "workstation/common/archives.h"

#include "workstation/common/acuitearch.h"
#include "workstation/common/clinicalframe.h"
#include "workstation/common/forms.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/memolines.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "platform/store/textfile.h"

namespace kavio {

QString archiveWithLines(const QString &archive, const QStringList &lines)
{
    QString out;
    for (const QString &line : platform::splitLines(archive) + lines)
        out += line + QLatin1String("\r\n");
    return out;
}

bool AppendMemoToArchive(const QString &question, store::Table &archive, const PatientContext &patient,
                         const ArchiveSource &source, QWidget *parent)
{
    if (patient.fileNumber.isEmpty())
        return false;
    if (!question.isEmpty()
        && platform::Dialogs::current().messageDlg(question, platform::MsgType::Information,
                                                   {platform::mrYes, platform::mrNo}, platform::mrNone, parent)
               != platform::mrYes)
        return false;

    store::Table &own = *source.table;
    const QString before = own.asString(source.field); // with what was typed and not yet stored
    // Typed text not yet stored holds the row's lock since the first key: the row cannot have
    // changed under it. Otherwise the memo shows the row as it was read, perhaps long ago.
    const bool typed = own.isEditing();
    const QString shown = source.memo->storedText();
    try {
        store::Transaction transaction(own.aliasName());
        // The window's row, locked and read again in this transaction: what is archived and
        // emptied is the stored text, and only when it is the text the person saw.
        own.edit();
        if (!typed && own.asString(source.field) != shown) {
            own.cancel(); // keeps the row as read, without its lock: the memo shows it
            platform::tellChangedElsewhere(parent);
            return false;
        }
        const QStringList lines = platform::screenLines(*source.memo, own.asString(source.field), source.memoWidth);
        FindOrCreatePatientRow(archive, patient);
        archive.edit();
        archive.setValue(QStringLiteral("Archive"), archiveWithLines(archive.asString(QStringLiteral("Archive")), lines));
        archive.post();
        archive.close();
        own.setValue(source.field, QVariant());
        own.post();
        transaction.commit();
    } catch (...) {
        // Nothing was stored: the archive is read again at its next use, and the window's row
        // shows its text again, with what was typed.
        if (archive.isActive()) {
            archive.cancel();
            archive.close();
        }
        if (!typed && own.isEditing())
            own.cancel();
        if (own.isEditing()) {
            own.setValue(source.field, before);
        } else if (own.isActive()) {
            own.refresh();
            if (own.asString(source.field) != before) {
                own.edit();
                own.setValue(source.field, before);
            }
        }
        throw;
    }
    return true;
}

void OpenArchiveViewer(const QString &tableName, const QString &memoField, const QString &caption,
                       const QString &fileNumber, const QString &name)
{
    if (Tacuitearch *viewer = forms().acuitearch)
        viewer->showArchive(tableName, memoField, caption, fileNumber, name);
}

} // namespace kavio
