// The settings page's reception, general, shortcut, AI and security areas over the
// logged-in core.
#include "SettingsPanelFixture.h"
#include "OutsidePictures.h"

#include "../vorq_cef_business/FrameFixture.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Pictures.h"
#include "common/StandIn.h"
#include "common/UrlCatcher.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/OSUtils.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/setting/CacheCleanupDialog.h"
#include "vorq_ui/setting/InviteCommentsDialog.h"
#include "vorq_ui/setting/SettingHandle.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/HotkeyLineEdit.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"

#include <json/json.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <atomic>

using vorq::SettingHandle;
using vorq::SettingsPanel;

namespace {

// The waiter gateway's answers from now on, each function by its id; an empty object
// gives every function its own answer again (and forgets what was written).
void scriptGateway(const Json::Value& answers)
{
    Json::Value script(Json::objectValue);
    script["clear"] = true;
    if (!answers.empty())
        script["answers"] = answers;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(testsupport::startUiWorkbench().server.answerAs("/waiter/gateway", exchange).status, 200);
}

Json::Value refusal()
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "1";
    answer["msg"] = "refused";
    return answer;
}

vorq::PushButton* button(QWidget* parent, const QString& text)
{
    for (vorq::PushButton* b : parent->findChildren<vorq::PushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

bool hasLabel(QWidget* parent, const QString& text)
{
    for (QLabel* label : parent->findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

class SettingsAreasTest : public SettingsPanelTest
{
protected:
    void SetUp() override
    {
        SettingsPanelTest::SetUp();
        m_waiter = VORQCore::shareInstance()->waiterService();
        ASSERT_NE(m_waiter, nullptr);
        m_sendModeFound = m_settings->sendShortcutKey();
    }
    void TearDown() override
    {
        OSUtils::setDiskSpaceProbe({});
        // The send keys are the process's: the next case sends as this one found them.
        if (m_settings && m_sendModeFound >= 0 && m_settings->sendShortcutKey() != m_sendModeFound)
            store([this](SettingService::ResultCallback cb) { m_settings->setSendShortcutKey(m_sendModeFound, cb); });
        SettingsPanelTest::TearDown();
    }
    int m_sendModeFound = -1;

    // The stored name of the mark, "<none>" when the list lacks it.
    std::string storedMark(int id) const
    {
        Json::Value marks;
        if (JSONUtils::parseJSON(m_waiter->getSettingMark(), marks) && marks["tagList"].isArray())
            for (const Json::Value& tag : marks["tagList"])
                if (JSONUtils::optInt("id", tag, 0) == id)
                    return JSONUtils::optString("tagName", tag, "");
        return "<none>";
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::shared_ptr<WaiterService> m_waiter;
};

TEST_F(SettingsAreasTest, MarkNamesAreSavedAsTheAgentLeavesThemAndARefusalKeepsTheStoredOne)
{
    auto panel = openPanel();
    // Tabbing through the fields as they come, defaults included, sends nothing.
    const int sent = standIn().gatewayCalls("talloSetWaiterSettings");
    for (const char* name : {"RedMark", "YellowMark", "BlueMark", "GreenMark"}) {
        auto* edit = panel->findChild<vorq::CountLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    testsupport::pumpFor(500);
    EXPECT_EQ(standIn().gatewayCalls("talloSetWaiterSettings"), sent);

    struct Row
    {
        const char* edit;
        QString typed;
        QString shown;
        int id;
    };
    // The field takes blanks out as they are typed, and a seventh character never comes.
    const std::vector<Row> rows = {
        {"RedMark", "Vip", "Vip", 8},
        {"RedMark", "ab cd", "abcd", 8},
        {"YellowMark", "Gold", "Gold", 1},
        {"YellowMark", "", "Yellow", 1},
        {"BlueMark", "abcdefgh", "abcdef", 4},
        {"GreenMark", "Kept", "Kept", 2},
    };
    for (const Row& row : rows) {
        auto* edit = panel->findChild<vorq::CountLineEdit*>(row.edit);
        ASSERT_NE(edit, nullptr) << row.edit;
        type(edit, row.typed);
        EXPECT_EQ(edit->text(), row.shown) << row.edit;
        EXPECT_TRUE(testsupport::pumpUntil([&] { return storedMark(row.id) == row.shown.toStdString(); }))
            << row.edit << " " << m_waiter->getSettingMark();
    }
    EXPECT_EQ(toastTexts(panel.get()), QStringList());

    // Refused by the server: the error toast, and the stored name stays for the next opening.
    scriptGateway([] {
        Json::Value answers(Json::objectValue);
        answers["talloSetWaiterSettings"]["json"] = refusal();
        return answers;
    }());
    auto* green = panel->findChild<vorq::CountLineEdit*>("GreenMark");
    type(green, QStringLiteral("Lost"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel.get()).contains("Setting failed"); }));
    EXPECT_EQ(storedMark(2), "Kept");
    // Closing the page leaves the field, which offers the refused name once more: the
    // server still refuses it.
    panel.reset();
    panel = openPanel();
    EXPECT_EQ(panel->findChild<vorq::CountLineEdit*>("GreenMark")->text(), QStringLiteral("Kept"));
    EXPECT_EQ(panel->findChild<vorq::CountLineEdit*>("RedMark")->text(), QStringLiteral("abcd"));
    // The stand-in's marks as at the first start (none written), read in again.
    scriptGateway(Json::Value(Json::objectValue));
    pullSettingsAgain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return storedMark(8) != "abcd" && storedMark(2) != "Kept"; }, 10000))
        << m_waiter->getSettingMark();
}

TEST_F(SettingsAreasTest, ReceptionAreaFollowsTheInvitationSwitch)
{
    auto panel = openPanel();
    const bool open = vorq::SettingHandle::isInviteEvaluateOpen();
    EXPECT_EQ(panel->findChild<vorq::LineEdit*>("InviteCommentsEdit") != nullptr, open);
    EXPECT_EQ(hasLabel(panel.get(), "Review invitation"), open);
    EXPECT_EQ(hasLabel(panel.get(), "Invite a review"), open);
    // The online consultation group comes straight before the assistant's when closed.
    QLabel* online = nullptr;
    QLabel* assistant = nullptr;
    for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("SubTitleLabel"))) {
        if (label->text() == "Current consultations")
            online = label;
        if (label->text() == "Customer assistant")
            assistant = label;
    }
    ASSERT_TRUE(online && assistant);
    EXPECT_LT(online->mapTo(panel.get(), QPoint()).y(), assistant->mapTo(panel.get(), QPoint()).y());
    QRadioButton* noLoad = radio(panel.get(), "Load none");
    QRadioButton* recent = radio(panel.get(), "Load those of the last 8 hours");
    ASSERT_TRUE(noLoad && recent);
    EXPECT_TRUE(noLoad->isChecked() != recent->isChecked());
}

