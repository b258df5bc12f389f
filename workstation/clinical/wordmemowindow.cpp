/*
 * Builds a two-group window over the patient's row. Each group has a word combo loaded from its
 * own list table, a "+" button and a memo bound to one field of the row. The constructor opens the
 * row's table, lays out both groups, binds the frame and loads both lists. appendWord, reached
 * from "+", first makes sure the row exists. It then appends the chosen word as a line to the
 * group's memo field, clears the combo and puts the keyboard at the end of the memo.
 */
#include "workstation/clinical/wordmemowindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/guard.h"
#include "platform/store/table.h"
#include "workstation/common/statusbar.h"
#include "workstation/common/wordlists.h"

namespace kavio {

WordMemoWindow::WordMemoWindow(ClinicalKind kind, const QString &objectName, const QString &caption,
                               const std::array<WordGroup, 2> &groups, QWidget *parent)
    : ClinicalFrame(kind, objectName, parent), m_groups(groups)
{
    setWindowTitle(caption);
    resize(640, 460);
    // One status panel: the patient's name.
    for (int i = 1; i < StatusBar1->panelCount(); ++i)
        StatusBar1->panel(i)->hide();

    // The row's table is the one config() names for this kind of window, indexed on the file
    // number.
    Table1 = new store::Table(QStringLiteral("kavio"), config().ownTable, this);
    Table1->setIndexFieldNames(QStringLiteral("N°Dossier"));
    platform::openAtStartup(*Table1);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *row = new QHBoxLayout;
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(groups[g].caption, central);
        auto *inner = new QGridLayout(box);
        m_combos[g] = new WordCombo(box);
        // Example: "&Traitements Opht." is read out as "Traitements Opht.".
        m_combos[g]->setAccessibleName(QString(groups[g].caption).remove(u'&'));
        m_adds[g] = new QToolButton(box);
        // Group 0's button is IEButton2 and group 1's is IEButton3, after the close button
        // IEButton1.
        m_adds[g]->setObjectName(g == 0 ? QStringLiteral("IEButton2") : QStringLiteral("IEButton3"));
        m_adds[g]->setText(QStringLiteral("+"));
        m_adds[g]->setFocusPolicy(Qt::NoFocus); // a picture button
        m_adds[g]->setToolTip(QStringLiteral("Ajouter"));
        m_adds[g]->setAccessibleName(QStringLiteral("Ajouter"));
        m_memos[g] = new platform::DbMemo(Table1, groups[g].memoField, box);
        m_memos[g]->setInsertsWhenEmpty(false);
        m_memos[g]->setAccessibleName(groups[g].memoField);
        inner->addWidget(m_combos[g], 0, 0);
        inner->addWidget(m_adds[g], 0, 1);
        inner->addWidget(m_memos[g], 1, 0, 1, 2);
        inner->setColumnStretch(0, 1);
        row->addWidget(box);
        // g is captured by value, so each button appends to its own group; guarded shows any error
        // against this window.
        connect(m_adds[g], &QToolButton::clicked, this, [this, g] { platform::guarded([&] { appendWord(g); }, this); });
        // Both controls join the patient commands that updatePatientCommands refreshes when the
        // context changes.
        addPatientCommand(m_adds[g]);
        addPatientCommand(m_memos[g]);

        m_lists[g] = new store::Table(QStringLiteral("kavio"), groups[g].listTable, this);
        m_lists[g]->setIndexFieldNames(groups[g].listField);
    }
    layout->addLayout(row, 1);
    NomPrenom = new platform::DbEdit(Table1, QStringLiteral("Nomprénom"), central);
    NomPrenom->setInsertsWhenEmpty(false);
    NomPrenom->hide();
    IEButton1 = new QPushButton(QStringLiteral("&Fermer"), central);
    IEButton1->setObjectName(QStringLiteral("IEButton1"));
    IEButton1->setFocusPolicy(Qt::NoFocus); // a picture button, as the archive viewer's "Fermer"
    connect(IEButton1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(IEButton1);
    layout->addLayout(bottom);
    setCentralWidget(central);
    // The window opens with the keyboard in its first memo.
    setFirstFocus(m_memos[0]);

    bindFrame(Table1, nullptr, {Table1});
    // The word lists: an error shows and leaves the rest of the loading.
    platform::guarded([this] {
        reloadList(0);
        reloadList(1);
    }, this);
}

void WordMemoWindow::setPatientContext(const PatientContext &context)
{
    // The base class stores the context first, so the commands are refreshed against the new
    // patient.
    KeptPatient::setPatientContext(context);
    updatePatientCommands();
}

void WordMemoWindow::reloadList(int group)
{
    m_combos[group]->load(*m_lists[group], m_groups[group].listField);
}

void WordMemoWindow::appendWord(int group)
{
    // When ensurePatientRow fails, nothing is appended and the choice stays.
    if (!ensurePatientRow())
        return;
    // Read before clearChoice below, which empties the combo; an empty choice still appends an
    // empty line.
    const QString word = m_combos[group]->chosenText();
    appendMemoLines(*Table1, m_groups[group].memoField, {word});
    m_combos[group]->clearChoice();
    // Puts the keyboard at the end of the memo that just grew, where the new line is.
    typeOnAtTheEnd(m_memos[group], false);
}

} // namespace kavio
