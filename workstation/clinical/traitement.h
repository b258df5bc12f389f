#pragma once
#include "workstation/clinical/wordmemowindow.h"

// The treatments window: the patient's general and ophthalmic treatments (TTT.DB), fed from the
// treatment lists TTTGE.DB and TTTOPH.DB, which it only reads.
class TTraitement : public kavio::WordMemoWindow {
    Q_OBJECT
public:
    explicit TTraitement(QWidget *parent = nullptr);

    void SpeedButton1Click() { appendWord(0); } // general
    void SpeedButton2Click() { appendWord(1); } // ophthalmic

    platform::DbMemo *gen() const { return m_memos[0]; }
    platform::DbMemo *oph() const { return m_memos[1]; }
    kavio::WordCombo *tttmed() const { return m_combos[0]; }
    kavio::WordCombo *tttoph() const { return m_combos[1]; }
};
