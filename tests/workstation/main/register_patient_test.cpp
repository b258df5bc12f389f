/*
 * Tests the helpers that pass the current patient to the patient windows: building a birth date
 * from day, month and year text, reading a context and an identity from the register table,
 * computing the age text, broadcasting to all the windows, and what each window opener hands over
 * before it shows. A Recorder stands in for each window and appends one line per call to a log
 * that all the recorders share. Because of that shared log, the order of calls across several
 * receivers can be checked as one list.
 */
#include <gtest/gtest.h>

#include "platform/store/errors.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/common/patient_context.h"

using kavio::PatientContext;
using kavio::PatientIdentity;

namespace {

// Keeps what it is handed, in one log shared by all receivers.
class Recorder : public kavio::PatientReceiver {
public:
    // The log is borrowed, not owned. Every recorder in a test writes into the same list, so that
    // list must outlive the recorders.
    Recorder(const QString &name, QStringList *log) : m_name(name), m_log(log) {}
    // Each line starts with the receiver's name, so lines from different receivers can be told
    // apart in the shared log. The context is logged as file number and name joined by a bar.
    void setPatientContext(const PatientContext &c) override { *m_log << m_name + ":ctx " + c.fileNumber + '|' + c.name; }
    void setAge(const QString &age) override { *m_log << m_name + ":age " + age; }
    void setStatusPanel(int i, const QString &text) override { *m_log << m_name + ":panel" + QString::number(i) + ' ' + text; }
    // Only the surname is logged. That is enough to show whether an identity was handed over, and
    // to which receiver.
    void setPatientIdentity(const kavio::PatientIdentity &id) override { *m_log << m_name + ":identity " + id.surname; }

private:
    QString m_name;
    QStringList *m_log;
};

} // namespace

