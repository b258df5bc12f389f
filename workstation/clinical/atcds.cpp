/*
 * Builds the history window on the shared word-memo base with two word groups, index 0 for the
 * medical words and index 1 for the ophthalmic words. Its "Ajouts liste" menu opens the list
 * editor on the matching word table and then reloads that group's list.
 */
#include "workstation/clinical/atcds.h"

#include <QMenuBar>

#include "workstation/common/listeditor.h"

Tatcds::Tatcds(QWidget *parent)
    : kavio::WordMemoWindow(kavio::ClinicalKind::Atcds, QStringLiteral("atcds"), QStringLiteral("Antécédents"),
                            {kavio::WordGroup{QStringLiteral("&Antécédents Médicaux"), QStringLiteral("MOTSMED.DB"),
                                              QStringLiteral("Mots"), QStringLiteral("Antécédents médicaux")},
                             kavio::WordGroup{QStringLiteral("&Antécédents Opht."), QStringLiteral("MOTSOPH.DB"),
                                              QStringLiteral("Mots"), QStringLiteral("Antécédents ophtalmo")}},
                            parent)
{
    QMenu *lists = menuBar()->addMenu(QStringLiteral("Ajouts liste"));
    AntcdentsMdicaux1 = addItem(lists, QStringLiteral("Antécédents &Médicaux"), [this] { AntcdentsMdicaux1Click(); });
    AntcdentsOphtalmo1 = addItem(lists, QStringLiteral("Antécédents &Ophtalmo."), [this] { AntcdentsOphtalmo1Click(); });
}

void Tatcds::AntcdentsMdicaux1Click()
{
    kavio::openListEditor(QStringLiteral("Motsmed.db"), QStringLiteral("Antécédents Médicaux"), 87, 658);
    // Index 0 is the medical group, the first WordGroup handed to the base. The list is reloaded
    // after the editor call, so the combo is read again from its table.
    reloadList(0);
}

void Tatcds::AntcdentsOphtalmo1Click()
{
    kavio::openListEditor(QStringLiteral("Motsoph.db"), QStringLiteral("Antécédents Ophtalmo"), 87, 658);
    // Index 1 is the ophthalmic group, the second WordGroup.
    reloadList(1);
}
