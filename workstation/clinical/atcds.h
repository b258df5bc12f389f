#pragma once
#include "workstation/clinical/wordmemowindow.h"

class QAction;

// The history window: the patient's medical and ophthalmic history (ANTE.DB), fed from the word
// lists MOTSMED.DB and MOTSOPH.DB, whose editor its menu opens.
class Tatcds : public kavio::WordMemoWindow {
    Q_OBJECT
public:
    explicit Tatcds(QWidget *parent = nullptr);

    void SpeedButton1Click() { appendWord(0); } // medical
    void SpeedButton2Click() { appendWord(1); } // ophthalmic
    void AntcdentsMdicaux1Click();
    void AntcdentsOphtalmo1Click();

    platform::DbMemo *med() const { return m_memos[0]; }
    platform::DbMemo *oph() const { return m_memos[1]; }
    kavio::WordCombo *Motsmed() const { return m_combos[0]; }
    kavio::WordCombo *Motsoph() const { return m_combos[1]; }
    QToolButton *IEButton2() const { return m_adds[0]; }
    QToolButton *IEButton3() const { return m_adds[1]; }
    QAction *AntcdentsMdicaux1 = nullptr;
    QAction *AntcdentsOphtalmo1 = nullptr;
};
