#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>
#include <optional>

class QWidget;

namespace kavio {

// What differs between the workstation's and the secretary's splash window and About box.
struct ProductVariant {
    QString splashCaption;     // the caption on the splash picture
    QString aboutTitle;        // the first line of the About box
    int aboutWidth = 248;      // client width of the About box
    bool aboutOnScreen = false; // centred on the screen (else on the main window)

    static ProductVariant workstation();
    static ProductVariant secretary();
};

// The product picture of the splash window and the About box.
QPixmap productPicture();

// Puts a top-level window at the centre of another window, or of the screen when `on` is null.
void centreOn(QWidget *window, QWidget *on);

// A colour number of the class library: red in the low byte, then green, then blue; a negative
// number names a system colour by its low byte.
QColor classLibraryColour(qint32 value);

// The About box colour: line 0 of kavio.ini in the program folder. Nothing when there is no file;
// throws ConversionError when line 0 is not a whole number, and the list-index error when the file
// has no line 0.
std::optional<QColor> aboutColourFromIni(const QString &programFolder);

} // namespace kavio
