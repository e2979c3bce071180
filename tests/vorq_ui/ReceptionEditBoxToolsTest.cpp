// The input box's tool bar from the stored tools setting, the tools setting dialog, the
// font popup and the calculator, and the box's pictures at 96 and 144 DPI.
#include "KeyWalk.h"
#include "ReceptionEditBoxTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/PointerMode.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/chat/FontSettingWidget.h"
#include "vorq_ui/reception/chat/ToolSettingInfo.h"
#include "vorq_ui/reception/chat/ToolsSettingDelegate.h"
#include "vorq_ui/reception/chat/ToolsSettingDialog.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace vorq;

namespace editboxtoolstest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");

// Whether a tool acts when pressed: a grey one stays a Tab stop that only tells its reason.
bool usable(const QWidget* tool)
{
    return tool->isEnabled() && !tool->property("unavailable").toBool();
}

// The object names of the tool bar's widgets from the left, the stretch as "|".
QStringList toolOrder(ReceptionEditBoxWidget* box)
{
    QStringList names;
    QHBoxLayout* layout = box->toolBarLayout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        names << (widget ? widget->objectName() : QStringLiteral("|"));
    }
    return names;
}

QStringList shownConfigurable(ReceptionEditBoxWidget* box)
{
    QStringList shown;
    for (const char* name : {"SettingFont", "StartCalc", "SendRedPacket", "InviteOrder"})
        if (!box->toolButton(QString::fromLatin1(name))->isHidden())
            shown << QString::fromLatin1(name);
    return shown;
}

