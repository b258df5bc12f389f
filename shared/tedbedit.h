#pragma once
#include "platform/widgets/dbcontrols.h"

// The navigating data-aware edit of the identity fields: Enter and Down move the focus to the next
// control of the window's tab order, Up to the previous one (controls without a tab stop, disabled
// or hidden ones are skipped). Everything else is the data-aware edit's.
class TEDBEdit : public platform::DbEdit {
    Q_OBJECT
public:
    TEDBEdit(store::Table *table, const QString &field, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The identity fields of the register windows: their edit masks and lengths, written with the
// mask letters of platform::EditMask.
namespace kavio::identity {
inline QString nomMask() { return QStringLiteral(">ccccccccccccccccccccccc;1; "); }      // upper case, 23
inline QString prenomMask() { return QStringLiteral(">c<>ccccccccccccccccccc;1; "); }    // first letter upper, 20
inline QString telephoneMask() { return QStringLiteral("!00\\-00\\-00\\-00\\-00;1;_"); } // 01-23-45-67-89
inline QString ssMask() { return QStringLiteral("!0000000000000\\-999;1;_"); }         // 13 digits, '-', up to 3
constexpr int kNomLength = 23;
constexpr int kPrenomLength = 20;
constexpr int kTelephoneLength = 14;
constexpr int kSsLength = 17;
} // namespace kavio::identity
