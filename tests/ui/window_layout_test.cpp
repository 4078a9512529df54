// The window as it starts: every control where the layout puts it, with its caption, hint and
// font; the start-up state; and the rule that enables the five operation buttons.

#include "tests/ui/window_fixture.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "ui/gauge.h"
#include "ui/radio_group.h"
#include "ui/security_edit.h"

namespace tarvo::testing {
namespace {

struct Placement {
    const char* name;
    QRect geometry;  // inside the control's parent
    const char* caption;
    const char* hint;
    bool bold;
};

const Placement kLayout[] = {
    {"GroupBox3", {0, 0, 113, 260}, nullptr, nullptr, false},
    {"EraseDevice", {8, 14, 98, 26}, "Erase", "Erase All Flash Memory  in Device", true},
    {"BlankDevice", {8, 50, 98, 25}, "Blank", "Blank Check Flash Memory in Device", true},
    {"ProgramDevice", {8, 84, 98, 26}, "Program", "Program Flash Memory From Buffer or File", true},
    {"VerifyDevice", {8, 120, 98, 25}, "Verify", "Verify Flash Memory From Buffer or File", true},
    {"ReadDevice", {8, 154, 98, 26}, "Read", "Read All Flash Memory in Device To Buffer", true},
    {"PowerOFF", {8, 224, 98, 26}, "Power OFF", "", true},
    {"GroupBox1", {120, 0, 245, 155}, nullptr, nullptr, false},
    {"SelectComport", {84, 14, 155, 24}, nullptr, "Select Comport to Connect", false},
    {"SelectDevice", {84, 42, 155, 24}, nullptr, "Select Device For Operate", false},
    {"FileName", {84, 70, 155, 21}, nullptr, "", false},
    {"Security1", {84, 98, 29, 21}, nullptr, "Enter Security1", false},
    {"Security2", {126, 98, 29, 21}, nullptr, "Enter Security2", false},
    {"Security3", {168, 98, 29, 21}, nullptr, "Enter Security3", false},
    {"Security4", {210, 98, 29, 21}, nullptr, "Enter Security4", false},
    {"Security5", {84, 126, 29, 21}, nullptr, "Enter Security5", false},
    {"Security6", {126, 126, 29, 21}, nullptr, "Enter Security6", false},
    {"Security7", {168, 126, 29, 21}, nullptr, "Enter Security7", false},
    {"Security8", {210, 126, 29, 21}, nullptr, "Enter Security8", false},
    {"SelectSecurity", {120, 162, 245, 63}, nullptr, "Select Security Source", false},
    {"PercentRun", {120, 232, 245, 28}, nullptr, "", false},
    {"GroupBox4", {0, 266, 365, 36}, nullptr, "", false},
};

struct LabelPlacement {
    const char* name;
    QPoint position;
    const char* text;
};

const LabelPlacement kLabels[] = {
    {"ComportText", {8, 22}, "Comport"},   {"DeviceText", {8, 50}, "Device"},
    {"FileNameText", {8, 78}, "FileName"}, {"SecurityText", {8, 106}, "Security"},
    {"DisplayStatus", {8, 14}, ""},
};

class WindowAtStart : public WindowTest {};

TEST_F(WindowAtStart, PlacesEveryControlWithItsCaptionHintAndFont) {
    for (const Placement& expected : kLayout) {
        SCOPED_TRACE(expected.name);
        auto* control = form->findChild<QWidget*>(QString::fromLatin1(expected.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), expected.geometry);
        if (expected.hint != nullptr) {
            EXPECT_EQ(control->toolTip(), QString::fromLatin1(expected.hint));
        }
        if (expected.caption != nullptr) {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text(),
                      QString::fromLatin1(expected.caption));
        }
        EXPECT_EQ(control->font().bold(), expected.bold);
        EXPECT_TRUE(QFontInfo(control->font()).fixedPitch());
    }
    for (const LabelPlacement& expected : kLabels) {
        SCOPED_TRACE(expected.name);
        auto* label = form->findChild<QLabel*>(QString::fromLatin1(expected.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), expected.position);
        EXPECT_EQ(label->text(), QString::fromLatin1(expected.text));
    }
    EXPECT_EQ(form->centralWidget()->size(), QSize(365, 302));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window does not resize";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kivo-Programmer For MC68HC908 Family"));

    QStringList items;
    for (int i = 0; i < form->securityChoice->count(); ++i) {
        items.append(form->securityChoice->item(i)->text());
    }
    EXPECT_EQ(items, (QStringList{"Blank Code ($FF)", "Clear Code ($00)", "Load From Buffer",
                                  "User Define"}));
    EXPECT_EQ(form->securityChoice->title(), QStringLiteral("Security Select Option"));
    // Two columns, filled column by column.
    EXPECT_EQ(form->securityChoice->item(0)->x(), form->securityChoice->item(1)->x());
    EXPECT_LT(form->securityChoice->item(0)->x(), form->securityChoice->item(2)->x());
    EXPECT_EQ(form->securityChoice->item(0)->y(), form->securityChoice->item(2)->y());
    EXPECT_EQ(form->gauge->foreColor(), QColor(0, 0, 255));
}

