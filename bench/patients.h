#pragma once
// The names of the made-up patients the register benchmarks fill their practices with.
#include <QString>

namespace benchdata {

inline QString surname(int i)
{
    static const char *const surnames[] = {"MARTIN",   "BERNARD", "THOMAS",  "PETIT",   "ROBERT",   "RICHARD",
                                           "DURAND",   "DUBOIS",  "MOREAU",  "LAURENT", "SIMON",    "MICHEL",
                                           "LEFÈVRE",  "LEROY",   "ROUX",    "DAVID",   "BERTRAND", "MOREL",
                                           "FOURNIER", "GIRARD",  "BONNET",  "DUPONT",  "LAMBERT",  "FONTAINE"};
    return QString::fromUtf8(surnames[i % 24]) + QString::number(i / 24 % 997);
}

inline QString firstName(int i)
{
    static const char *const names[] = {"Jean", "Marie", "Pierre", "Anne", "Luc",
                                        "Élise", "Paul", "Claire", "Louis", "Zoé"};
    return QString::fromUtf8(names[i % 10]);
}

} // namespace benchdata
