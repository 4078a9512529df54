// Takes the pictures of the window for scripts/screenshots: the window at start, during a
// Read, after a failed operation with its error box, the hex viewer after the Read, the About
// box and the help. It drives the real window against the simulated chip in virtual time and
// shows the program's own boxes, each captured while it is up.
//
//   ui_screenshot_tour OUTPUT_FOLDER
//
// Run it on a real display server (scripts/screenshots uses Xvfb). There is no window
// manager there, so each window's caption is drawn as a title strip above it.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

#include "simlink/simulated_target.h"
#include "ui/gauge.h"
#include "ui/operator_dialogs.h"
#include "ui/tarvo_form.h"

namespace tarvo {
namespace {

using namespace std::chrono_literals;

constexpr int kTitleHeight = 22;
constexpr int kMargin = 12;

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// The screen around every visible window, with a title strip drawn above each.
void Shoot(const QString& file) {
    Settle();
    QRect area;
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized()) {
            windows.append(window);
            area |= window->frameGeometry().adjusted(0, -kTitleHeight, 0, 0);
        }
    }
    area = area.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap desktop = screen->grabWindow(0);
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(QColor(58, 110, 165));
    QPainter painter(&picture);
    painter.drawPixmap(QPoint(0, 0), desktop, area);
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    titleFont.setPixelSize(12);
    painter.setFont(titleFont);
    // The main window lies under the boxes: its strip first, then each box over it again.
    std::stable_partition(windows.begin(), windows.end(),
                          [](QWidget* window) { return qobject_cast<QMainWindow*>(window); });
    for (QWidget* window : windows) {
        const QRect frame = window->frameGeometry().translated(-area.topLeft());
        painter.drawPixmap(frame.topLeft(), desktop, window->frameGeometry());
        const QRect strip(frame.left(), frame.top() - kTitleHeight, frame.width(), kTitleHeight);
        painter.fillRect(strip, QColor(10, 36, 106));
        painter.setPen(Qt::white);
        painter.drawText(strip.adjusted(6, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         window->windowTitle());
        painter.drawText(strip.adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight,
                         QStringLiteral("x"));
    }
    painter.end();
    if (!picture.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    } else {
        std::printf("%s\n", qPrintable(file));
    }
}

// The program's boxes, shown for real and photographed while they are up; file dialogs answer
// with the tour's own file.
class TourDialogs final : public OperatorDialogs {
public:
    std::function<QString()> nextShotName;
    QString fileToOpen;

    void errorBox(QWidget* parent, const QString& text) override {
        show(MakeMessageBox(BoxKind::Error, parent, text).get());
    }
    bool askYesNo(QWidget* parent, const QString& text) override {
        show(MakeMessageBox(BoxKind::Question, parent, text).get());
        return true;
    }
    void informationBox(QWidget* parent, const QString& text) override {
        show(MakeMessageBox(BoxKind::Information, parent, text).get());
    }
    std::optional<QString> openFileName(QWidget*) override { return fileToOpen; }
    std::optional<QString> saveFileName(QWidget*) override { return std::nullopt; }
    void showModal(QDialog& dialog) override { show(&dialog); }

private:
    void show(QWidget* window) {
        window->show();
        Settle();
        if (nextShotName) {
            const QString name = nextShotName();
            if (!name.isEmpty()) {
                Shoot(name);
            }
        }
        window->hide();
    }
};

// An image worth looking at in the viewer: text, every byte from $80 up and some code.
QByteArray DemoS19() {
    QByteArray data = "Kivo-Tarvo demo image. ";
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        data.append(static_cast<char>(byte));
    }
    for (int byte = 0; byte < 0x20; ++byte) {
        data.append(static_cast<char>(byte));
    }
    QByteArray file = "S00600004844521B\n";
    for (int offset = 0; offset < data.size(); offset += 16) {
        const QByteArray chunk = data.mid(offset, 16);
        const int address = 0xEC00 + offset;
        int sum = chunk.size() + 3 + (address >> 8) + (address & 0xFF);
        QByteArray line = "S1" + QByteArray::number(chunk.size() + 3, 16).rightJustified(2, '0') +
                          QByteArray::number(address, 16).rightJustified(4, '0');
        for (char c : chunk) {
            sum += static_cast<unsigned char>(c);
            line += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        }
        line += QByteArray::number(~sum & 0xFF, 16).rightJustified(2, '0');
        file += line.toUpper() + "\n";
    }
    return file + "S9030000FC\n";
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    const auto shot = [&out](const char* name) { return out.filePath(QLatin1String(name)); };

    QTemporaryDir scratch;
    const QString demoFile = scratch.filePath(QStringLiteral("DEMO.S19"));
    {
        QFile file(demoFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(tarvo::DemoS19()) < 0) {
            std::fprintf(stderr, "cannot write the demo file\n");
            return 1;
        }
    }

    tarvo::SimulatedTarget target(sim::DeviceKind::JK3);
    tarvo::TourDialogs dialogs;
    dialogs.fileToOpen = demoFile;
    QString pending;
    dialogs.nextShotName = [&pending] { return std::exchange(pending, QString()); };

    tarvo::TarvoForm form(target.port(), target.pump(), dialogs);
    form.setHelpFolders({QStringLiteral(TARVO_UI_HELP_FOLDER)});
    form.move(60, 60);
    form.show();
    tarvo::Shoot(shot("01-window-at-start.png"));

    form.portBox->setCurrentIndex(0);
    emit form.portBox->activated(0);
    form.deviceBox->setCurrentIndex(1);
    emit form.deviceBox->activated(1);
    form.openFileAction->trigger();
    form.programButton->click();

    // Part way through the Read's blocks the gauge is photographed once.
    bool taken = false;
    std::function<void()> watch = [&] {
        if (!taken && form.statusLabel->text().startsWith(QStringLiteral("Reading")) &&
            form.gauge->percentDone() >= 40) {
            taken = true;
            tarvo::Shoot(shot("02-during-read.png"));
            return;
        }
        target.at(target.now() + 50ms, watch);
    };
    target.at(target.now() + 50ms, watch);
    form.readButton->click();

    pending = shot("03-hex-viewer-after-read.png");
    form.displayBufferAction->trigger();

    // The programmed chip is not blank: the Blank check fails at the demo's first byte.
    pending = shot("04-failed-blank-error-box.png");
    form.blankButton->click();
    tarvo::Shoot(shot("04b-window-after-failed-blank.png"));

    pending = shot("05-about-box.png");
    form.aboutAction->trigger();
    pending = shot("06-help.png");
    form.helpContentsAction->trigger();
    return 0;
}
