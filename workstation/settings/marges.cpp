/*
 * Builds the margins dialog from the kBars table: each slider gets a label with a mnemonic, a
 * buddy link and a scale row under it. setValues loads both the results and the slider positions.
 * Only the OK button copies the positions back into results before accepting, so any other close
 * leaves results as they were last set. The constructor ends by loading kDesignPositions, so the
 * dialog has results even before a caller sets any.
 */
#include "workstation/settings/marges.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "shared/product.h"

namespace {
// One row per slider, in the order of TMarges::Bar.
struct BarDef {
    const char *label;
    int minimum;
    int maximum;
    int tick;
    int step; // arrow and page steps; 0 leaves Qt's
};

// The three margin bars run 0 to 600 with ticks and steps of 50, so the arrow and Page keys move
// them by 50; the two scale bars keep Qt's default steps.
const BarDef kBars[TMarges::BarCount] = {
    {"&Marge Gauche", 0, 600, 50, 50},
    {"&Marge Droite", 0, 600, 50, 50},
    {"&Marge Inférieure", 0, 600, 50, 50},
    {"&Espacement des caractères", 100, 500, 25, 0},
    {"&Interligne", 100, 200, 10, 0},
};

// The starting positions and initial results; each one lies inside its bar's range.
const std::array<int, TMarges::BarCount> kDesignPositions = {150, 100, 100, 100, 100};
} // namespace

TMarges::TMarges(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Marges"));
    setWindowTitle(QStringLiteral("Marges (mm)"));
    auto *column = new QVBoxLayout(this);
    // With the fixed-size hint, this keeps the dialog at its layout's size.
    column->setSizeConstraint(QLayout::SetFixedSize);
    for (int i = 0; i < BarCount; ++i) {
        const BarDef &def = kBars[i];
        auto *label = new QLabel(QString::fromUtf8(def.label), this);
        column->addWidget(label);
        auto *bar = new QSlider(Qt::Horizontal, this);
        bar->setObjectName(QStringLiteral("TrackBar%1").arg(i + 1));
        bar->setRange(def.minimum, def.maximum);
        bar->setTickPosition(QSlider::TicksBelow);
        bar->setTickInterval(def.tick);
        if (def.step) {
            bar->setSingleStep(def.step);
            bar->setPageStep(def.step);
        }
        bar->setMinimumWidth(360);
        // The label text without its mnemonic marker, for example "&Marge Gauche" becomes "Marge
        // Gauche".
        bar->setAccessibleName(label->text().remove(u'&'));
        label->setBuddy(bar);
        column->addWidget(bar);
        TrackBar[i] = bar;

        // The scale under the bar.
        if (def.minimum == 0) {
            auto *scale = new QLabel(QStringLiteral("0    50  100 150 200 250 300 350 400 450 500  550 600"), this);
            column->addWidget(scale);
        } else {
            auto *ends = new QHBoxLayout;
            ends->addWidget(new QLabel(QString::number(def.minimum), this));
            ends->addStretch();
            ends->addWidget(new QLabel(QString::number(def.maximum), this));
            column->addLayout(ends);
        }
    }
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    column->addWidget(Button1, 0, Qt::AlignHCenter);
    // This runs last because setValues needs every TrackBar entry filled.
    setValues(kDesignPositions);
}

void TMarges::setValues(const std::array<int, BarCount> &values)
{
    // Results are stored before the sliders clamp, so a value of 700 comes back as 700 unless OK
    // is pressed, which reads the clamped 600.
    results = values;
    for (int i = 0; i < BarCount; ++i)
        TrackBar[i]->setValue(values[i]); // a slider keeps a value out of its range at its nearest end
}

void TMarges::Button1Click()
{
    // These are the slider positions, so any value that was clamped on display is clamped here
    // too.
    for (int i = 0; i < BarCount; ++i)
        results[i] = TrackBar[i]->value();
    accept();
}

void TMarges::showEvent(QShowEvent *event)
{
    kavio::centreOn(this, parentWidget());
    QDialog::showEvent(event);
}
