#pragma once
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <optional>

#include <QWidget>

namespace kavio {

// What differs between the workstation's and the secretary's splash window and About box.
struct ProductVariant {
    QString splashCaption;     // the caption on the splash picture
    QString aboutTitle;        // the first line of the About box
    int aboutWidth = 248;      // client width of the About box
    bool aboutOnScreen = false; // centred on the screen (else on the main window)
    // Whether the About box tells that kavio.ini cannot be read. The workstation's settings
    // import reads the same file earlier at every start and tells it already.
    bool aboutTellsUnreadableIni = true;

    static ProductVariant workstation();
    static ProductVariant secretary();
};

// The product picture of the splash window and the About box.
QPixmap productPicture();

// Puts a top-level window at the centre of another window, or of the screen when `on` is null.
void centreOn(QWidget *window, QWidget *on);

// A modal window shown from another one (an editor or a viewer opened by a command) is owned by
// that window while it is up: the window manager keeps it above its opener instead of raising the
// main window it was created under. Without an opener (or when the window opens itself) nothing
// changes. The window goes back to its own parent when this ends.
class OwnedByOpener {
public:
    OwnedByOpener(QWidget *window, QWidget *opener);
    ~OwnedByOpener();
    OwnedByOpener(const OwnedByOpener &) = delete;
    OwnedByOpener &operator=(const OwnedByOpener &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_parent;
};

// A colour number as the settings hold it: red in the low byte, then green, then blue; a negative
// number names a system colour by its low byte.
QColor classLibraryColour(qint32 value);

// The About box colour: line 0 of kavio.ini in the program folder. Nothing when there is no file;
// throws ConversionError when line 0 is not a whole number, and the list-index error when the file
// has no line 0. Something there that cannot be read as a file (a FIFO, a device, a folder, a file
// without the right to read it) gives nothing, or throws platform::Error with the French message
// when `tellUnreadable` is true; it is never waited on.
std::optional<QColor> aboutColourFromIni(const QString &programFolder, bool tellUnreadable = true);

} // namespace kavio
