#pragma once
#include <QString>
#include <array>

// What the print job, the preview and the preview window share: units, modes, the zoom steps and
// the French texts.
namespace agenda::preview {

enum TUnits { unPixels, unPercents, unInches, unMillimeters };
enum TMarginsError { meNone, meAutoFix, meMessageBox, meException };
enum TPageMode { pmDefault, pmCustom };
enum TPageOrientation { orDefault, orPortrait, orLandscape };
enum TJobOption { joMargins = 1, joHeader = 2, joFooter = 4 };
using TJobOptionsSet = int; // TJobOption flags
enum TDrawArea { daHeader, daPage, daFooter };
enum TDrawAreaFlag { dafHeader = 1, dafPage = 2, dafFooter = 4 };
using TDrawAreas = int; // TDrawAreaFlag flags
inline int areaFlag(TDrawArea area) { return 1 << int(area); }
enum TDrawTarget { dtPrint, dtPreview, dtMetaPreview, dtExternal };
enum TViewMode { vmWholePage, vmPageWidth, vmCustom };

enum TButtonKind {
    btnPrint, btnPrintDialog, btnPrinterSetupDialog, btnFirstPage, btnPrevPage, btnNextPage, btnLastPage,
    btnWholePage, btnPageWidth, btnZoomOut, btnZoomIn, btnRefresh, btnClose, btnUser
};
constexpr int kButtonKinds = 14;
using TButtons = int; // bits 1 << TButtonKind
constexpr TButtons buttonBit(TButtonKind k) { return 1 << int(k); }
enum TPanelKind { pnPage = 1, pnScale = 2 };
using TPanels = int;

// The preview's scales in per cent; the first and last are the smallest and largest it accepts.
constexpr std::array<int, 11> ZoomSteps{10, 25, 50, 75, 100, 150, 200, 300, 500, 700, 1000};

// The toolbar's hints, by button kind (the user button has its own).
const QString &buttonHint(TButtonKind kind);

namespace texts {
inline QString pageOf() { return QStringLiteral("Page %1 de %2"); }
inline QString wholePageScale() { return QStringLiteral("(%1%) page"); }
inline QString pageWidthScale() { return QStringLiteral("Largeur page (%1%)"); }
inline QString wholePage() { return QStringLiteral("Page entière"); }
inline QString pageWidth() { return QStringLiteral("Largeur page"); }
inline QString invalidScale() { return QStringLiteral("Valeur d'échelle invalide"); }
inline QString scaleBoxHint() { return QStringLiteral("Voir mode et échelle"); }
inline QString unbound() { return QStringLiteral("non lié"); }
inline QString marginsOutside()
{
    return QStringLiteral("One or more margins are set outside the printable area of the page.");
}
inline QString fixMarginsQuestion() { return marginsOutside() + QStringLiteral("\rDo you want to fix them?"); }
} // namespace texts

} // namespace agenda::preview
