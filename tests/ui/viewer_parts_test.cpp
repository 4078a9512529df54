// The window's parts that stand alone: the dump text decoding, the gauge's percentage, the help
// file lookup and the training option.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/dump_text.h"
#include "ui/gauge.h"
#include "ui/help_file.h"
#include "ui/training_option.h"

namespace tarvo {
namespace {

TEST(DumpText, EveryByteShowsAsOneVisibleCharacter) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const QString text = DumpLineText(all);
    ASSERT_EQ(text.size(), 256);
    for (int byte = 32; byte < 256; ++byte) {
        EXPECT_TRUE(text[byte].isPrint()) << "byte " << byte;
    }
    EXPECT_EQ(text[0x41], QChar(u'A'));
    EXPECT_EQ(text[0xFF], QChar(u'\u00FF'));
    EXPECT_EQ(text[0xC4], QChar(u'\u00C4'));
    EXPECT_EQ(text[0x80], QChar(u'\u20AC'));
    EXPECT_EQ(text[0x85], QChar(u'\u2026'));
    EXPECT_EQ(text[0x7F], QChar(u'.'));
    EXPECT_EQ(text[0x81], QChar(u'.'));
    EXPECT_EQ(text[0xAD], QChar(u'-'));
}

TEST(Gauge, PercentDoneRoundsDownAndStaysWithinTheRange) {
    struct Case {
        int minimum, maximum, progress, percent;
    };
    const Case cases[] = {
        {0, 100, 0, 0},       {0, 100, 57, 57}, {0, 8, 3, 37}, {0, 4142, 4142, 100},
        {0, 4142, 4143, 100}, {0, 76, -1, 0},   {0, 0, 0, 0},  {10, 20, 15, 50},
    };
    for (const Case& c : cases) {
        Gauge gauge;
        gauge.setMinValue(c.minimum);
        gauge.setMaxValue(c.maximum);
        gauge.setProgress(c.progress);
        EXPECT_EQ(gauge.percentDone(), c.percent)
            << c.minimum << ".." << c.maximum << " at " << c.progress;
    }
}

TEST(HelpFile, LooksBesideTheProgramThenInTheInstalledFolders) {
    const QStringList folders =
        HelpFolders(QStringLiteral("/opt/tarvo/bin"), QStringLiteral("/usr/share/tarvo"));
    EXPECT_EQ(folders, (QStringList{QStringLiteral("/opt/tarvo/bin"),
                                    QStringLiteral("/opt/tarvo/share/tarvo"),
                                    QStringLiteral("/usr/share/tarvo")}));
    // An installed program finds the same folder both ways: it is looked in once.
    EXPECT_EQ(HelpFolders(QStringLiteral("/usr/bin"), QStringLiteral("/usr/share/tarvo")),
              (QStringList{QStringLiteral("/usr/bin"), QStringLiteral("/usr/share/tarvo")}));
}

TEST(HelpFile, TakesTheFirstFolderHoldingTheFileAndNamesAllWhenNoneDoes) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString first = root.filePath(QStringLiteral("first"));
    const QString second = root.filePath(QStringLiteral("second"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    const QStringList folders{first, second};
    EXPECT_FALSE(FindHelpFile(folders));
    const QString missing = HelpFileMissingText(folders);
    EXPECT_TRUE(missing.contains(QStringLiteral("TarvoHelp.HLP")));
    EXPECT_TRUE(missing.contains(first));
    EXPECT_TRUE(missing.contains(second));

    QFile file(QDir(second).filePath(kHelpFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(FindHelpFile(folders), QDir(second).filePath(kHelpFileName));
}

TEST(TrainingOption, IsOffWithoutTheFlagAndNamesTheChipWithIt) {
    struct Case {
        QStringList arguments;
        bool requested;
        QString chip;
        bool error;
    };
    const QString program = QStringLiteral("tarvo");
    const Case cases[] = {
        {{program}, false, {}, false},
        {{program, QStringLiteral("--simulate")}, true, QStringLiteral("JK3"), false},
        {{program, QStringLiteral("--simulate=JK1")}, true, QStringLiteral("JK1"), false},
        {{program, QStringLiteral("--simulate=jl3")}, true, QStringLiteral("JL3"), false},
        {{program, QStringLiteral("--simulate=JK2")}, false, {}, true},
        {{program, QStringLiteral("--simulate=")}, false, {}, true},
    };
    for (const Case& c : cases) {
        const TrainingOption option = ParseTrainingOption(c.arguments);
        EXPECT_EQ(option.requested, c.requested) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(option.chip, c.chip) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(!option.error.isEmpty(), c.error) << c.arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace tarvo
