#pragma once
// Our own chip, drawn in code: the picture in the About box and the program's icon.

#include <QIcon>
#include <QImage>
#include <QSize>

namespace tarvo {

// A 20-pin package seen from above, with its notch, pin-1 mark and our marking.
QImage ChipPicture(QSize size);
// A square icon of the chip on a rounded plate.
QImage ChipIconImage(int side);
QIcon ChipIcon();

}  // namespace tarvo
