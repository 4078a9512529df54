#pragma once
// The fonts the window was laid out with: "Courier" at a given pixel height, and the window's
// base font.

#include <QFont>

namespace tarvo {

// The layout's Courier was a bitmap face whose 16-pixel size is 9 pixels wide. The scalable
// substitute installed here (Nimbus Mono PS) is 0.6 em wide, so it is drawn one pixel smaller
// to keep that character cell: the hex dump's 73 columns and the labels then fit their boxes.
QFont CourierFont(int height, bool bold = false);

// "MS Sans Serif", 8 points; fontconfig resolves it to the system's sans face.
QFont BaseFont();

}  // namespace tarvo
