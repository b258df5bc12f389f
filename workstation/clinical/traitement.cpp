/*
 * Sets up the treatments window on the shared word-memo window. Group 0 appends entries from the
 * Traitement field of TTTGE.DB to the Traitement général memo, and group 1 appends those of
 * TTTOPH.DB to Traitement ophtalmo.
 */
#include "workstation/clinical/traitement.h"

TTraitement::TTraitement(QWidget *parent)
    : kavio::WordMemoWindow(kavio::ClinicalKind::Traitement, QStringLiteral("Traitement"), QStringLiteral("Traitements"),
                            {kavio::WordGroup{QStringLiteral("&Traitements Médicaux"), QStringLiteral("TTTGE.DB"),
                                              QStringLiteral("Traitement"), QStringLiteral("Traitement général")},
                             kavio::WordGroup{QStringLiteral("&Traitements Opht."), QStringLiteral("TTTOPH.DB"),
                                              QStringLiteral("Traitement"), QStringLiteral("Traitement ophtalmo")}},
                            parent)
{
}
