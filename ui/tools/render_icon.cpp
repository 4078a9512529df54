// Writes the program's icon as PNG files for the desktop's icon theme:
//   tarvo_render_icon OUTPUT_FOLDER SIZE...
// makes OUTPUT_FOLDER/SIZExSIZE/apps/tarvo.png for each size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "ui/chip_picture.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int side = QByteArray(argv[i]).toInt();
        if (side <= 0) {
            std::fprintf(stderr, "not a size: %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(side);
        if (!QDir().mkpath(folder) ||
            !tarvo::ChipIconImage(side).save(folder + QStringLiteral("/tarvo.png"))) {
            std::fprintf(stderr, "cannot write the %dx%d icon under %s\n", side, side, argv[1]);
            return 1;
        }
    }
    return 0;
}
