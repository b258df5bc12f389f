/*
 * Builds the pieces the clinical windows share: a central widget with a margined column, a row of
 * tool buttons, a grouped data-aware memo, a grouped free-text edit, a fixed window size, and the
 * archive view and append commands. centralColumn must be called first, because the other builders
 * parent their widgets to centralWidget().
 */
#include "workstation/refraction/clinicalwindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "workstation/common/archives.h"
#include "platform/widgets/dbcontrols.h"
#include "shared/product.h"
#include "workstation/common/statusbar.h"

namespace kavio {

QVBoxLayout *ClinicalWindow::centralColumn()
{
    auto *central = new QWidget(this);
    // Each call replaces the central widget, so a window calls this once before building its
    // controls.
    setCentralWidget(central);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    return column;
}

void ClinicalWindow::addToolbar(QBoxLayout *into, std::initializer_list<Tool> tools)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (const Tool &t : tools) {
        QToolButton *b = addButton(centralWidget(), QString::fromLatin1(t.name), QString::fromUtf8(t.hint),
                                   QIcon(artwork::glyph(t.glyph)), t.handler);
        row->addWidget(b);
        // The created button is written back through the pointer when one is given, so the window
        // can keep it as a member.
        if (t.button)
            *t.button = b;
        if (t.needsPatient)
            addPatientCommand(b);
    }
    // The trailing stretch keeps the buttons packed to the left.
    row->addStretch();
    into->addLayout(row);
}

platform::DbMemo *ClinicalWindow::addMemoGroup(QBoxLayout *into, const QString &caption, store::Table *table,
                                               const QString &field, const QString &name, int stretch)
{
    auto *group = new QGroupBox(caption, centralWidget());
    auto *layout = new QVBoxLayout(group);
    auto *memo = new platform::DbMemo(table, field, group);
    memo->setObjectName(name);
    // The caption becomes the memo's accessible name as given, ampersand included.
    memo->setAccessibleName(caption);
    layout->addWidget(memo);
    into->addWidget(group, stretch);
    return memo;
}

QLineEdit *ClinicalWindow::addFreeText(QBoxLayout *into, const QString &caption)
{
    auto *group = new QGroupBox(caption, centralWidget());
    auto *layout = new QHBoxLayout(group);
    auto *edit = new QLineEdit(group);
    edit->setObjectName(QStringLiteral("libre"));
    // The copy is stripped of its mnemonic, so "&Saisie libre" gives the accessible name "Saisie
    // libre".
    edit->setAccessibleName(QString(caption).remove(u'&'));
    layout->addWidget(edit);
    into->addWidget(group);
    return edit;
}

void ClinicalWindow::setClientSize(int width, int height)
{
    // The size is fixed and the window cannot be resized. For example, setClientSize(800, 507)
    // makes the window 800 wide and 507 tall plus the menu bar's and status bar's hinted heights.
    setFixedSize(width, height + menuBar()->sizeHint().height() + StatusBar1->sizeHint().height());
}

void ClinicalWindow::showArchive(const QString &table, const QString &caption)
{
    clic();
    OpenArchiveViewer(table, QStringLiteral("archive"), caption, patientContext.fileNumber, patientContext.name);
}

void ClinicalWindow::appendToArchive(const QString &question, store::Table &archive, platform::DbMemo *memo,
                                     store::Table *table, const QString &field)
{
    // Without a patient row, nothing is asked and nothing is archived.
    if (!ensurePatientRow())
        return;
    AppendMemoToArchive(question, archive, patientContext, {memo, memo->width(), table, field}, this);
}

} // namespace kavio