// The reception area shows the invitation group as the shop's setting says, whether the page
// is the first to ask or an input box was built before it.
TEST_F(SettingsAreasTest, TheInvitationGroupFollowsTheShopsSettingWhoeverAskedFirst)
{
    for (const bool open : {false, true, false}) {
        inviteToEvaluate(open);
        if (HasFatalFailure())
            return;
        for (const bool boxFirst : {false, true}) {
            const std::string label = std::string(open ? "open" : "closed") + (boxFirst ? ", a box before" : "");
            std::unique_ptr<vorq::ReceptionEditBoxWidget> box;
            if (boxFirst) {
                box = std::make_unique<vorq::ReceptionEditBoxWidget>();
                box->show();
                testsupport::pumpFor(100);
            }
            auto panel = openPanel();
            EXPECT_EQ(hasLabel(panel.get(), "Review invitation"), open) << label;
            EXPECT_EQ(panel->findChild<vorq::LineEdit*>("InviteCommentsEdit") != nullptr, open) << label;
        }
    }
}

TEST_F(SettingsAreasTest, TheInvitationEditStoresANewTextAndARefusalKeepsTheField)
{
    inviteToEvaluate(true);
    ASSERT_FALSE(HasFatalFailure());
    auto panel = openPanel();
    panel->scrollToNavID(4);
    testsupport::pumpFor(300);
    auto* field = panel->findChild<vorq::LineEdit*>("InviteCommentsEdit");
    ASSERT_NE(field, nullptr);
    // The dialog runs modally: the agent types and confirms while it is open, and closes
    // it himself when it stays.
    int tips = 0;
    auto edit = [&](const QString& text) {
        bool typed = false;
        QElapsedTimer sinceConfirm;
        QTimer agent;
        QObject::connect(&agent, &QTimer::timeout, [&] {
            auto* dialog = panel->findChild<vorq::InviteCommentsDialog*>();
            if (!dialog || !dialog->isVisible())
                return;
            // The refusal's tip over the dialog: read and closed.
            auto* tip = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (tip && tip != dialog) {
                ++tips;
                tip->reject();
                return;
            }
            if (typed) {
                if (sinceConfirm.elapsed() > 1500)
                    dialog->reject();
                return;
            }
            typed = true;
            QTextEdit* editor = dialog->findChild<QTextEdit*>();
            editor->setFocus();
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, text);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn")), Qt::LeftButton);
            sinceConfirm.start();
        });
        agent.start(50);
        QTest::mouseClick(button(panel.get(), "Edit"), Qt::LeftButton);
        agent.stop();
        return typed;
    };
    const QString text = QStringLiteral("Rate us %1").arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    ASSERT_TRUE(edit(text));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return field->text() == text; }, 15000)) << field->text().toStdString();
    EXPECT_TRUE(toastTexts(panel.get()).contains("Setting saved"));

    // Refused by the server: the dialog stays until closed, the field keeps the stored text.
    dropToasts(panel.get());
    const devserver::PacketHandler own = standIn().handlerOf("invite_message_set");
    standIn().handle("invite_message_set", [](const Json::Value&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return devserver::Reply::body(answer);
    });
    ASSERT_TRUE(edit(QStringLiteral("Refused text")));
    standIn().handle("invite_message_set", own);
    EXPECT_EQ(tips, 1);
    testsupport::pumpFor(200);
    EXPECT_EQ(field->text(), text);
    EXPECT_FALSE(toastTexts(panel.get()).contains("Setting saved"));
    EXPECT_EQ(m_waiter->inviteMessage(), text);

    // The shop's text as at the first start (none), for the pages of the cases after.
    auto cleared = std::make_shared<int>(0);
    m_waiter->settingInviteMessage(QString(), [cleared](int code) { *cleared = code; });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return *cleared == 1 && m_waiter->inviteMessage().isEmpty(); }, 15000))
        << "the text stayed: " << m_waiter->inviteMessage().toStdString();
}

