#pragma once
#include <functional>
#include <initializer_list>

#include "workstation/common/artwork.h"
#include "workstation/common/clinicalframe.h"

class QBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace kavio {

class ChoiceList;
class ChoiceGroup;

// What the acuity, glasses and contact-lens windows build alike on the clinical frame: the
// toolbar, the memo group, the free text, the client size and the archive commands.
class ClinicalWindow : public ClinicalFrame {
    Q_OBJECT
public:
    using ClinicalFrame::ClinicalFrame;

protected:
    struct Tool {
        const char *name;
        const char *hint;
        artwork::Glyph glyph;
        std::function<void()> handler;
        QToolButton **button;
        bool needsPatient = false;
    };
    // The central widget with its column layout.
    QVBoxLayout *centralColumn();
    // The picture buttons in a row, left to right, into `into`.
    void addToolbar(QBoxLayout *into, std::initializer_list<Tool> tools);
    // A group holding a data-aware memo on the table's field.
    platform::DbMemo *addMemoGroup(QBoxLayout *into, const QString &caption, store::Table *table, const QString &field,
                                   const QString &name, int stretch = 1);
    // A group holding the free-text edit `libre`.
    QLineEdit *addFreeText(QBoxLayout *into, const QString &caption);
    // The window's client area below the menu bar and above the status bar.
    void setClientSize(int width, int height);


    // "Archives": the archive viewer on the patient's archive.
    void showArchive(const QString &table, const QString &caption);
    // "Ajout archives" after its click: the memo appended to the patient's archive (after the question when given).
    void appendToArchive(const QString &question, store::Table &archive, platform::DbMemo *memo, store::Table *table,
                         const QString &field);

private:
};

} // namespace kavio