// The stored tools setting orders the four configurable tools from position 5 and can hide
// them, as the tools dialog lists them; a tool the chat cannot use stays, disabled.
TEST_F(ReceptionEditBoxTest, TheStoredToolsSettingOrdersAndHidesTheConfigurableTools)
{
    OpenChat& chat = open("tools1");
    ReceptionEditBoxWidget* box = makeBox(chat);
    const QStringList defaults = toolOrder(box);
    EXPECT_EQ(QStringList({"SelectFace", "SendImage", "SendVideo", "SendFile", "", "SettingFont", "StartCalc",
                           "SendRedPacket", "InviteOrder", "AckEvaluate", "Setting", "|", "QuickReply",
                           "HistoryMsg"}),
              defaults);

    const struct
    {
        const char* name;
        const char* stored;
        QStringList order; // positions 5 to 8
        QStringList hidden;
    } rows[] = {
        {"empty", "", {"SettingFont", "StartCalc", "SendRedPacket", "InviteOrder"}, {}},
        {"not json", "{not json", {"SettingFont", "StartCalc", "SendRedPacket", "InviteOrder"}, {}},
        {"two tools",
         R"([{"toolKey":"invite_order_setting","orderId":1,"visble":true},
             {"toolKey":"font_setting","orderId":2,"visble":false}])",
         {"InviteOrder", "SettingFont", "StartCalc", "SendRedPacket"},
         {"SettingFont"}},
        {"equal ids keep their order, one without an id and one missing after them",
         R"([{"toolKey":"calc_setting","orderId":1,"visble":true},
             {"toolKey":"font_setting","orderId":1,"visble":"TRUE"},
             {"toolKey":"red_packet_setting","orderId":0,"visble":true}])",
         {"StartCalc", "SettingFont", "SendRedPacket", "InviteOrder"},
         {}},
        {"visble missing",
         R"([{"toolKey":"font_setting","orderId":2},{"toolKey":"calc_setting","orderId":1,"visble":"yes"},
             {"toolKey":"unknown","orderId":3,"visble":true}])",
         {"StartCalc", "SettingFont", "SendRedPacket", "InviteOrder"},
         {"SettingFont", "StartCalc"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the default bar.
        m_box.reset();
        storeToolsSetting(R"([{"toolKey":"font_setting","orderId":1,"visble":true},
            {"toolKey":"calc_setting","orderId":2,"visble":true},
            {"toolKey":"red_packet_setting","orderId":3,"visble":true},
            {"toolKey":"invite_order_setting","orderId":4,"visble":true}])");
        box = makeBox(chat);
        storeToolsSetting(row.stored);
        box->slotSortToolsButton(row.stored);
        EXPECT_EQ(row.order, toolOrder(box).mid(5, 4));
        for (const QString& name : row.hidden)
            EXPECT_TRUE(box->toolButton(name)->isHidden()) << name.toStdString();
        // Every other tool shows: none is lost to a setting that misses it.
        QStringList shown = row.order;
        for (const QString& name : row.hidden)
            shown.removeAll(name);
        QStringList shownInOrder;
        for (const QString& name : toolOrder(box).mid(5, 4))
            if (shownConfigurable(box).contains(name))
                shownInOrder << name;
        EXPECT_EQ(shown, shownInOrder);
        EXPECT_EQ(defaults.mid(0, 5), toolOrder(box).mid(0, 5));
        EXPECT_EQ(defaults.mid(9), toolOrder(box).mid(9));
    }

    // A group session: the tools stay as set; the red packet and the invite order, which
    // are for a customer, are disabled.
    storeToolsSetting(R"([{"toolKey":"font_setting","orderId":1,"visble":true},
        {"toolKey":"calc_setting","orderId":2,"visble":true},
        {"toolKey":"red_packet_setting","orderId":3,"visble":true},
        {"toolKey":"invite_order_setting","orderId":4,"visble":true}])");
    QSessionInfo group;
    group.sessionType = 2;
    group.sessionID = QStringLiteral("g-tools");
    group.pin = QStringLiteral("g-tools");
    box->switchSession(std::string(), group);
    const QStringList all{"SettingFont", "StartCalc", "SendRedPacket", "InviteOrder"};
    EXPECT_EQ(all, shownConfigurable(box));
    EXPECT_TRUE(box->toolButton("StartCalc")->isEnabled());
    EXPECT_FALSE(usable(box->toolButton("SendRedPacket")));
    EXPECT_FALSE(usable(box->toolButton("InviteOrder")));
    EXPECT_TRUE(box->toolButton("QuickReply")->isHidden());
    EXPECT_TRUE(box->toolButton("AckEvaluate")->isHidden());
    // A consultation: red packet and invite order follow the shop's switches.
    box->switchSession(chat.chatId, chat.info);
    EXPECT_EQ(all, shownConfigurable(box));
    EXPECT_FALSE(box->toolButton("QuickReply")->isHidden());
    const bool redPacket = VORQCore::shareInstance()->settingService()->getRedpacketSwitch();
    EXPECT_EQ(redPacket, usable(box->toolButton("SendRedPacket")));
    const bool inviteOrder = VORQCore::shareInstance()->waiterService()->mallType() == 33;
    EXPECT_EQ(inviteOrder, usable(box->toolButton("InviteOrder")));
}