TEST_F(SettingsAreasTest, GeneralAreaImageCheckCacheFieldAndOneDialogPerClick)
{
    store([&](SettingService::ResultCallback cb) { m_settings->setFakeImageCheck(1, cb); });
    auto panel = openPanel();
    QCheckBox* tools = box(panel.get(), "Show the picture check tool");
    ASSERT_NE(tools, nullptr);
    EXPECT_FALSE(tools->isChecked()) << "stored inverted";
    panel->scrollToNavID(5);
    testsupport::pumpFor(300);
    QTest::mouseClick(tools, Qt::LeftButton);
    auto value = std::make_shared<int>(-99);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        m_settings->querySetting("FakeImageKey", [value](int v) { *value = v; });
        testsupport::pumpFor(20);
        return *value == 0;
    }));

    auto* field = panel->findChild<vorq::LineEdit*>("CacheFolderEdit");
    ASSERT_NE(field, nullptr);
    const QString before = field->text();
    EXPECT_EQ(before.toStdString(), VORQCore::shareInstance()->getCoreConfig().dataRoot);
    QTest::keyClicks(field, "typed");
    EXPECT_EQ(field->text(), before);
    EXPECT_FALSE(field->isEnabled());

    vorq::PushButton* clear = button(panel.get(), "Clear cache");
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    QTest::mouseClick(clear, Qt::LeftButton);
    QList<vorq::CacheCleanupDialog*> dialogs = panel->findChildren<vorq::CacheCleanupDialog*>();
    ASSERT_EQ(dialogs.size(), 2);
    QPointer<vorq::CacheCleanupDialog> first(dialogs[0]);
    QPointer<vorq::CacheCleanupDialog> second(dialogs[1]);
    first->close();
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!first && !second) << "freed on close";
}

TEST_F(SettingsAreasTest, TheImageCheckSwitchReachesTheReceptionPage)
{
    frametest::Pages pages;
    frametest::RecordingWidget& reception = pages.add("reception_frame_webview");
    auto panel = openPanel();
    panel->scrollToNavID(5);
    testsupport::pumpFor(300);
    QCheckBox* tools = box(panel.get(), "Show the picture check tool");
    ASSERT_NE(tools, nullptr);
    for (int round = 0; round < 2; ++round) {
        const int stored = tools->isChecked() ? 1 : 0; // the inverse of the box once clicked
        const std::size_t before = reception.pushes().size();
        QTest::mouseClick(tools, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return reception.pushes().size() > before; })) << round;
        const Json::Value push = reception.pushes().back();
        EXPECT_EQ(push["type"].asString(), "user_setting") << round;
        EXPECT_EQ(push["body"]["settingCode"].asString(), "FakeImageKey") << round;
        EXPECT_EQ(push["body"]["settingIntValue"].asInt(), stored) << round;
    }
}

TEST_F(SettingsAreasTest, SecurityButtonsOpenTheAccountSecuritySite)
{
    UrlCatcher urls({"http", "https"});
    auto panel = openPanel();
    panel->scrollToNavID(8);
    testsupport::pumpFor(300);
    EXPECT_NE(box(panel.get(), "Remember password"), nullptr);
    const QString site = QString::fromStdString(VORQCore::shareInstance()->getCoreConfig().accountSecurityUrl);
    for (const auto& row : std::vector<std::pair<QString, QString>>{{"Change password", "/process/editPwd?s=1"},
                                                                    {"Account security center", "/process/center?s=1"}}) {
        urls.opened.clear();
        vorq::PushButton* b = button(panel.get(), row.first);
        ASSERT_NE(b, nullptr) << row.first.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !urls.opened.isEmpty(); })) << row.first.toStdString();
        EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(site + row.second)});
    }
}

