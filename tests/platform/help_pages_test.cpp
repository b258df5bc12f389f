// Help: a WinHelp file is shown as the HTML page beside it, and every page the programs ask for is
// in the build's program folder as a plain French HTML page.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/system/environment.h"

namespace {

void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(HelpPages, AWinHelpFileIsShownAsTheHtmlPageBesideIt)
{
    const struct {
        const char *asked;
        QStringList present;
        const char *shown; // empty: nothing to show
    } cases[] = {
        {"aide/consultation.hlp", {"Consultation.htm"}, "Consultation.htm"},
        {"aide/agenda.hlp", {"agenda.hlp", "agenda.htm"}, "agenda.htm"},
        {"aide/agenda.hlp", {"agenda.hlp"}, "agenda.hlp"},
        {"aide/Presc.hlp", {"presc.HTML"}, "presc.HTML"},
        {"aide/Saisie.htm", {"saisie.htm"}, "saisie.htm"},
        {"aide/kavio32.hlp", {"kavio32.txt"}, ""},
        {"aide/kavio32.hlp", {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        QTemporaryDir program;
        QDir(program.path()).mkpath(QStringLiteral("aide"));
        for (const QString &name : c.present)
            touch(program.filePath(QStringLiteral("aide/") + name));
        const QString asked = program.filePath(QString::fromUtf8(c.asked));
        const QString shown = *c.shown ? program.filePath(QStringLiteral("aide/") + QString::fromUtf8(c.shown)) : QString();
        EXPECT_EQ(platform::Launcher::helpPage(asked), shown);

        // The launcher opens that page; with nothing to show the desktop is handed the file asked for.
        platform::Launcher::setRecording(true);
        platform::Launcher::records().clear();
        platform::Launcher::openHelp(asked, QString());
        ASSERT_EQ(platform::Launcher::records().size(), 1);
        EXPECT_EQ(platform::Launcher::records()[0].kind, QStringLiteral("help"));
        EXPECT_EQ(platform::Launcher::records()[0].target, shown.isEmpty() ? asked : shown);
        platform::Launcher::setRecording(false);
    }
}

TEST(HelpPages, EveryPageTheProgramsOpenIsShippedAsPlainFrenchHtml)
{
    const QDir programs(QStringLiteral(KAVIO_BUILD_PROGRAM_FOLDER));
    // Each help command's file, as the program asks for it beside itself.
    const struct {
        const char *program;
        const char *asked;
    } cases[] = {
        {"kavio_2000", "aide/Saisie.htm"},       {"kavio_2000", "aide/Generalites.htm"},
        {"kavio_2000", "aide/Consultation.htm"}, {"kavio_2000", "aide/consultation.hlp"},
        {"kavio_2000", "aide/Acuite.htm"},       {"kavio_2000", "aide/acuite.hlp"},
        {"kavio_2000", "aide/Verres.htm"},       {"kavio_2000", "aide/Verres.hlp"},
        {"kavio_2000", "aide/Lentilles.htm"},    {"kavio_2000", "aide/lentilles.hlp"},
        {"kavio_2000", "aide/Presc.htm"},        {"kavio_2000", "aide/Presc.hlp"},
        {"calendrier", "aide/agenda.hlp"},       {"Kavio_secretariat", "aide/kavio32.hlp"},
    };
    const QRegularExpression outside(QStringLiteral("<script|<link|<img|<iframe|<object|<embed|\\bsrc\\s*=|url\\(|"
                                                    "href\\s*=\\s*[\"']?(https?:|//|file:)"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.program) + ": " + c.asked);
        ASSERT_TRUE(QFileInfo(programs.filePath(QString::fromUtf8(c.program))).isFile());
        const QString page = platform::Launcher::helpPage(programs.filePath(QString::fromUtf8(c.asked)));
        ASSERT_FALSE(page.isEmpty()) << "not shipped";
        EXPECT_EQ(QFileInfo(page).absolutePath(), programs.filePath(QStringLiteral("aide")));
        EXPECT_EQ(QFileInfo(page).suffix(), QStringLiteral("htm"));

        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        EXPECT_FALSE(utf8.hasError()) << "not UTF-8";
        EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE html>")));
        EXPECT_TRUE(text.contains(QStringLiteral("<html lang=\"fr\">")));
        EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("<title>[^<]+</title>"))));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("<h1>[^<]+</h1>"))));
        const QRegularExpressionMatch found = outside.match(text);
        EXPECT_FALSE(found.hasMatch()) << "script or outside resource: " << found.captured().toStdString();
        EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("</html>")));
    }
}
