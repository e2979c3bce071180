// The input box's tools by the keyboard, over the main window as the program assembles it:
// the emoji picker's arrows keep the face they reach in sight and Return puts only a face
// the agent sees into the box; the chat tools dialog's order moves by Ctrl+Up and
// Ctrl+Down on its current row, as its hint says in each language. Over the core logged
// in on the stand-in.
#include "AssembledWindow.h"
#include "EmojiStandInTest.h"

#include "common/Languages.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SettingService.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/reception/chat/ToolsSettingDialog.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

using namespace vorq;

namespace inputtoolskeystest {

QString nameOf(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName()
                  : QStringLiteral("nothing");
}

std::string joined(const QStringList& keys)
{
    return keys.join(QLatin1Char(' ')).toStdString();
}

class InputToolsKeysTest : public AssembledWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            m_chinese = std::make_unique<testsupport::InChinese>();
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        m_tools = fromCore<&VORQCore::settingService>()->getChatSettingInfo();
        ASSERT_TRUE(customersWrite({"tools1"}));
        ASSERT_TRUE(openConsultation("tools1"));
        ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
        box = window->findChild<ReceptionEditBoxWidget*>();
        ASSERT_NE(box, nullptr);
    }

    void TearDown() override
    {
        EmojiMainWidget::closeEmojiWidget();
        if (ToolsSettingDialog* dialog = ToolsSettingDialog::openDialog())
            dialog->close();
        AssembledWindowTest::TearDown();
        // The later cases of the process find the tool bar in the order this one found, not
        // the one its Save stored.
        if (m_tools)
            fromCore<&VORQCore::settingService>()->setChatSettingInfo(*m_tools);
        m_chinese.reset();
    }

    // The keyboard on a tool of the input box's bar, then Space on it.
    bool spaceOn(const char* tool)
    {
        QWidget* button = box->toolButton(QLatin1String(tool));
        if (!button)
            return false;
        button->setFocus(Qt::TabFocusReason);
        if (!testsupport::pumpUntil([button] { return button->hasFocus(); }))
            return false;
        QTest::keyClick(button, Qt::Key_Space);
        return true;
    }

    // One key to the control that has the keyboard.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClick(focused, key, modifiers);
    }

    ReceptionEditBoxWidget* box = nullptr;

private:
    std::unique_ptr<testsupport::InChinese> m_chinese;
    std::optional<std::string> m_tools;
};

// Down walks the classic faces past the rows the picker shows: every face the keyboard
// reaches is wholly in sight, the picker scrolled to it; Return then puts that very face
// into the input box.
TEST_P(InputToolsKeysTest, ThePickersArrowsKeepTheFaceInSightAndReturnInsertsIt)
{
    showTheClassicFacesNext();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(spaceOn("SelectFace"));
    EmojiMainWidget* picker = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        picker = EmojiMainWidget::openWidget();
        return picker && picker->isVisible() && qobject_cast<EmojiItem*>(QApplication::focusWidget());
    }, 20000)) << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
    QScrollArea* area = picker->scrollArea();
    QWidget* viewport = area->viewport();
    const auto inSight = [viewport](QWidget* cell) {
        return viewport->rect().contains(QRect(cell->mapTo(viewport, QPoint(0, 0)), cell->size()));
    };
    auto* first = qobject_cast<EmojiItem*>(QApplication::focusWidget());
    // Rows enough to pass the last one shown, and three more.
    const int rows = viewport->height() / first->height() + 3;
    for (int down = 1; down <= rows; ++down) {
        press(Qt::Key_Down);
        auto* cell = qobject_cast<EmojiItem*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr) << "Down " << down << ": the keyboard left the faces";
        ASSERT_TRUE(inSight(cell)) << "Down " << down << ": the face " << cell->code().toStdString()
                                   << " is out of sight, the picker scrolled to " << area->verticalScrollBar()->value();
    }
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the walk never left the first rows";
    auto* chosen = qobject_cast<EmojiItem*>(QApplication::focusWidget());
    const QString code = chosen->code();
    ASSERT_FALSE(code.isEmpty());

    // A face scrolled away by the wheel is brought back by Return, not put in the box; a
    // second Return puts it in.
    area->verticalScrollBar()->setValue(0);
    ASSERT_FALSE(inSight(chosen));
    press(Qt::Key_Return);
    EXPECT_TRUE(inSight(chosen));
    EXPECT_FALSE(box->textEdit()->getContent().contains(code)) << box->textEdit()->getContent().toStdString();
    ASSERT_EQ(EmojiMainWidget::openWidget(), picker);
    press(Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return box->textEdit()->getContent().contains(code); }))
        << "in the box: " << box->textEdit()->getContent().toStdString() << ", chosen " << code.toStdString();
}

// In the chat tools dialog the order list's current row moves one place by Ctrl+Down and
// back by Ctrl+Up, and stays the current row; Save stores the order moved; the hint
// names the keys.
TEST_P(InputToolsKeysTest, TheToolsOrderMovesByCtrlAndTheArrows)
{
    ASSERT_TRUE(spaceOn("Setting"));
    ToolsSettingDialog* dialog = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        dialog = ToolsSettingDialog::openDialog();
        return dialog && dialog->isVisible() && dialog->orderList()->nodeCount() == 4;
    }));
    TreeWidget* order = dialog->orderList();
    const auto listed = [order] {
        QStringList keys;
        for (int i = 0; i < order->nodeCount(); ++i)
            keys << order->node(i)->nodeKey();
        return keys;
    };
    const QStringList before = listed();
    QString hint;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().contains(QLatin1String("Ctrl+")))
            hint = label->text();
    EXPECT_TRUE(hint.contains(GetParam() ? QStringLiteral("Ctrl+↑") : QStringLiteral("Ctrl+Up"))) << hint.toStdString();

    order->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([order] { return order->hasFocus(); }));
    ASSERT_EQ(order->currentIndex().row(), 0);
    const QString moved = before.at(0);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(joined(listed()), joined({before.at(1), moved, before.at(2), before.at(3)}));
    ASSERT_EQ((order->currentNode() ? order->currentNode()->nodeKey() : QString()).toStdString(), moved.toStdString());
    press(Qt::Key_Down, Qt::ControlModifier);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(joined(listed()), joined({before.at(1), before.at(2), before.at(3), moved}));
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(joined(listed()), joined({before.at(1), before.at(2), before.at(3), moved})) << "the last stays last";
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(joined(listed()), joined({before.at(1), before.at(2), moved, before.at(3)}));
    EXPECT_EQ((order->currentNode() ? order->currentNode()->nodeKey() : QString()).toStdString(), moved.toStdString());

    const QStringList shown = listed();
    QTest::keyClick(dialog->saveButton(), Qt::Key_Space);
    const std::string stored = fromCore<&VORQCore::settingService>()->getChatSettingInfo();
    Json::Value tools;
    ASSERT_TRUE(JSONUtils::parseJSON(stored, tools)) << stored;
    QStringList byOrder;
    for (int i = 0; i < shown.size(); ++i)
        byOrder << QString();
    for (const Json::Value& tool : tools) {
        const int at = tool["orderId"].asInt() - 1;
        if (at >= 0 && at < byOrder.size())
            byOrder[at] = QString::fromStdString(tool["toolKey"].asString());
    }
    EXPECT_EQ(joined(byOrder), joined(shown)) << stored;
}

INSTANTIATE_TEST_SUITE_P(Languages, InputToolsKeysTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "zh" : "en"; });

} // namespace inputtoolskeystest