TEST_F(SettingsAreasTest, CacheFolderThroughTheFolderAndSpaceSeams)
{
    QTemporaryDir picked;
    ASSERT_TRUE(picked.isValid());
    auto panel = openPanel();
    auto* field = panel->findChild<vorq::LineEdit*>("CacheFolderEdit");
    ASSERT_NE(field, nullptr);
    const QString shownAtStart = field->text();
    QString answer;
    panel->handle().setFolderPicker([&answer](QWidget*) { return answer; });
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto freeMiB = std::make_shared<std::atomic<long long>>(0);
    OSUtils::setDiskSpaceProbe([reads, freeMiB](const QString&) {
        ++*reads;
        return double(freeMiB->load()) / 1024;
    });
    const QString userFile = FileUtils::cacheRootFile();
    auto storedRoot = [&] { return QSettings(userFile, QSettings::IniFormat).value("Cache/RootPath").toString(); };
    QString derived = picked.path();
    ASSERT_TRUE(FileUtils::appendAppCacheDir(derived));

    QTemporaryDir readOnly;
    ASSERT_TRUE(QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner));
    // As root every folder but procfs's own is writable.
    const QString refused = QFileInfo(readOnly.path()).isWritable() ? QStringLiteral("/proc/self") : readOnly.path();

    struct Row
    {
        QString folder;
        long long mib;
        QString toast;
        bool stored;
        int spaceReads;
    };
    const QString small = "Saved. Free space there is low: consider another folder";
    const std::vector<Row> rows = {
        {QString(), 900, QString(), false, 0},
        {refused, 900, "That folder cannot be written: setting failed", false, 0},
        {picked.path() + "/missing", 900, "Setting failed", false, 0},
        {picked.path(), 100, "Too little free space there: setting failed", false, 1},
        {picked.path(), 101, small, true, 1},
        {picked.path(), 500, small, true, 1},
        {picked.path(), 501, "Setting saved", true, 1},
    };
    for (const Row& row : rows) {
        const std::string name = row.folder.toStdString() + " " + std::to_string(row.mib);
        QFile::remove(userFile);
        field->setText(shownAtStart);
        dropToasts(panel.get());
        answer = row.folder;
        *freeMiB = row.mib;
        *reads = 0;
        QTest::mouseClick(button(panel.get(), "Change folder"), Qt::LeftButton);
        EXPECT_EQ(toastTexts(panel.get()), row.toast.isEmpty() ? QStringList() : QStringList{row.toast}) << name;
        EXPECT_EQ(reads->load(), row.spaceReads) << name;
        EXPECT_EQ(storedRoot(), row.stored ? picked.path() : QString()) << name;
        EXPECT_EQ(field->text(), row.stored ? derived : shownAtStart) << name;
    }

    // A user file that cannot be written: the error, and the field keeps its folder.
    QFile::remove(userFile);
    ASSERT_TRUE(QDir().mkpath(userFile));
    field->setText(shownAtStart);
    dropToasts(panel.get());
    *freeMiB = 900;
    answer = picked.path();
    QTest::mouseClick(button(panel.get(), "Change folder"), Qt::LeftButton);
    EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting failed"});
    EXPECT_EQ(field->text(), shownAtStart);
    QDir(userFile).removeRecursively();
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Types on the shortcut area that never reach the system: the reserved keys and the
// in-application ones.
TEST_F(SettingsAreasTest, ReservedKeysAreRefusedAndShowTheKeyInEffectAgain)
{
    auto panel = openPanel();
    QList<vorq::HotkeyLineEdit*> fields = panel->findChildren<vorq::HotkeyLineEdit*>();
    ASSERT_EQ(fields.size(), 5);
    auto storedKeys = [this] {
        return std::vector<std::string>{m_settings->getScreenHotKey(), m_settings->getOpenTALLOHotKey(),
                                        m_settings->getOpenMsgBoxKey(), m_settings->getSwitchLongestTimeHotKey(),
                                        m_settings->getSwitchLatestUserHotKey()};
    };
    const std::vector<std::string> before = storedKeys();
    for (vorq::HotkeyLineEdit* field : fields) {
        const QString shown = field->text();
        dropToasts(panel.get());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_5, Qt::ControlModifier);
        EXPECT_EQ(toastTexts(panel.get()), QStringList{"That shortcut is taken: setting failed"}) << field->getTypeId();
        EXPECT_EQ(field->text(), shown) << field->getTypeId();
    }
    testsupport::pumpFor(100);
    EXPECT_EQ(storedKeys(), before) << "no setter called";
    // F6 and Ctrl+F6 go on to the type's rules: the message-box key is stored.
    vorq::HotkeyLineEdit* msgBox = nullptr;
    for (vorq::HotkeyLineEdit* field : fields)
        if (field->getTypeId() == 3)
            msgBox = field;
    ASSERT_NE(msgBox, nullptr);
    for (const auto& key : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_F5, Qt::ControlModifier},
                                                                                 {Qt::Key_F6, Qt::NoModifier},
                                                                                 {Qt::Key_F6, Qt::ControlModifier}}) {
        dropToasts(panel.get());
        QTest::keyClick(msgBox, key.first, key.second);
        ShortcutKeyInfo typed;
        typed.setKey(true, key.first, key.second);
        const bool reserved = key.first == Qt::Key_F5;
        if (reserved) {
            EXPECT_EQ(toastTexts(panel.get()), QStringList{"That shortcut is taken: setting failed"});
            continue;
        }
        EXPECT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel.get()) == QStringList{"Setting saved"}; }))
            << typed.shortcutString().toStdString();
        ShortcutKeyInfo stored;
        stored.fromJsonString(m_settings->getOpenMsgBoxKey(), 0, 0);
        EXPECT_EQ(stored, typed) << typed.shortcutString().toStdString();
    }
    store([&](SettingService::ResultCallback cb) { m_settings->setOpenMsgBoxKey(before[2], cb); });
}

