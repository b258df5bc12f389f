#pragma once
#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QSlider;

// "Marges (mm)": the three printer margins (device units, whatever the caption says) and the two
// print scales (percent) on five track bars. OK takes the positions; any other close keeps the
// values the dialog was opened with. Created hidden at start-up and reused.
class TMarges : public QDialog {
    Q_OBJECT
public:
    explicit TMarges(QWidget *parent = nullptr);

    enum Bar { LeftMargin, RightMargin, BottomMargin, HorizontalScale, VerticalScale, BarCount };

    // TrackBar1 to TrackBar5, in the order of Bar.
    std::array<QSlider *, BarCount> TrackBar{};
    QPushButton *Button1 = nullptr; // OK

    // The dialog's results, one per track bar.
    std::array<int, BarCount> results{};

    // Sets the results and the positions (a value out of a bar's range shows at its nearest end).
    void setValues(const std::array<int, BarCount> &values);
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
