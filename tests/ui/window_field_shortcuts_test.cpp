// The menu's Ctrl shortcuts with the focus in a text field: a security box under "User
// Define" and the editable text of the port and device lists. A line edit would take Ctrl+C,
// Ctrl+X and Ctrl+A as copy, cut and select-all; here each of the seven keys runs its menu
// command while the window is idle, does nothing during a run, and never touches the field's
// text or the clipboard.

#include "tests/ui/window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "ui/radio_group.h"
#include "ui/security_edit.h"

namespace tarvo::testing {
namespace {

const QString kClipboardBefore = QStringLiteral("clipboard before");

enum class Field { SecurityBox, PortText, deviceLabel };

std::string FieldName(const ::testing::TestParamInfo<Field>& info) {
    switch (info.param) {
        case Field::SecurityBox:
            return "SecurityBox";
        case Field::PortText:
            return "PortText";
        case Field::deviceLabel:
            return "DeviceText";
    }
    return "unknown";
}

class ShortcutsInAField : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->setHelpFolders({QStringLiteral(TARVO_UI_HELP_FOLDER)});
        // User Define with the erased chip's code, so that a run gets past the security
        // check; one box holds typed text not yet entered.
        form->state().UserSecurityCode.fill(0xFF);
        form->securityChoice->item(3)->click();
        form->securityEdits[2]->setText(QStringLiteral("A5"));
        choosePortAndDevice(1);  // "Com1", "68HC908JK3"
        QGuiApplication::clipboard()->setText(kClipboardBefore);
    }

    // The operator's key, with the focus in `field` and all of `text` selected, so that a cut
    // or a copy would show. An editable list keeps the focus itself and hands the keys on to
    // its line edit.
    void pressIn(QWidget* field, QLineEdit* text, Qt::Key key) {
        QApplication::setActiveWindow(form.get());
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        text->selectAll();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
    }
    void expectUntouched(QLineEdit* field, const QString& text, Qt::Key key) {
        const std::string name = QKeySequence(Qt::CTRL | key).toString().toStdString();
        EXPECT_EQ(field->text(), text) << name;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kClipboardBefore) << name;
    }
};

class FieldShortcuts : public ShortcutsInAField, public ::testing::WithParamInterface<Field> {
protected:
    QWidget* field() const {
        switch (GetParam()) {
            case Field::SecurityBox:
                return form->securityEdits[2];
            case Field::PortText:
                return form->portBox;
            case Field::deviceLabel:
                return form->deviceBox;
        }
        return nullptr;
    }
    QLineEdit* fieldText() const {
        if (auto* list = qobject_cast<QComboBox*>(field())) {
            return list->lineEdit();
        }
        return qobject_cast<QLineEdit*>(field());
    }

    void pressInField(Qt::Key key) { pressIn(field(), fieldText(), key); }
    void expectFieldUntouched(const QString& text, Qt::Key key) {
        expectUntouched(fieldText(), text, key);
    }
};

TEST_P(FieldShortcuts, EachKeyRunsItsMenuCommandAndLeavesTheFieldAlone) {
    const QString text = fieldText()->text();
    ASSERT_FALSE(text.isEmpty());

    struct Case {
        Qt::Key key;
        ShownBox shown;
    };
    const Case cases[] = {
        {Qt::Key_O, {ShownBox::Kind::OpenDialog, {}}},
        {Qt::Key_S, {ShownBox::Kind::SaveDialog, {}}},
        {Qt::Key_D, {ShownBox::Kind::Window, QStringLiteral("HexForm")}},
        {Qt::Key_H, {ShownBox::Kind::Window, QStringLiteral("HelpForm")}},
        {Qt::Key_A, {ShownBox::Kind::Window, QStringLiteral("AboutForm")}},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        pressInField(c.key);
        EXPECT_EQ(dialogs.shown, std::vector<ShownBox>{c.shown})
            << QKeySequence(c.key).toString().toStdString();
        expectFieldUntouched(text, c.key);
    }

    // Buffer, Clear forgets the file instead of copying the field.
    form->state().FileLoaded = true;
    form->fileNameEdit->setText(QStringLiteral("old.s19"));
    pressInField(Qt::Key_C);
    EXPECT_FALSE(form->state().FileLoaded);
    EXPECT_EQ(form->fileNameEdit->text(), QString());
    expectFieldUntouched(text, Qt::Key_C);

    // File, Exit switches the target off and closes the window instead of cutting the text.
    ASSERT_TRUE(target.trace().powerEvents().back().on);
    pressInField(Qt::Key_X);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(target.trace().powerEvents().back().on);
    expectFieldUntouched(text, Qt::Key_X);
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldShortcuts,
                         ::testing::Values(Field::SecurityBox, Field::PortText, Field::deviceLabel),
                         FieldName);

// During a run the menus are disabled and the lists too; a security box under "User Define"
// can still take the focus. The keys then neither run a command nor act on any field.
TEST_F(ShortcutsInAField, KeysDoNothingInASecurityBoxDuringARun) {
    SecurityEdit* box = form->securityEdits[2];
    bool looked = false;
    after(6s, [&] {
        looked = true;
        ASSERT_TRUE(form->state().Busy);
        ASSERT_FALSE(form->portBox->isEnabled());
        ASSERT_FALSE(form->deviceBox->isEnabled());
        dialogs.shown.clear();
        for (Qt::Key key :
             {Qt::Key_O, Qt::Key_S, Qt::Key_D, Qt::Key_C, Qt::Key_H, Qt::Key_A, Qt::Key_X}) {
            pressIn(box, box, key);
            expectUntouched(box, QStringLiteral("A5"), key);
        }
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(form->isVisible());
    });
    form->blankButton->click();
    EXPECT_TRUE(looked);
    EXPECT_EQ(status(), QStringLiteral("Device is....Blank"));

    pressIn(box, box, Qt::Key_A);
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Window),
              std::vector<QString>{QStringLiteral("AboutForm")});
}

}  // namespace
}  // namespace tarvo::testing