// The shortcut list names the keys that send as the agent chose them beside Send: Enter
// sends and Ctrl+Enter makes a new line, or the other way round; Alt+S always. It named
// Enter and Ctrl+Enter together, so Ctrl+Return broke the line where the list said it sent.
// A choice made in the input box while the list shows is followed.
TEST_F(SettingsAreasTest, TheSendRowNamesTheKeysThatSendInTheChosenMode)
{
    const auto sendRow = [](QWidget* panel) -> QString {
        for (QFormLayout* form : panel->findChildren<QFormLayout*>()) {
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
                QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
                auto* label = caption ? qobject_cast<QLabel*>(caption->widget()) : nullptr;
                auto* keys = field ? qobject_cast<QLabel*>(field->widget()) : nullptr;
                if (label && keys && label->text() == QLatin1String("Send message"))
                    return keys->text();
            }
        }
        return QStringLiteral("no row");
    };
    const QString enter = ShortcutKeyInfo::shortcutKeyString(Qt::Key_Enter, QKeySequence::NativeText);
    const QString ctrlEnter = ShortcutKeyInfo::shortcutKeyString(Qt::CTRL + Qt::Key_Enter, QKeySequence::NativeText);
    const QString altS = ShortcutKeyInfo::shortcutKeyString(Qt::ALT + Qt::Key_S, QKeySequence::NativeText);
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        store([&](SettingService::ResultCallback cb) { m_settings->setSendShortcutKey(mode, cb); });
        auto panel = openPanel();
        const QString shown = sendRow(panel.get());
        EXPECT_TRUE(shown.contains(altS)) << shown.toStdString();
        EXPECT_EQ(shown.contains(ctrlEnter), mode == 1) << shown.toStdString();
        EXPECT_EQ(QString(shown).remove(ctrlEnter).contains(enter), mode == 0) << shown.toStdString();
    }
    auto panel = openPanel();
    ReceptionEditBoxWidget box;
    box.resize(640, 220);
    box.show();
    auto* arrow = box.findChild<QPushButton*>(QStringLiteral("SendMenuDown"));
    ASSERT_NE(arrow, nullptr);
    // The send button's arrow and the menu's entry, as the agent chooses.
    const auto choose = [arrow](const QString& entry) {
        auto timer = std::make_shared<QTimer>();
        timer->setInterval(10);
        QObject::connect(timer.get(), &QTimer::timeout, [timer, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer->stop();
            for (QAction* action : menu->actions())
                if (action->text() == entry)
                    action->trigger();
            menu->close();
        });
        timer->start();
        QTest::mouseClick(arrow, Qt::LeftButton);
    };
    const auto entry = [](Qt::KeyboardModifiers modifiers) {
        return QCoreApplication::translate("vorq::ReceptionEditBoxWidget", "send by %1")
            .arg(ShortcutKeyInfo::shortcutKeyString(Qt::Key_Enter, modifiers));
    };
    choose(entry(Qt::NoModifier));
    EXPECT_FALSE(sendRow(panel.get()).contains(ctrlEnter)) << "the list kept the old choice";
    choose(entry(Qt::ControlModifier));
    EXPECT_TRUE(sendRow(panel.get()).contains(ctrlEnter)) << "the list kept the old choice";
    EXPECT_EQ(m_settings->sendShortcutKey(), 1);
}

TEST_F(SettingsAreasTest, HostModeShowsTheHostRowAndTheFixedShortcutsOnly)
{
    for (bool host : {false, true}) {
        auto panel = openPanel([host] { return host; });
        EXPECT_EQ(panel->findChildren<vorq::HotkeyLineEdit*>().size(), host ? 3 : 5) << host;
        int shownFields = 0;
        for (vorq::HotkeyLineEdit* field : panel->findChildren<vorq::HotkeyLineEdit*>())
            shownFields += field->isHidden() ? 0 : 1;
        EXPECT_EQ(shownFields, host ? 0 : 5) << host;
        EXPECT_EQ(hasLabel(panel.get(), "Redivadev shortcuts"), host);
        EXPECT_EQ(button(panel.get(), "Shortcut settings") != nullptr, host);
        EXPECT_TRUE(box(panel.get(), "Screenshot")->isHidden() == host);
        EXPECT_EQ(hasLabel(panel.get(), "Switch to this account's newest customer"), !host);
        EXPECT_TRUE(hasLabel(panel.get(), "Close the Tallo workbench"));
        EXPECT_TRUE(hasLabel(panel.get(), "Switch to the account of that number"));
    }
}

} // namespace

namespace {

Json::Value scene(const std::string& code, const Json::Value& isShow, bool isOpen, const std::string& url,
                  int height = 0)
{
    Json::Value value(Json::objectValue);
    value["settingCode"] = code;
    value["settingName"] = "scene " + code;
    value["settingImageUrl"] = url;
    value["settingImageWidth"] = 100;
    if (height > 0)
        value["settingImageHeight"] = height;
    value["settings"]["isShow"] = isShow;
    value["settings"]["isOpen"] = isOpen;
    return value;
}

// The rows of the scene list under its header, in order.
QList<vorq::BaseWidget*> sceneRows(QWidget* panel)
{
    return panel->findChildren<vorq::BaseWidget*>(QStringLiteral("ScenceSwitchList"));
}

class SettingsScenesTest : public SettingsAreasTest
{
protected:
    void TearDown() override
    {
        // The stand-in's own list again, empty, for the pages of the cases after: the
        // refresh's switch, which the stand-in keeps as written, goes with the clear after it.
        useSceneList(Json::Value(Json::arrayValue));
        scriptGateway(Json::Value(Json::objectValue));
        SettingsAreasTest::TearDown();
    }

    // The workbench stores the list the gateway answers with, as it does after a switch.
    void useSceneList(const Json::Value& body)
    {
        Json::Value answers(Json::objectValue);
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["msg"] = "success";
        if (!body.isNull())
            answer["body"] = body;
        answers["getIntelligentSwitchList"]["json"] = answer;
        scriptGateway(answers);
        auto answered = std::make_shared<bool>(false);
        m_waiter->agentSwitchSet(1, "refresh", [answered](int, const std::string&) { *answered = true; });
        ASSERT_TRUE(testsupport::pumpUntil([answered] { return *answered; }, 15000));
        const std::string expected = JSONUtils::stringFromJSON(body);
        auto stored = std::make_shared<std::string>();
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                m_waiter->readAgentSwitchSetting([stored](const std::string& list) { *stored = list; });
                testsupport::pumpFor(20);
                return *stored == expected;
            },
            15000))
            << *stored;
    }

    std::unique_ptr<SettingsPanel> openScenes()
    {
        auto panel = openPanel();
        panel->scrollToNavID(7);
        testsupport::pumpFor(300);
        return panel;
    }
};

} // namespace

