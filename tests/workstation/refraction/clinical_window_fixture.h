#pragma once
// What the tests of the acuity, glasses and contact-lens windows share: a practice made by the
// installation tool, a program folder with its click sound, a fixed clock, recorded sounds and
// prints, scripted dialogs, and the steps that show a window for a patient.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/printing/printer.h"
#include "platform/system/sound.h"
#include "platform/store/table.h"
#include "support/testsupport.h"
#include "workstation/common/clinicalframe.h"

class ClinicalWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop.programFolder(m_program.path())
            .clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)))
            .recordSounds()
            .recordLaunches()
            .recordPrinting();
        QFile wav(m_program.filePath(QStringLiteral("clic.wav")));
        wav.open(QIODevice::WriteOnly);
        other.resize(200, 100);
    }

    // A field of a patient's row; "<none>" without the row.
    static QString stored(const char *table, double number, const char *field)
    {
        store::Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        return t.locate(kNo(), number) ? t.asString(QString::fromUtf8(field)) : QStringLiteral("<none>");
    }
    static void setStored(const char *table, double number, const char *field, const QString &value)
    {
        store::Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        if (t.locate(kNo(), number))
            t.edit();
        else {
            t.insert();
            t.setValue(kNo(), number);
        }
        t.setAsString(QString::fromUtf8(field), value);
        t.post();
    }
    static int rows(const char *table)
    {
        store::Table t(QStringLiteral("kavio"), QString::fromUtf8(table));
        t.open();
        return t.recordCount();
    }
    static QString kNo() { return QStringLiteral("N°Dossier"); }

    static void activate(QWidget *w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The window shown for a patient from another window of the program: its activation steps
    // run, the date question answered No.
    void open(kavio::ClinicalFrame &window, const QString &number, const QString &name)
    {
        window.setPatientContext({number, name});
        dialogs.answer(platform::mrNo);
        activate(&other);
        const qsizetype asked = dialogs.tasks.size();
        activate(&window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.tasks.size() > asked && !window.activating(); }));
    }
    // The plain messages and errors shown, in order.
    QStringList messages() const
    {
        QStringList out;
        for (const platform::ShownDialog &d : dialogs.shown)
            if (d.kind == QStringLiteral("message") || d.kind == QStringLiteral("error"))
                out << d.text;
        return out;
    }
    // The text of each page of a PDF file, each page's text on one line.
    static QStringList pdfPages(const QString &file)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
        if (!text.waitForFinished(30000) || text.exitCode() != 0)
            return {};
        QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
        for (QString &page : pages)
            page = page.simplified();
        pages.removeAll(QString());
        return pages;
    }
    // Makes the PDF folder a place where no file can be written; returns the folder to restore.
    void blockPdfFolder()
    {
        QFile blocker(m_program.filePath(QStringLiteral("blocker")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        platform::printer().setPdfFolder(blocker.fileName() + QStringLiteral("/pdf"));
    }

    testing_kavio::Practice m_practice;
    QTemporaryDir m_program;
    testing_kavio::TestDesktop m_desktop;
    platform::ScriptedDialogs dialogs;
    QWidget other;
};