// The tools the dialog lists as on, in its order, are the tool bar's, whatever is stored
// and after a save; one the chat cannot use (the invite order of a shop not self-run) is
// there too, disabled, its tip saying why in the program's language.
TEST_F(ReceptionEditBoxTest, TheToolBarShowsWhatTheToolsDialogHasOnInItsOrder)
{
    const std::map<QString, QString> buttons = {{"font_setting", "SettingFont"},
                                                {"calc_setting", "StartCalc"},
                                                {"red_packet_setting", "SendRedPacket"},
                                                {"invite_order_setting", "InviteOrder"}};
    const auto dialogOn = [&buttons](ToolsSettingDialog* dialog) {
        QStringList on;
        for (int i = 0; i < dialog->orderList()->nodeCount(); ++i) {
            const auto* tool = static_cast<const ToolSettingInfo*>(dialog->orderList()->node(i)->userData);
            if (tool->visible && buttons.count(tool->toolKey))
                on << buttons.at(tool->toolKey);
        }
        return on;
    };
    const auto barOn = [](ReceptionEditBoxWidget* box) {
        QStringList on;
        for (const QString& name : toolOrder(box))
            if ((name == "SettingFont" || name == "StartCalc" || name == "SendRedPacket" || name == "InviteOrder")
                && !box->toolButton(name)->isHidden())
                on << name;
        return on;
    };
    const struct
    {
        const char* name;
        const char* stored;
    } rows[] = {
        {"nothing stored", ""},
        {"reordered, one off",
         R"([{"toolKey":"font_setting","orderId":4,"visble":true},{"toolKey":"calc_setting","orderId":3,"visble":false},
             {"toolKey":"red_packet_setting","orderId":2,"visble":true},
             {"toolKey":"invite_order_setting","orderId":1,"visble":true}])"},
        {"an order id outside the list",
         R"([{"toolKey":"invite_order_setting","orderId":2,"visble":true},
             {"toolKey":"calc_setting","orderId":1,"visble":true},{"toolKey":"font_setting","orderId":7,"visble":true}])"},
    };
    OpenChat& chat = open("tools-dialog-bar");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_box.reset();
        storeToolsSetting(row.stored);
        ReceptionEditBoxWidget* box = makeBox(chat);
        QTest::mouseClick(box->toolButton("Setting"), Qt::LeftButton);
        QPointer<ToolsSettingDialog> dialog = ToolsSettingDialog::openDialog();
        ASSERT_NE(nullptr, dialog);
        const QStringList on = dialogOn(dialog);
        EXPECT_FALSE(on.isEmpty());
        EXPECT_EQ(on, barOn(box));
        // The dialog's first switch flipped and saved: the bar follows at once.
        ToolItemWidget* first = nullptr;
        for (ToolItemWidget* item : dialog->items())
            if (item->isVisible() && (!first || item->y() < first->y()))
                first = item;
        ASSERT_NE(nullptr, first);
        QTest::mouseClick(first->switchButton(), Qt::LeftButton);
        const QStringList changed = dialogOn(dialog);
        EXPECT_NE(on, changed);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_EQ(changed, barOn(box));
        if (dialog)
            dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The stand-in's shop is not self-run: the invite order is on the bar, disabled.
    storeToolsSetting("");
    m_box.reset();
    ReceptionEditBoxWidget* box = makeBox(chat);
    ASSERT_NE(33, VORQCore::shareInstance()->waiterService()->mallType());
    PushButton* invite = box->toolButton("InviteOrder");
    EXPECT_FALSE(invite->isHidden());
    EXPECT_FALSE(usable(invite));
    EXPECT_EQ(invite->toolTip(), QStringLiteral("Invite to order is for self-run shops"));
    {
        testsupport::InChinese chinese;
        EXPECT_EQ(invite->toolTip(), QStringLiteral("邀请下单仅限自营店铺使用"));
    }
    EXPECT_EQ(invite->toolTip(), QStringLiteral("Invite to order is for self-run shops"));
}