TEST_F(SettingsScenesTest, ListTextsThatAreNoArrayHideTheAreaAndItsButton)
{
    Json::Value object(Json::objectValue);
    object["settingCode"] = "x";
    for (const Json::Value& body : {Json::Value("text"), object, Json::Value()}) {
        useSceneList(body);
        auto panel = openScenes();
        QList<QLabel*> titles = panel->findChildren<QLabel*>(QStringLiteral("AreaTitleLabel"));
        ASSERT_EQ(titles.size(), 8);
        EXPECT_TRUE(titles[6]->isHidden()) << body.toStyledString();
        EXPECT_TRUE(button(panel->findChild<vorq::VerticalNavBar*>(), "AI assistance")->isHidden());
        // Area 8 follows area 6 directly.
        QList<vorq::BaseWidget*> frames = panel->findChildren<vorq::BaseWidget*>(QStringLiteral("AreaWidget"));
        EXPECT_LT(frames[5]->geometry().bottom(), titles[7]->geometry().top());
        EXPECT_GT(titles[7]->geometry().top() - frames[5]->geometry().bottom(), 0);
        EXPECT_LT(titles[7]->geometry().top() - frames[5]->geometry().bottom(), 20);
    }
}

TEST_F(SettingsScenesTest, ShownScenesEachGetARowWithItsOwnPicture)
{
    // Two pictures whose addresses end in the same file name, a missing one, none.
    auto serve = [](const std::string& path, int width) {
        const std::string bytes = testsupport::pngBytes(width, 10);
        standIn().route("GET", path, [bytes](const devserver::HttpExchange&) {
            return devserver::HttpAnswer::text(bytes, 200, "image/png");
        });
        return standIn().httpBase() + path;
    };
    const std::string one = serve("/scenes/one/pic.png", 40);
    const std::string two = serve("/scenes/two/pic.png", 20);
    Json::Value list(Json::arrayValue);
    list.append(scene("one", true, true, one));
    list.append(scene("two", "true", false, two, 60));
    list.append(scene("missing", true, false, standIn().httpBase() + "/scenes/none.png"));
    list.append(scene("hidden", false, true, one));
    list.append(scene("noFlags", true, true, one));
    list[4].removeMember("settings");
    useSceneList(list);

    auto panel = openScenes();
    QList<vorq::BaseWidget*> rows = sceneRows(panel.get());
    ASSERT_EQ(rows.size(), 3);
    auto picture = [](QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("ScencePicture")); };
    auto widthOf = [&](QWidget* row) { return picture(row)->pixmap(Qt::ReturnByValue).width(); };
    EXPECT_TRUE(testsupport::pumpUntil([&] { return widthOf(rows[0]) == 40 && widthOf(rows[1]) == 20; }, 15000))
        << widthOf(rows[0]) << " " << widthOf(rows[1]);
    testsupport::pumpFor(200);
    EXPECT_NE(widthOf(rows[2]), 40) << "the default picture stays";
    EXPECT_FALSE(picture(rows[2])->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(rows[0]->height(), vorq::DpiTool::scaleDefault(114));
    EXPECT_EQ(rows[1]->height(), vorq::DpiTool::scaleDefault(84));
    EXPECT_TRUE(rows[0]->findChild<QCheckBox*>()->isChecked());
    EXPECT_FALSE(rows[1]->findChild<QCheckBox*>()->isChecked()) << "shown by the string true, not open";

    // A click stores the switch and tells its result.
    const std::size_t before = testsupport::gatewayBodies(standIn(), "setIntelligentSwitch").size();
    // The box has no text: the agent clicks its indicator.
    QCheckBox* second = rows[1]->findChild<QCheckBox*>();
    QStyleOptionButton option;
    option.initFrom(second);
    const QRect indicator = second->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, second);
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, indicator.center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel.get()) == QStringList{"Setting saved"}; }, 15000));
    const std::vector<Json::Value> sent = testsupport::gatewayBodies(standIn(), "setIntelligentSwitch");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back()["settings"][0]["settingCode"].asString(), "two");
    EXPECT_EQ(JSONUtils::optInt("isOpen", sent.back()["settings"][0]["settings"], -1), 1);
}

TEST_F(SettingsScenesTest, AnEmptyListBadScenesAndAPageClosedBeforeTheList)
{
    useSceneList(Json::Value(Json::arrayValue));
    auto panel = openScenes();
    EXPECT_TRUE(sceneRows(panel.get()).isEmpty());
    EXPECT_FALSE(panel->findChildren<QLabel*>(QStringLiteral("AreaTitleLabel"))[6]->isHidden());
    // No table's headers over nothing: a line says there is no scene.
    const QList<QLabel*> headers = panel->findChildren<QLabel*>(QStringLiteral("ScenceTitleLabel"));
    EXPECT_EQ(headers.size(), 2);
    for (QLabel* header : headers)
        EXPECT_TRUE(header->isHidden()) << header->text().toStdString();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("ExplainLabel")))
                if (label->text() == QStringLiteral("No scenes to set for this shop yet") && !label->isHidden())
                    return true;
            return false;
        },
        5000));
    panel.reset();

    // Many scenes, a name of 50,000 characters, a picture that does not decode.
    standIn().putFile("scene-broken.png", "these bytes are no picture");
    Json::Value list(Json::arrayValue);
    Json::Value longName = scene("long", true, false, standIn().fileUrl("scene-broken.png"));
    longName["settingName"] = std::string(50000, 'n');
    list.append(longName);
    for (int i = 0; i < 10000; ++i)
        list.append(scene(std::to_string(i), i % 100 == 0, false, std::string()));
    useSceneList(list);
    {
        // Gone before the list is read back.
        auto early = std::make_unique<SettingsPanel>();
        early->init();
    }
    panel = openScenes();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sceneRows(panel.get()).size() == 101; }, 15000));
    testsupport::pumpFor(300);
    EXPECT_FALSE(sceneRows(panel.get())[0]->findChild<QLabel*>(QStringLiteral("ScencePicture"))->pixmap(Qt::ReturnByValue).isNull());
}

