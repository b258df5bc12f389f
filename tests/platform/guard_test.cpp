#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/guard.h"

// A handler connected through guard() takes its signal's arguments or none, and an engine error
// it throws is shown in the error box while the program goes on.
TEST(Guard, AHandlerTakesItsSignalsArgumentsOrNoneAndAnErrorIsShownNotThrown)
{
    platform::ScriptedDialogs dialogs;
    QPushButton button;
    QLineEdit edit;
    int clicks = 0;
    QString typed;
    QObject::connect(&button, &QPushButton::clicked, &button, platform::guard([&] {
        ++clicks;
        throw platform::Error(QStringLiteral("Table verrouillée"));
    }));
    QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                     platform::guard([&](const QString &text) { typed = text; }));

    QTest::mouseClick(&button, Qt::LeftButton);
    edit.setText(QStringLiteral("Dupont"));

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dialogs.errors(), QStringList({QStringLiteral("Table verrouillée")}));
    EXPECT_EQ(typed, QStringLiteral("Dupont"));
}