// A stored setting that misses tools, or has one without an order id, keeps every tool:
// the bar shows the calculator and the red packet, and the dialog opened from the bar lists
// and switches all four.
TEST_F(ReceptionEditBoxTest, ASettingThatMissesToolsKeepsEveryToolOnTheBarAndInTheDialog)
{
    const struct
    {
        const char* name;
        const char* stored;
        QStringList order; // positions 5 to 8
        QStringList shown;
    } rows[] = {
        {"two tools",
         R"([{"toolKey":"invite_order_setting","orderId":1,"visble":true},
             {"toolKey":"font_setting","orderId":2,"visble":false}])",
         {"InviteOrder", "SettingFont", "StartCalc", "SendRedPacket"},
         {"InviteOrder", "StartCalc", "SendRedPacket"}},
        {"a record without an order id",
         R"([{"toolKey":"calc_setting","orderId":1,"visble":true},{"toolKey":"font_setting","orderId":2,"visble":true},
             {"toolKey":"red_packet_setting","visble":true},
             {"toolKey":"invite_order_setting","orderId":3,"visble":true}])",
         {"StartCalc", "SettingFont", "InviteOrder", "SendRedPacket"},
         {"StartCalc", "SettingFont", "InviteOrder", "SendRedPacket"}},
    };
    const std::map<QString, QString> buttons = {{"font_setting", "SettingFont"},
                                                {"calc_setting", "StartCalc"},
                                                {"red_packet_setting", "SendRedPacket"},
                                                {"invite_order_setting", "InviteOrder"}};
    OpenChat& chat = open("tools-missing");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_box.reset();
        storeToolsSetting(row.stored);
        ReceptionEditBoxWidget* box = makeBox(chat);
        EXPECT_EQ(row.order, toolOrder(box).mid(5, 4));
        QStringList shown;
        for (const QString& name : toolOrder(box).mid(5, 4))
            if (shownConfigurable(box).contains(name))
                shown << name;
        EXPECT_EQ(row.shown, shown);

        QTest::mouseClick(box->toolButton("Setting"), Qt::LeftButton);
        QPointer<ToolsSettingDialog> dialog = ToolsSettingDialog::openDialog();
        ASSERT_NE(nullptr, dialog);
        ASSERT_EQ(4u, dialog->items().size());
        QStringList listed;
        QStringList on;
        for (int i = 0; i < dialog->orderList()->nodeCount(); ++i) {
            const auto* tool = static_cast<const ToolSettingInfo*>(dialog->orderList()->node(i)->userData);
            listed << buttons.at(tool->toolKey);
            if (tool->visible)
                on << buttons.at(tool->toolKey);
        }
        EXPECT_EQ(row.order, listed);
        EXPECT_EQ(row.shown, on);
        // Every tool can be switched there, in the list's order: the red packet switched
        // off and saved leaves the bar.
        ToolItemWidget* redPacket = dialog->items()[std::size_t(row.order.indexOf("SendRedPacket"))];
        ASSERT_NE(nullptr, redPacket);
        EXPECT_TRUE(redPacket->switchButton()->checked());
        QTest::mouseClick(redPacket->switchButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(box->toolButton("SendRedPacket")->isHidden());
        EXPECT_FALSE(box->toolButton("StartCalc")->isHidden());
        if (dialog)
            dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The dialog draws the fixed tools in the bar's order, each by the bar's tip.
TEST_F(ReceptionEditBoxTest, TheToolsDialogDrawsTheFixedToolsInTheBarsOrder)
{
    storeToolsSetting("");
    ReceptionEditBoxWidget* box = makeBox(open("tools-dialog-fixed"));
    const QStringList fixedNames{QStringLiteral("emojiBtn"), QStringLiteral("sendImgBtn"), QStringLiteral("sendFileBtn"),
                                 QStringLiteral("sendVideoBtn"), QStringLiteral("screenBtn")};
    QPointer<ToolsSettingDialog> dialog = ToolsSettingDialog::showDialog(nullptr);
    ASSERT_NE(nullptr, dialog);
    std::vector<QWidget*> drawn;
    for (QWidget* button : dialog->findChildren<QWidget*>())
        if (fixedNames.contains(button->objectName()))
            drawn.push_back(button);
    std::sort(drawn.begin(), drawn.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList dialogTips;
    for (QWidget* button : drawn)
        dialogTips << button->toolTip();
    ASSERT_EQ(dialogTips.size(), 5) << dialogTips.join(',').toStdString();
    QStringList barTips;
    for (const QString& name : toolOrder(box)) {
        QWidget* button = name == QLatin1String("|") ? nullptr : box->toolButton(name);
        if (button && dialogTips.contains(button->toolTip()))
            barTips << button->toolTip();
    }
    // The screenshot's button sits in a box of its own on the bar: the four before it.
    ASSERT_GE(barTips.size(), 4) << barTips.join(',').toStdString();
    QStringList dialogOnBar;
    for (const QString& tip : dialogTips)
        if (barTips.contains(tip))
            dialogOnBar << tip;
    EXPECT_EQ(dialogOnBar.join(',').toStdString(), barTips.join(',').toStdString());
    dialog->close();
}

// The dialog: defaults when nothing is stored, switches and drags act on its own records,
// "Save" stores the list under the tools key and reorders the box at once.
TEST_F(ReceptionEditBoxTest, TheToolsDialogSwitchesDragsAndSaves)
{
    storeToolsSetting("");
    ReceptionEditBoxWidget* box = makeBox(open("tools2"));
    QTest::mouseClick(box->toolButton("Setting"), Qt::LeftButton);
    ToolsSettingDialog* dialog = ToolsSettingDialog::openDialog();
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ(4u, dialog->items().size());
    ASSERT_EQ(4, dialog->orderList()->nodeCount());
    const auto listed = [&dialog] {
        QStringList keys;
        for (int i = 0; i < dialog->orderList()->nodeCount(); ++i)
            keys << dialog->orderList()->node(i)->nodeKey();
        return keys;
    };
    EXPECT_EQ(QStringList({"font_setting", "calc_setting", "red_packet_setting", "invite_order_setting"}), listed());
    for (ToolItemWidget* item : dialog->items())
        EXPECT_TRUE(item->switchButton()->checked());
    EXPECT_EQ("", VORQCore::shareInstance()->settingService()->getChatSettingInfo());

    // Switch the calculator off; drop the invite order onto the font row.
    QTest::mouseClick(dialog->items()[1]->switchButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->items()[1]->switchButton()->checked());
    const auto drop = [&dialog](const QString& key, int row) {
        QMimeData data;
        data.setData(QString::fromLatin1(ToolsSettingDelegate::kMimeType), key.toUtf8());
        return dialog->delegate()->dropMimeData(&data, dialog->orderList()->node(row));
    };
    EXPECT_TRUE(drop("invite_order_setting", 0));
    EXPECT_EQ(QStringList({"invite_order_setting", "calc_setting", "red_packet_setting", "font_setting"}), listed());
    // A drop that names no tool, or onto itself, changes nothing.
    EXPECT_FALSE(drop("no_such_tool", 1));
    EXPECT_FALSE(drop("", 1));
    EXPECT_TRUE(drop("calc_setting", 1));
    EXPECT_EQ(QStringList({"invite_order_setting", "calc_setting", "red_packet_setting", "font_setting"}), listed());

    auto saved = std::make_shared<std::string>();
    auto confirmations = std::make_shared<int>(0);
    QObject::connect(dialog, &ToolsSettingDialog::sigConfirm, [saved, confirmations](const std::string& text) {
        *saved = text;
        ++*confirmations;
    });
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_EQ(1, *confirmations);
    // The array keeps the list order; only the order ids moved.
    Json::Value root;
    ASSERT_TRUE(JSONUtils::parseJSON(*saved, root));
    ASSERT_EQ(4u, root.size());
    EXPECT_EQ("font_setting", root[0]["toolKey"].asString());
    EXPECT_EQ(4, root[0]["orderId"].asInt());
    EXPECT_FALSE(root[1]["visble"].asBool());
    EXPECT_EQ(1, root[3]["orderId"].asInt());
    EXPECT_EQ(*saved, VORQCore::shareInstance()->settingService()->getChatSettingInfo());
    // It is stored under the key with its trailing blank.
    std::string stored;
    bool answered = false;
    VORQCore::shareInstance()->settingService()->querySetting("WORKBENCH_SETTING_CONFIG ",
                                                              [&](const std::string& value) {
                                                                  stored = value;
                                                                  answered = true;
                                                              });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered && stored == *saved; }, 10000)) << stored;
    EXPECT_EQ(QStringList({"InviteOrder", "StartCalc", "SendRedPacket", "SettingFont"}), toolOrder(box).mid(5, 4));
    EXPECT_TRUE(box->toolButton("StartCalc")->isHidden());
    ASSERT_TRUE(testsupport::pumpUntil([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ToolsSettingDialog::openDialog() == nullptr;
    }));

    // Opened again it reads what was saved; equal order ids both stay listed.
    storeToolsSetting(R"([{"toolKey":"font_setting","name":"A","orderId":1,"visble":true},
        {"toolKey":"calc_setting","name":"B","orderId":1},
        {"toolKey":"red_packet_setting","name":"C","orderId":9,"visble":true}])");
    dialog = ToolsSettingDialog::showDialog(box);
    ASSERT_EQ(4u, dialog->items().size());
    EXPECT_FALSE(dialog->items()[1]->switchButton()->checked());
    EXPECT_EQ(QStringList({"font_setting", "calc_setting", "red_packet_setting", "invite_order_setting"}), listed());
    // A second opening replaces the first.
    QPointer<ToolsSettingDialog> first(dialog);
    ToolsSettingDialog::showDialog(box);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull();
    }));
    ToolsSettingDialog::openDialog()->close();
}