// Scene names are the server's texts: each is shown as written, none as markup.
TEST_F(SettingsScenesTest, SceneNamesAreShownAsWritten)
{
    const std::string names[] = {"<b>bold</b> words", "<img src=\"file:///etc/hostname\"> look",
                                 "<table><tr><td>x</td><td>y</td></tr></table>", "<a href=\"file:///etc/passwd\">open</a>"};
    Json::Value list(Json::arrayValue);
    for (const std::string& name : names) {
        Json::Value row = scene("s" + std::to_string(list.size()), true, false, std::string());
        row["settingName"] = name;
        list.append(row);
    }
    useSceneList(list);
    auto panel = openScenes();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sceneRows(panel.get()).size() == 4; }, 15000));
    const QList<vorq::BaseWidget*> rows = sceneRows(panel.get());
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = rows[i]->findChild<QLabel*>(QStringLiteral("ScenceCheckNameLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << names[i];
        EXPECT_EQ(label->text().toStdString(), names[i]);
    }
}

// A scene picture of 8000x6000, one whose header claims 60000x60000 and a scene sized far
// past its column: the page opens, the pictures are read off the main thread at their
// shown size, the claimed one keeps the placeholder with a log line, and the sizes are cut.
TEST_F(SettingsScenesTest, ScenePicturesOfAnySizeAreReadOffTheMainThreadAtTheirShownSize)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    auto serve = [](const std::string& path, const QString& file) {
        QFile picture(file);
        EXPECT_TRUE(picture.open(QIODevice::ReadOnly));
        const std::string bytes = picture.readAll().toStdString();
        standIn().route("GET", path, [bytes](const devserver::HttpExchange&) {
            return devserver::HttpAnswer::text(bytes, 200, "image/png");
        });
        return standIn().httpBase() + path;
    };
    Json::Value list(Json::arrayValue);
    list.append(scene("large", true, false, serve("/scenes/large.png", files.large)));
    list.append(scene("claims", true, false, serve("/scenes/claims.png", files.claimsHuge)));
    Json::Value wide = scene("wide", true, false, std::string());
    wide["settingImageWidth"] = 2000000000;
    wide["settingImageHeight"] = 2000000000;
    list.append(wide);
    useSceneList(list);

    outsidepictures::Reads reads;
    reads.hold();
    LogCapture log;
    auto panel = openScenes();
    QList<vorq::BaseWidget*> rows = sceneRows(panel.get());
    ASSERT_EQ(rows.size(), 3);
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 2));
    auto picture = [](QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("ScencePicture")); };
    QLabel* large = picture(rows[0]);
    const QSize fitted = QSize(8000, 6000).scaled(large->size(), Qt::KeepAspectRatio);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return large->pixmap(Qt::ReturnByValue).size() == fitted; }))
        << large->pixmap(Qt::ReturnByValue).width();
    testsupport::pumpFor(50);
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), 1) << log.text();
    EXPECT_NE(picture(rows[1])->pixmap(Qt::ReturnByValue).size(), fitted) << "the placeholder stays";
    EXPECT_FALSE(picture(rows[1])->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(picture(rows[2])->size(), vorq::DpiTool::scaleDefault(QSize(536, 240)));
    EXPECT_EQ(rows[2]->height(), vorq::DpiTool::scaleDefault(264));
}

namespace {

class SettingsAreasGoldenTest : public testsupport::InEachLanguage, public SettingsScenesTest
{
    // What a check of the language leaves out: the reply scenes as the server names them.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Reply hints"), QStringLiteral("Order help"), QStringLiteral("After sale")}};
protected:
    // The settings the pictures store go back after them: the later cases' pages show what
    // the process had.
    void SetUp() override
    {
        SettingsScenesTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::shared_ptr<SettingService> s = m_settings;
        m_putBack = {
            [s, v = s->getCAFreeLogin()](SettingService::ResultCallback cb) { s->setCAFreeLogin(v, cb); },
            [s, v = s->getCABakupUrlEnable()](SettingService::ResultCallback cb) { s->setCABakupUrlEnable(v, cb); },
            [s, v = s->qrAutoMatching()](SettingService::ResultCallback cb) { s->qrAutoMatching(v, cb); },
            [s, v = s->getRepeatMarkSwitch()](SettingService::ResultCallback cb) { s->setRepeatMarkSwitch(v, cb); },
            [s, v = s->getReceptRememberPosSwitch()](SettingService::ResultCallback cb) {
                s->setReceptRememberPosSwitch(v, cb);
            },
        };
        auto read = std::make_shared<std::pair<u64, i64>>(0, -1);
        VORQCore::shareInstance()->sessionService()->loadConsultationSetting(
            [read](u64 duration, i64 join) { *read = {duration, join}; });
        ASSERT_TRUE(testsupport::pumpUntil([read] { return read->second >= 0; }, 15000));
        m_consultation = *read;
    }

