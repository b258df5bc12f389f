#pragma once
#include <QPixmap>

namespace agenda {

// The agenda's pictures, drawn rather than shipped: the splash, the page decoration between
// the two columns, the background of the progress panel and the close button's picture.
QPixmap splashPicture(const QSize &size);
QPixmap pageDecoration(const QSize &size);
QPixmap progressBackground(const QSize &size);
QPixmap closePicture();

} // namespace agenda