// The font sizes the box honours and what the popup shows and stores.
TEST_F(ReceptionEditBoxTest, FontSizesAndColoursComeFromTheFontInformation)
{
    ReceptionEditBoxWidget* box = makeBox(open("font1"));
    const struct
    {
        const char* stored;
        int pixels;
        bool bold;
        const char* listed;
    } rows[] = {
        {"", 14, false, "14"},
        {R"({"size":9})", 14, false, "14"},
        {R"({"size":10,"bold":1})", 10, true, "10"},
        {R"({"size":30,"bold":true})", 30, true, "30"},
        {R"({"size":31,"bold":"TRUE"})", 14, true, "14"},
        {R"({"size":11,"bold":0})", 11, false, "11"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        storeFontInfo(row.stored);
        box->updateFontInfo(QString());
        EXPECT_EQ(DpiTool::scaleDefault(row.pixels), box->textEdit()->font().pixelSize());
        EXPECT_EQ(row.bold, box->textEdit()->font().bold());
        FontSettingWidget popup(box);
        EXPECT_EQ(QString::fromLatin1(row.listed), popup.sizeList()->getCurText());
        EXPECT_EQ(row.bold, popup.boldButton()->isChecked());
    }

    // Colours: the agent's own colour is the text colour; without it "zavedArgb".
    storeFontInfo(R"({"waiter":{"zavedRgb":"#3768fa"}})");
    box->updateFontInfo(QString());
    EXPECT_EQ(QColor("#3768fa"), box->textEdit()->palette().color(QPalette::Text));
    storeFontInfo(R"({"zavedArgb":"#ff00a980"})");
    box->updateFontInfo(QString());
    EXPECT_EQ(QColor("#00a980"), box->textEdit()->palette().color(QPalette::Text));

    // The popup from the font button: a stored customer colour checks its button; picking
    // a size stores it and keeps the rest; picking an agent colour stores that role only.
    storeFontInfo(R"({"customer":{"zavedRgb":"#f33b50"},"waiter":{"zavedRgb":"#123456"}})");
    QTest::mouseClick(box->toolButton("SettingFont"), Qt::LeftButton);
    FontSettingWidget* popup = box->findChild<FontSettingWidget*>();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(2, popup->zavedWidget()->group("customer")->checkedId());
    EXPECT_EQ(-1, popup->zavedWidget()->group("waiter")->checkedId());
    QSignalSpy sized(popup, &FontSettingWidget::SigFontSizeChanged);
    popup->sizeList()->setCurText(QStringLiteral("16"));
    popup->slotFontSize();
    EXPECT_EQ(1, sized.count());
    Json::Value info;
    ASSERT_TRUE(JSONUtils::parseJSON(VORQCore::shareInstance()->settingService()->getFontInfo(), info));
    EXPECT_EQ(16, info["size"].asInt());
    EXPECT_EQ("#f33b50", info["customer"]["zavedRgb"].asString());
    EXPECT_EQ(DpiTool::scaleDefault(16), box->textEdit()->font().pixelSize());
    QTest::mouseClick(popup->boldButton(), Qt::LeftButton);
    ASSERT_TRUE(JSONUtils::parseJSON(VORQCore::shareInstance()->settingService()->getFontInfo(), info));
    EXPECT_EQ(1, info["bold"].asInt());
    QTest::mouseClick(popup->zavedWidget()->findChildren<QRadioButton*>()[7 + 5], Qt::LeftButton);
    ASSERT_TRUE(JSONUtils::parseJSON(VORQCore::shareInstance()->settingService()->getFontInfo(), info));
    EXPECT_EQ("#3768fa", info["waiter"]["zavedRgb"].asString());
    EXPECT_EQ("#f33b50", info["customer"]["zavedRgb"].asString());
    EXPECT_EQ(QColor("#3768fa"), box->textEdit()->palette().color(QPalette::Text));
    popup->close();
}

// The calculator: the first program found on the path, started apart from the workbench;
// none found, or one that ends at once with an error: a warning.
TEST_F(ReceptionEditBoxTest, TheCalculatorStartsTheProgramFoundOnThePath)
{
    ReceptionEditBoxWidget* box = makeBox(open("calc1"));
    QTemporaryDir folder;
    const QString marker = folder.filePath("started");
    QFile program(folder.filePath("gnome-calculator"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toUtf8());
    QTest::mouseClick(box->toolButton("StartCalc"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(marker); }, 10000));
    testsupport::pumpFor(300);
    EXPECT_TRUE(testsupport::toastTexts(box).isEmpty()) << testsupport::toastTexts(box).join('|').toStdString();
    qputenv("PATH", QByteArray("/nonexistent-folder"));
    box->slotStartCalc();
    EXPECT_TRUE(toastShows(box, QStringLiteral("No calculator found")));
    testsupport::dropToasts(box);

    // As one that finds no display.
    ASSERT_TRUE(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
    program.write(QStringLiteral("#!/bin/sh\necho 'cannot open display' > '%1'\nexit 1\n").arg(marker).toUtf8());
    program.close();
    QFile::remove(marker);
    qputenv("PATH", folder.path().toUtf8());
    QTest::mouseClick(box->toolButton("StartCalc"), Qt::LeftButton);
    EXPECT_TRUE(toastShows(box, QStringLiteral("The calculator closed as soon as it started")))
        << testsupport::toastTexts(box).join('|').toStdString();
    EXPECT_TRUE(QFile::exists(marker));
    qputenv("PATH", path);
}

// The tools dialog by keys alone: Space on the box's settings button opens it,
// Tab reaches each tool's switch and Space flips it, Space on Save stores what was switched.
TEST_F(ReceptionEditBoxTest, TheToolsDialogsSwitchesAreReachedAndFlippedByKeys)
{
    int opened = 0;
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        storeToolsSetting("");
        ReceptionEditBoxWidget* box = makeBox(open("toolkeys" + std::to_string(++opened)));
        ASSERT_TRUE(keywalk::holdKeyboard(box));
        box->toolButton("Setting")->setFocus(Qt::TabFocusReason);
        keywalk::press(Qt::Key_Space);
        ASSERT_TRUE(testsupport::pumpUntil([] { return ToolsSettingDialog::openDialog() != nullptr; }, 5000));
        ToolsSettingDialog* dialog = ToolsSettingDialog::openDialog();
        ASSERT_TRUE(keywalk::holdKeyboard(dialog));
        ASSERT_EQ(4u, dialog->items().size());
        for (ToolItemWidget* item : dialog->items()) {
            ASSERT_GE(keywalk::tabTo(item->switchButton()), 0) << "Tab never reaches a tool's switch";
            keywalk::press(Qt::Key_Space);
            EXPECT_FALSE(item->switchButton()->checked());
        }
        auto saved = std::make_shared<std::string>();
        QObject::connect(dialog, &ToolsSettingDialog::sigConfirm, [saved](const std::string& text) { *saved = text; });
        ASSERT_GE(keywalk::tabTo(dialog->saveButton()), 0);
        keywalk::press(Qt::Key_Space);
        Json::Value root;
        ASSERT_TRUE(JSONUtils::parseJSON(*saved, root)) << *saved;
        ASSERT_EQ(4u, root.size());
        for (const Json::Value& tool : root)
            EXPECT_FALSE(tool["visble"].asBool()) << tool["toolKey"].asString();
        if (ToolsSettingDialog* still = ToolsSettingDialog::openDialog())
            still->close();
    }
}

class ReceptionEditBoxGoldensTest : public testsupport::InEachLanguage, public ReceptionEditBoxTest
{
    // What a check of the language leaves out: the quoted customer's message.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Alice: Where is my order?")}};
protected:
    void SetUp() override
    {
        ReceptionEditBoxTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
        // No focus mark on what the window focuses, whichever case pressed a key before.
        testsupport::pointerMode();
        storeToolsSetting("");
        storeFontInfo("");
    }
    void TearDown() override
    {
        testsupport::pumpFor(50);
        testsupport::useDpiAndSkin(96, kSkin);
        ReceptionEditBoxTest::TearDown();
    }

    void expectPicture(const QString& name, QWidget* widget)
    {
        testsupport::pumpFor(200);
        const QString full = name + QStringLiteral("_%1").arg(GetParam().dpi);
        const testsupport::GoldenResult result =
            testsupport::matchesGoldenImage(kGoldens, full, widget->grab().toImage(), widget);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }

    ReceptionEditBoxWidget* goldenBox()
    {
        ReceptionEditBoxWidget* box = makeBox(open("golden1"));
        box->setFixedSize(DpiTool::scaleDefault(QSize(560, 180)));
        return box;
    }
};

TEST_P(ReceptionEditBoxGoldensTest, TheBoxWithTheDefaultToolBarAndText)
{
    ReceptionEditBoxWidget* box = goldenBox();
    box->toolButton("SendRedPacket")->show();
    box->toolButton("InviteOrder")->show();
    box->textEdit()->insertPlainText(QStringLiteral("Your parcel left the warehouse this morning."));
    expectPicture(QStringLiteral("edit_box_default"), box);
}

// The red packet's tool is drawn as a red packet, red with its gold seal, where a grey
// outline read as a cylinder and only the tool tip said what it was.
TEST_P(ReceptionEditBoxGoldensTest, TheRedPacketToolIsDrawnRed)
{
    ReceptionEditBoxWidget* box = goldenBox();
    QWidget* tool = box->toolButton("SendRedPacket");
    ASSERT_NE(tool, nullptr);
    tool->show();
    testsupport::pumpFor(100);
    const QImage picture = tool->grab().toImage();
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > c.green() + 80 && c.red() > c.blue() + 80;
        }
    EXPECT_GT(red, picture.width() * picture.height() / 5) << "the red packet is not red";
}

TEST_P(ReceptionEditBoxGoldensTest, TheBoxWithAReorderedToolBarAndAQuote)
{
    ReceptionEditBoxWidget* box = goldenBox();
    box->slotSortToolsButton(R"([{"toolKey":"calc_setting","orderId":1,"visble":true},
        {"toolKey":"font_setting","orderId":2,"visble":true}])");
    box->slotReceptQuoteMsg("pin1", "im.customer", "", "Alice", "m-1", "text", "Where is my order?");
    expectPicture(QStringLiteral("edit_box_reordered_quote"), box);
}

TEST_P(ReceptionEditBoxGoldensTest, TheToolsDialog)
{
    ToolsSettingDialog* dialog = ToolsSettingDialog::showDialog(nullptr);
    dialog->items()[2]->switchButton()->setChecked(false);
    expectPicture(QStringLiteral("edit_box_tools_dialog"), dialog);
    dialog->close();
}

TEST_P(ReceptionEditBoxGoldensTest, TheFontPopup)
{
    storeFontInfo(R"({"size":16,"bold":1,"customer":{"zavedRgb":"#00a980"},"waiter":{"zavedRgb":"#3768FA"}})");
    FontSettingWidget popup;
    popup.show();
    expectPicture(QStringLiteral("edit_box_font_popup"), &popup);
    // Each colour swatch, its ring included, is drawn whole inside its button.
    const QList<QRadioButton*> swatches = popup.findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^FontZaved_")));
    ASSERT_EQ(swatches.size(), 14);
    for (QRadioButton* swatch : swatches) {
        QStyleOptionButton option;
        option.initFrom(swatch);
        const QRect indicator = swatch->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, swatch);
        EXPECT_TRUE(swatch->rect().contains(indicator))
            << swatch->objectName().toStdString() << ": " << indicator.width() << " in " << swatch->width();
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, ReceptionEditBoxGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace editboxtoolstest