TEST(PatientIdentityTest, BirthDateIsDayMonthAndTheLastTwoDigitsOfTheYear)
{
    // Day and month are padded to two digits, and a four-character year keeps its last two
    // characters. For example, 3, 11 and 1950 give 03/11/50, and 10, 9 and 2001 give 10/09/01.
    const struct {
        const char *day, *month, *year, *date;
    } cases[] = {
        {"3", "11", "1950", "03/11/50"},
        {"12", "10", "1950", "12/10/50"},
        {"10", "9", "2001", "10/09/01"},
        {"3", "11", "50", "03/11/"}, // a year of two characters
        {"", "11", "1950", "/11/50"}, // an empty day or month is left empty
        {"3", "", "1950", "03//50"},
        {"", "", "", "//"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PatientIdentity::formatBirthDate(QString::fromUtf8(c.day), QString::fromUtf8(c.month),
                                                   QString::fromUtf8(c.year)),
                  QString::fromUtf8(c.date));
    // A day that is not a whole number throws a ConversionError with the French message, instead
    // of producing a partial date.
    try {
        PatientIdentity::formatBirthDate(QStringLiteral("1.5"), QStringLiteral("3"), QStringLiteral("1950"));
        FAIL() << "a day that is not a whole number stops the opener";
    } catch (const platform::ConversionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'1.5' n'est pas une valeur entière correcte"));
    }
}

TEST(PatientIdentityTest, ReadsTheRegisterRowAndTheAddressLines)
{
    testing_kavio::Practice practice;
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.open();
    EXPECT_EQ(PatientContext::ofRegister(t), PatientContext{}) << "an empty register: an empty context";
    t.insert();
    t.setAsString(QStringLiteral("Nom"), QStringLiteral("MARTIN"));
    t.setAsString(QStringLiteral("Prénom"), QStringLiteral("Paul"));
    t.setAsString(QStringLiteral("NomPrénom"), QStringLiteral("MARTIN Paul"));
    // The file number is stored as a float. The context shows it as "12", with no decimal part.
    t.setAsFloat(QStringLiteral("N°Dossier"), 12);
    t.setAsString(QStringLiteral("SS"), QStringLiteral("1500375123456-12"));
    // No day is set, so the identity's birth date has an empty day part: month 3 and year 1950
    // give /03/50.
    t.setAsFloat(QStringLiteral("Mois"), 3);
    t.setAsFloat(QStringLiteral("Année"), 1950);
    t.post();
    EXPECT_EQ(PatientContext::ofRegister(t), (PatientContext{QStringLiteral("12"), QStringLiteral("MARTIN Paul")}));
    // The address lines are passed separately from the table. With one line given, the second
    // address field of the identity stays empty.
    const PatientIdentity id = PatientIdentity::ofRegister(t, {QStringLiteral("12 rue des Lilas")});
    EXPECT_EQ(id, (PatientIdentity{QStringLiteral("MARTIN"), QStringLiteral("Paul"), QStringLiteral("1500375123456-12"),
                                   QStringLiteral("12 rue des Lilas"), QString(), QStringLiteral("/03/50")}));
}

TEST(AgeTest, CurrentYearMinusTheYearTyped)
{
    // A fixed today keeps the expected ages stable: 1950 gives 76.
    const QDate today(2026, 3, 6);
    EXPECT_EQ(kavio::ageText(QStringLiteral("1950"), today), QStringLiteral("76"));
    EXPECT_EQ(kavio::ageText(QStringLiteral("2026"), today), QStringLiteral("0"));
    // A short year is not widened to a full year, so 2026 minus 19 gives 2007.
    EXPECT_EQ(kavio::ageText(QStringLiteral("19"), today), QStringLiteral("2007"));
    EXPECT_EQ(kavio::ageText(QString(), today), std::nullopt) << "the box keeps what it showed";
    // An empty string and an empty optional mean different things. Empty text clears the shown
    // age, while nullopt leaves the box unchanged.
    EXPECT_EQ(kavio::ageText(QStringLiteral("2031"), today), QString()) << "a year to come shows no age";
    // Text that is not a number throws instead of being treated as empty.
    EXPECT_THROW(kavio::ageText(QStringLiteral("19a"), today), platform::ConversionError);
}

TEST(BroadcastTest, HandsTheContextInItsOrderAndNothingElse)
{
    QStringList log;
    Recorder acuite(QStringLiteral("acuite"), &log), consultation(QStringLiteral("consultation"), &log),
        verres(QStringLiteral("verres"), &log), presc(QStringLiteral("presc"), &log), atcds(QStringLiteral("atcds"), &log),
        traitement(QStringLiteral("traitement"), &log), lentilles(QStringLiteral("lentilles"), &log);
    // The receivers are listed in the broadcast's slot order. The log shows each one served in
    // that order, with the context before the age.
    const kavio::PatientReceivers all{&acuite, &consultation, &verres, &presc, &atcds, &traitement, &lentilles};
    kavio::PatientIdentity martin;
    martin.surname = QStringLiteral("MARTIN");
    kavio::BroadcastPatientContext(all, {QStringLiteral("12"), QStringLiteral("MARTIN Paul")}, QStringLiteral("76"), martin);
    // Only the consultation slot also gets the identity, and no receiver gets status panels from a
    // broadcast.
    EXPECT_EQ(log, (QStringList{"acuite:ctx 12|MARTIN Paul", "acuite:age 76", "consultation:ctx 12|MARTIN Paul",
                                "consultation:age 76", "consultation:identity MARTIN", "verres:ctx 12|MARTIN Paul",
                                "verres:age 76", "presc:ctx 12|MARTIN Paul", "presc:age 76", "atcds:ctx 12|MARTIN Paul",
                                "atcds:age 76", "traitement:ctx 12|MARTIN Paul", "traitement:age 76",
                                "lentilles:ctx 12|MARTIN Paul", "lentilles:age 76"}));
    log.clear();
    // A null receiver is skipped. When the identity is left out, the consultation slot still gets
    // a default identity with an empty surname.
    kavio::BroadcastPatientContext({nullptr, &consultation}, {}, QString());
    EXPECT_EQ(log, (QStringList{"consultation:ctx |", "consultation:age ", "consultation:identity "}));
}

TEST(OpenerTest, WhatEachOpenerHandsBeforeShowingItsWindow)
{
    using W = kavio::PatientWindow;
    const PatientContext ctx{QStringLiteral("12"), QStringLiteral("MARTIN Paul")};
    // The cases cover each window. Consultation and acuity get context, age and two panels.
    // Glasses, prescriptions and lenses get no age. History and treatment get only the name panel,
    // and when opened modally only the context. The lenses name panel has no space after the
    // colon.
    const struct {
        W window;
        bool modal;
        QStringList handed;
    } cases[] = {
        {W::Consultation, false, {"w:ctx 12|MARTIN Paul", "w:age 76", "w:panel0 Nom: MARTIN Paul", "w:panel1 Age: 76"}},
        {W::Acuite, false, {"w:ctx 12|MARTIN Paul", "w:age 76", "w:panel0 Nom: MARTIN Paul", "w:panel1 Age: 76"}},
        {W::Verres, false, {"w:ctx 12|MARTIN Paul", "w:panel0 Nom: MARTIN Paul", "w:panel1 Age: 76"}},
        {W::Presc, false, {"w:ctx 12|MARTIN Paul", "w:panel0 Nom: MARTIN Paul", "w:panel1 Age: 76"}},
        {W::Lentilles, false, {"w:ctx 12|MARTIN Paul", "w:panel0 Nom:MARTIN Paul", "w:panel1 Age: 76"}},
        {W::Atcds, false, {"w:ctx 12|MARTIN Paul", "w:panel0 Nom: MARTIN Paul"}},
        {W::Traitement, false, {"w:ctx 12|MARTIN Paul", "w:panel0 Nom: MARTIN Paul"}},
        {W::Atcds, true, {"w:ctx 12|MARTIN Paul"}},
        {W::Traitement, true, {"w:ctx 12|MARTIN Paul"}},
    };
    // Each case gets a fresh log and recorder, so the calls of one opener cannot carry over into
    // the next case.
    for (const auto &c : cases) {
        QStringList log;
        Recorder w(QStringLiteral("w"), &log);
        kavio::handOnOpening(c.window, w, ctx, QStringLiteral("76"), c.modal);
        EXPECT_EQ(log, c.handed) << int(c.window);
    }
}
