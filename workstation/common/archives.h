#pragma once
#include <QString>
#include <QStringList>

#include "workstation/common/patient_context.h"

class QWidget;
namespace platform {
class DbMemo;
}
namespace store {
class Table;
}

namespace kavio {

// The archive text with lines below it: the old archive cut at CR LF, CR or LF, then the lines,
// every line followed by CR LF.
QString archiveWithLines(const QString &archive, const QStringList &lines);

// What a window's "Ajout archives" moves: the memo's lines as they stand on screen (typed text not
// yet stored included) at the memo's width in pixels, from the window's row into the patient's row
// of the archive table.
struct ArchiveSource {
    platform::DbMemo *memo = nullptr; // the window's memo
    int memoWidth = 0;                // its width in pixels
    store::Table *table = nullptr;    // the window's table, standing on the patient's row
    QString field;                    // the memo field emptied
};

// Asks the question (none when empty; only "&Oui" goes on), then in one transaction: the
// patient's archive row (created when missing) gets the memo's lines below its text, and the
// window's memo field is emptied. Either both are stored or neither. Nothing happens without a
// file number. The text archived is the row's stored text, read again in the transaction; when it
// is no longer the text the memo showed (another workstation saved meanwhile), nothing is
// archived: the memo shows the stored text and the person is told, as by the data-aware controls.
// True when the lines were archived.
bool AppendMemoToArchive(const QString &question, store::Table &archive, const PatientContext &patient,
                         const ArchiveSource &source, QWidget *parent = nullptr);

// Shows the viewer modally on one patient's archive: the table and memo field it shows (by their
// catalogue names), its caption, the file number and the name.
void OpenArchiveViewer(const QString &tableName, const QString &memoField, const QString &caption,
                       const QString &fileNumber, const QString &name);

} // namespace kavio