TEST_F(WindowAtStart, HasEmptyListsDisabledButtonsAndTheCleanBuffersCode) {
    for (Button button :
         {Button::Erase, Button::Blank, Button::Program, Button::Verify, Button::Read}) {
        EXPECT_FALSE(form->buttonFor(button)->isEnabled());
    }
    EXPECT_TRUE(form->powerOffButton->isEnabled());
    EXPECT_EQ(form->focusWidget(), form->powerOffButton);
    for (QComboBox* list : {form->portBox, form->deviceBox}) {
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->currentText(), QString());
        EXPECT_TRUE(list->isEditable());
        EXPECT_TRUE(list->isEnabled());
    }
    EXPECT_EQ(form->fileNameEdit->text(), QString());
    EXPECT_TRUE(form->fileNameEdit->isReadOnly());
    EXPECT_FALSE(form->fileNameEdit->isEnabled());
    for (SecurityEdit* box : form->securityEdits) {
        EXPECT_EQ(box->text(), QStringLiteral("FF"));
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->maxLength(), 2);
    }
    EXPECT_EQ(form->securityChoice->itemIndex(), 2) << "Load From Buffer";
    EXPECT_EQ(form->gauge->minValue(), 0);
    EXPECT_EQ(form->gauge->maxValue(), 100);
    EXPECT_EQ(form->gauge->progress(), 0);
    EXPECT_EQ(status(), QString());
    for (QMenu* menu : {form->fileMenu, form->bufferMenu, form->helpMenu}) {
        EXPECT_TRUE(menu->isEnabled());
    }
    EXPECT_FALSE(form->state().Busy);
    EXPECT_FALSE(form->state().FileLoaded);
    EXPECT_FALSE(form->state().DeviceSelected);
    EXPECT_EQ(powerOns(), 0) << "the target stays unpowered until a port is chosen";
}

TEST_F(WindowAtStart, CarriesTheMenuCaptionsAndShortcuts) {
    struct Item {
        QAction* action;
        const char* caption;
        const char* hint;
        const char* shortcut;
    };
    const Item items[] = {
        {form->openFileAction, "&Open", "Open File To Buffer", "Ctrl+O"},
        {form->saveFileAction, "&Save", "Save File From Buffer", "Ctrl+S"},
        {form->exitAction, "E&xit", "Exit Program", "Ctrl+X"},
        {form->displayBufferAction, "&Display", "Display All Data Buffer", "Ctrl+D"},
        {form->clearBufferAction, "&Clear", "Clear All Data Buffer To $FF", "Ctrl+C"},
        {form->helpContentsAction, "&Help", "User Command Help", "Ctrl+H"},
        {form->aboutAction, "&About", "About Software Version", "Ctrl+A"},
    };
    for (const Item& item : items) {
        EXPECT_EQ(item.action->text(), QString::fromLatin1(item.caption));
        EXPECT_EQ(item.action->statusTip(), QString::fromLatin1(item.hint));
        EXPECT_EQ(item.action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
    }
    EXPECT_EQ(form->fileMenu->title(), QStringLiteral("File"));
    EXPECT_EQ(form->bufferMenu->title(), QStringLiteral("Buffer"));
    EXPECT_EQ(form->helpMenu->title(), QStringLiteral("Help"));
    // Open, Save, the Recent Files menu, the separator, Exit.
    ASSERT_EQ(form->fileMenu->actions().size(), 5);
    EXPECT_EQ(form->fileMenu->actions()[2]->menu(), form->recentFilesMenu);
    EXPECT_TRUE(form->fileMenu->actions()[3]->isSeparator());
}

// A long file name must not push the end of the status text out of the window: the name is
// shortened in its middle, the text's end stays, and the tooltip holds the whole text.
TEST_F(WindowAtStart, AStatusTooLongForTheWindowKeepsItsEndInView) {
    QLabel* label = form->statusLabel;
    const int room = form->statusGroup->width() - 2 * label->x();

    form->panel().setStatus("Verify Error Address : $EC00");
    EXPECT_EQ(status(), QStringLiteral("Verify Error Address : $EC00"));

    const std::string whole =
        "Programming Device From File \"" + std::string(80, 'a') + "bytes.s19\"";
    form->panel().setStatus(whole);
    EXPECT_EQ(label->toolTip(), QString::fromStdString(whole));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(status()), room) << status().toStdString();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Programming Device From File \"a")))
        << status().toStdString();
    EXPECT_TRUE(status().endsWith(QStringLiteral("s19\""))) << status().toStdString();
    EXPECT_TRUE(status().contains(QChar(0x2026))) << status().toStdString();

    // Without a quoted name the text is shortened in its middle: its end stays in view too.
    // Built in place: from a temporary's operator+, g++ 12 at -O1 takes the moved string's
    // copy for a write past its end (a false -Warray-bounds).
    std::string plain(120, 'x');
    plain += " Complete...";
    form->panel().setStatus(plain);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(status()), room);
    EXPECT_TRUE(status().endsWith(QStringLiteral(" Complete..."))) << status().toStdString();
}