    void TearDown() override
    {
        for (const auto& write : m_putBack)
            store(write);
        if (m_consultation.second >= 0) {
            const auto sessions = VORQCore::shareInstance()->sessionService();
            auto written = std::make_shared<int>(0);
            sessions->restoreRecentConsultationDuration(m_consultation.first, [written](int) { ++*written; });
            sessions->mutilEndMsgJoinOnline(m_consultation.second, [written](int) { ++*written; });
            EXPECT_TRUE(testsupport::pumpUntil([written] { return *written == 2; }, 15000))
                << "the consultation settings were not put back";
        }
        SettingsScenesTest::TearDown();
    }

    // What other cases leave stored goes back to the first start's values.
    void storeFirstStart()
    {
        for (const auto& mark : std::vector<std::pair<int, const char*>>{{8, "Red"}, {1, "Yellow"}, {4, "Blue"}, {2, "Green"}}) {
            Json::Value change(Json::objectValue);
            change["id"] = mark.first;
            change["tagName"] = mark.second;
            auto code = std::make_shared<int>(0);
            m_waiter->settingMarkSync(change, [code](int answer, const Json::Value&) { *code = answer; });
            ASSERT_TRUE(testsupport::pumpUntil([code] { return *code != 0; }, 15000));
            ASSERT_EQ(*code, 1);
        }
        using Write = std::function<void(SettingService::ResultCallback)>;
        const std::vector<Write> writes = {
            [&](SettingService::ResultCallback cb) { m_settings->setCAFreeLogin(0, cb); },
            [&](SettingService::ResultCallback cb) { m_settings->setCABakupUrlEnable(0, cb); },
            [&](SettingService::ResultCallback cb) { m_settings->qrAutoMatching(1, cb); },
            [&](SettingService::ResultCallback cb) { m_settings->setRepeatMarkSwitch(0, cb); },
            [&](SettingService::ResultCallback cb) { m_settings->setReceptRememberPosSwitch(1, cb); },
            [&](SettingService::ResultCallback cb) { m_settings->setScreenHotKey(std::string(), cb); },
            [&](SettingService::ResultCallback cb) { m_settings->setOpenTALLOHotKey(std::string(), cb); },
            [&](SettingService::ResultCallback cb) { m_settings->setOpenMsgBoxKey(std::string(), cb); },
            [&](SettingService::ResultCallback cb) { m_settings->setSwitchLongestTimeHotKey(std::string(), cb); },
            [&](SettingService::ResultCallback cb) { m_settings->setSwitchLatestUserHotKey(std::string(), cb); },
        };
        for (const Write& write : writes)
            store(write);
        const auto sessions = VORQCore::shareInstance()->sessionService();
        auto written = std::make_shared<int>(0);
        sessions->restoreRecentConsultationDuration(28800000, [written](int) { ++*written; });
        sessions->mutilEndMsgJoinOnline(0, [written](int) { ++*written; });
        ASSERT_TRUE(testsupport::pumpUntil([written] { return *written == 2; }, 15000));
    }

private:
    std::vector<std::function<void(SettingService::ResultCallback)>> m_putBack;
    std::pair<u64, i64> m_consultation{0, -1};
};

TEST_P(SettingsAreasGoldenTest, ReceptionShortcutAndAiAreas)
{
    const int dpi = GetParam().dpi;
    storeFirstStart();
    auto serve = [](const std::string& path, int width, int height) {
        const std::string bytes = testsupport::pngBytes(width, height);
        standIn().route("GET", path, [bytes](const devserver::HttpExchange&) {
            return devserver::HttpAnswer::text(bytes, 200, "image/png");
        });
        return standIn().httpBase() + path;
    };
    Json::Value list(Json::arrayValue);
    list.append(scene("reply", true, true, serve("/golden/reply.png", 520, 90)));
    list.append(scene("order", true, false, serve("/golden/order.png", 260, 60), 60));
    list.append(scene("after-sale", "true", true, std::string()));
    list[0]["settingName"] = "Reply hints";
    list[1]["settingName"] = "Order help";
    list[2]["settingName"] = "After sale";
    useSceneList(list);
    // The pictures show the invitation to evaluate open (after the list's script, which clears
    // the gateway's).
    inviteToEvaluate(true);
    ASSERT_FALSE(HasFatalFailure());
    auto page = [](int area) {
        return [area]() -> QWidget* {
            auto* panel = new SettingsPanel;
            panel->setHostChannelProbe([] { return false; });
            panel->init();
            panel->resize(vorq::DpiTool::scaleDefault(QSize(1280, 640)));
            panel->setAttribute(Qt::WA_ShowWithoutActivating);
            panel->show();
            testsupport::pumpFor(300);
            panel->scrollToNavID(area);
            testsupport::pumpFor(600);
            return panel;
        };
    };
    for (const auto& shot : std::vector<std::pair<QString, int>>{{"settings_reception", 4}, {"settings_shortcuts", 6},
                                                                 {"settings_ai", 7}}) {
        const QString name = QStringLiteral("%1_%2").arg(shot.first).arg(dpi);
        const testsupport::GoldenResult result = testsupport::matchesGolden(
            QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, dpi, QStringLiteral("geekblue"), page(shot.second));
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, SettingsAreasGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
