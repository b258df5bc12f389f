#pragma once
#include <array>

#include "workstation/common/clinicalframe.h"

class QGroupBox;
class QPushButton;
class QToolButton;
namespace platform {
class DbEdit;
class DbMemo;
}

namespace kavio {

class WordCombo;

// What one half of the history and treatments windows holds: a word list whose chosen entry is
// appended as a line to one memo of the patient's row.
struct WordGroup {
    QString caption;   // of the group box
    QString listTable; // the word list
    QString listField;
    QString memoField; // the memo of the patient's row
};

// The history and treatments windows: two memos of the patient's row, each fed from a word list
// by its add button, and a close button.
class WordMemoWindow : public ClinicalFrame {
    Q_OBJECT
public:
    WordMemoWindow(ClinicalKind kind, const QString &objectName, const QString &caption,
                   const std::array<WordGroup, 2> &groups, QWidget *parent);

    // The context alone: the status panel is the opener's to set.
    void setPatientContext(const PatientContext &context) override;

    // The add button of a group: the chosen entry (an empty line when none) appended to its memo,
    // the row posted, the choice cleared.
    void appendWord(int group);
    // The close button.
    void BitBtn1Click() { close(); }
    // Loads a group's word list again (at creation and after the list editor).
    void reloadList(int group);

    store::Table *Table1 = nullptr; // the patient's row
    platform::DbEdit *NomPrenom = nullptr;
    QPushButton *IEButton1 = nullptr; // close

protected:
    std::array<WordGroup, 2> m_groups;
    std::array<store::Table *, 2> m_lists{};
    std::array<WordCombo *, 2> m_combos{};
    std::array<platform::DbMemo *, 2> m_memos{};
    std::array<QToolButton *, 2> m_adds{};
};

} // namespace kavio