class EnablingRule : public WindowTest {
protected:
    bool operationButtonsEnabled() const {
        int enabled = 0;
        for (Button button :
             {Button::Erase, Button::Blank, Button::Program, Button::Verify, Button::Read}) {
            enabled += form->buttonFor(button)->isEnabled() ? 1 : 0;
        }
        EXPECT_TRUE(enabled == 0 || enabled == 5) << "the five buttons go together";
        return enabled == 5;
    }
};

struct Choice {
    QComboBox* TarvoForm::*list;
    int index;
    bool enabledAfter;  // the five buttons, after this choice
};

struct ChoiceOrder {
    const char* name;
    std::vector<Choice> choices;
};

// Test names and messages show the order by its name.
void PrintTo(const ChoiceOrder& order, std::ostream* out) {
    *out << order.name;
}

class EnablingOrder : public EnablingRule, public ::testing::WithParamInterface<ChoiceOrder> {};

TEST_P(EnablingOrder, EnablesTheButtonsOnceBothChoicesAreMade) {
    for (const Choice& choice : GetParam().choices) {
        choose(form.get()->*choice.list, choice.index);
        EXPECT_EQ(operationButtonsEnabled(), choice.enabledAfter);
        EXPECT_EQ(form->focusWidget(), form->powerOffButton);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EnablingOrder,
    ::testing::Values(
        ChoiceOrder{"PortThenDevice",
                    {{&TarvoForm::portBox, 1, false}, {&TarvoForm::deviceBox, 0, true}}},
        ChoiceOrder{"DeviceThenPort",
                    {{&TarvoForm::deviceBox, 0, false}, {&TarvoForm::portBox, 1, true}}},
        ChoiceOrder{"DevicesOnly",
                    {{&TarvoForm::deviceBox, 2, false}, {&TarvoForm::deviceBox, 1, false}}}),
    [](const ::testing::TestParamInfo<ChoiceOrder>& info) { return info.param.name; });

TEST_F(EnablingRule, TakesTheDeviceAndShowsItsName) {
    choose(form->deviceBox, 0);
    EXPECT_EQ(form->deviceBox->currentText(), QStringLiteral("68HC908JK1"));
    EXPECT_EQ(form->state().Device.FlashStart, 0xF600);
    EXPECT_TRUE(form->state().DeviceSelected);
}

TEST_F(EnablingRule, TypedTextThatNamesNoEntryChangesNothing) {
    choose(form->deviceBox, 1);
    form->portBox->lineEdit()->setText(QStringLiteral("Com9"));
    QTest::keyClick(form->portBox->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(operationButtonsEnabled());
    EXPECT_FALSE(target.port().isOpen());

    // Typed text that names an entry is that choice.
    form->portBox->lineEdit()->setText(QStringLiteral("com3"));
    QTest::keyClick(form->portBox->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->portBox->currentIndex(), 2);
    EXPECT_TRUE(operationButtonsEnabled());
}

}  // namespace
}  // namespace tarvo::testing
