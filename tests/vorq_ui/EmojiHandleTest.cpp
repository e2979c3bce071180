// The picker's cache of emoji groups over the real emoji service on the stand-in: the
// failure texts, a cache written only once the service agrees, moves onto themselves,
// exact picture lookups, two windows registered at once, and no core at all.
#include "EmojiStandInTest.h"

#include "common/EmojiStandIn.h"
#include "common/TestSupport.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/face/EmojiHandle.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <memory>

namespace {

using EmojiHandleTest = EmojiStandInTest;

TEST_F(EmojiHandleTest, GroupFailuresInTheHandlesOwnWords)
{
    auto handle = customHandle();
    const struct
    {
        int code;
        const char* message;
        const char* shown; // null: success
    } cases[] = {
        {8, "", "The group name already exists"},
        {8, "taken here", "The group name already exists\nServer: taken here"},
        {5, "the list is full", "The group could not be created\nServer: the list is full"},
        {5, "", "The group could not be created"},
        {1, "", nullptr}, // as the stand-in answers
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "made " + std::to_string(n++);
        if (c.shown) {
            ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "addGroup", c.code, c.message));
        }
        QSignalSpy errors(handle.get(), &vorq::EmojiHandle::sigErrorMsg);
        QSignalSpy made(handle.get(), &vorq::EmojiHandle::sigGroupCreated);
        handle->createGroup(QString::fromStdString(name));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return errors.count() + made.count() > 0; }, 20000)) << c.code;
        if (c.shown) {
            ASSERT_EQ(errors.count(), 1) << c.code << c.message;
            EXPECT_EQ(errors.at(0).at(0).toString(), QString::fromLatin1(c.shown)) << c.code << c.message;
        } else {
            ASSERT_EQ(made.count(), 1);
            EXPECT_NE(made.at(0).at(0).toULongLong(), 0u);
            EXPECT_EQ(made.at(0).at(1).toString(), QString::fromStdString(name));
        }
    }
}

TEST_F(EmojiHandleTest, ARenameTheServiceRefusesLeavesTheCachedName)
{
    auto handle = customHandle();
    const int index = EmojiStandInTest::customIndex(*handle, 1);
    ASSERT_GE(index, 0);
    const QString before = handle->groupNameAt(index);
    ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "updateGroupName", 5, "no"));
    QSignalSpy errors(handle.get(), &vorq::EmojiHandle::sigErrorMsg);
    handle->renameGroup(index, QStringLiteral("renamed"));
    EXPECT_EQ(handle->groupNameAt(index), before) << "nothing is written before the answer";
    ASSERT_TRUE(errors.wait(20000));
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("The group name could not be changed\nServer: no"));
    EXPECT_EQ(handle->groupNameAt(index), before);

    handle->renameGroup(index, QStringLiteral("renamed"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return handle->groupNameAt(index) == "renamed"; }, 20000));
    EXPECT_EQ(errors.count(), 1);
    handle->renameGroup(-1, QStringLiteral("x"));
    handle->renameGroup(handle->groups().size(), QStringLiteral("x"));
}

TEST_F(EmojiHandleTest, AMoveOntoItselfSendsNothing)
{
    auto handle = customHandle();
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    handle->currentGroupAndEmojis(group, emojis);
    ASSERT_EQ(emojis.size(), 3);
    const int before = testsupport::emojiCalls(standIn(), "updateEmojiOrder");
    handle->moveEmoji(group.numericID, emojis[0]->emojiID, emojis[0]->emojiID);
    handle->moveEmoji(group.numericID, emojis[0]->emojiID, emojis[2]->emojiID);
    // The real move is sent after the one onto itself would have been.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return testsupport::emojiCalls(standIn(), "updateEmojiOrder") >= before + 1; }, 20000));
    testsupport::pumpFor(200);
    EXPECT_EQ(testsupport::emojiCalls(standIn(), "updateEmojiOrder"), before + 1);
}

TEST_F(EmojiHandleTest, PicturesAreFoundByTheirWholePathOrExactName)
{
    auto handle = customHandle();
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    handle->currentGroupAndEmojis(group, emojis);
    ASSERT_EQ(emojis.size(), 3);
    const QString path = emojis[1]->localName;
    const QString name = QFileInfo(path).fileName();
    const struct
    {
        QString asked;
        bool found;
    } cases[] = {
        {path, true},
        {name, true},
        {QStringLiteral("/elsewhere/") + name, true},
        {QStringLiteral("1") + name, false},       // a longer name holding this one
        {path + QStringLiteral(".png"), false},    // a longer path holding this one
        {QStringLiteral("/copy") + path, true},    // same file name
        {name.left(name.size() - 1), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        QEmoji* found = handle->getEmoji(c.asked);
        EXPECT_EQ(found, c.found ? emojis[1] : nullptr) << c.asked.toStdString();
    }
}

TEST_F(EmojiHandleTest, AQuickCodeIsCachedOnceTheServiceAgreesAndAnUnknownPictureIsAFailure)
{
    auto handle = customHandle();
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    handle->currentGroupAndEmojis(group, emojis);
    ASSERT_EQ(emojis.size(), 3);
    const QString path = emojis[0]->localName;
    const QString before = emojis[0]->emojiCode;
    QSignalSpy answers(handle.get(), &vorq::EmojiHandle::sigUpdateQuickCode);

    ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "updateEmojiLenovo", 5, "refused"));
    handle->setQuickCode(path, QStringLiteral("qq"));
    EXPECT_EQ(handle->getEmoji(path)->emojiCode, before);
    ASSERT_TRUE(answers.wait(20000));
    EXPECT_NE(answers.at(0).at(0).toInt(), 1);
    EXPECT_EQ(handle->getEmoji(path)->emojiCode, before);

    handle->setQuickCode(path, QStringLiteral("qq"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answers.count() == 2; }, 20000));
    EXPECT_EQ(answers.at(1).at(0).toInt(), 1);
    ASSERT_NE(handle->getEmoji(path), nullptr);
    EXPECT_EQ(handle->getEmoji(path)->emojiCode, QStringLiteral("qq"));

    handle->setQuickCode(QStringLiteral("/nowhere/none.png"), QStringLiteral("zz"));
    ASSERT_EQ(answers.count(), 3) << "answered at once";
    EXPECT_NE(answers.at(2).at(0).toInt(), 1);
    EXPECT_FALSE(answers.at(2).at(1).toString().isEmpty());
}

// The picker and the add-image popup each hold a handle: closing one leaves the other
// following the service.
TEST_F(EmojiHandleTest, TwoHandlesFollowTheServiceAndClosingOneKeepsTheOther)
{
    auto first = customHandle();
    auto second = std::make_unique<vorq::EmojiHandle>(false);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return second->customGroupNames().size() >= 2; }, 20000));
    second.reset();
    const int index = EmojiStandInTest::customIndex(*first, 0);
    QSignalSpy teams(first.get(), &vorq::EmojiHandle::sigLoadTeams);
    first->createGroup(QStringLiteral("after the second"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return first->customGroupNameList().contains(QStringLiteral("after the second")); }, 20000))
        << "the first handle still hears the service";
    EXPECT_GE(teams.count(), 1);
    EXPECT_GE(index, 0);
}

TEST_F(EmojiHandleTest, SmallEmojisOnlyShowsTheBuiltInGroups)
{
    vorq::EmojiHandle handle(true);
    QSignalSpy teams(&handle, &vorq::EmojiHandle::sigLoadTeams);
    ASSERT_TRUE(teams.wait(20000));
    EXPECT_EQ(handle.builtinGroupTitles(), QStringList{QStringLiteral("Classic")});
    EXPECT_TRUE(handle.customGroupNames().isEmpty());
    EXPECT_TRUE(handle.moveTargetGroups().isEmpty()) << "no moves while a built-in group is current";
}

// No core at all (a failed start, the shutdown): the handle stays empty and calls nothing.
TEST(EmojiHandleAlone, WithoutACoreItStaysEmptyAndSendsNothing)
{
    ASSERT_EQ(VORQCore::shareInstance()->emojiService(), nullptr) << "the core never started";
    for (bool smallOnly : {true, false}) {
        vorq::EmojiHandle handle(smallOnly);
        QSignalSpy errors(&handle, &vorq::EmojiHandle::sigErrorMsg);
        QSignalSpy codes(&handle, &vorq::EmojiHandle::sigUpdateQuickCode);
        handle.createGroup(QStringLiteral("g"));
        handle.renameGroup(0, QStringLiteral("g"));
        handle.deleteGroup(0);
        handle.deleteEmoji(1, 2);
        handle.moveEmoji(1, 2, 3);
        handle.moveEmojiToGroup(2, 3);
        handle.setQuickCode(QStringLiteral("/a.png"), QStringLiteral("c"));
        handle.chooseEmoji(QStringLiteral("/a.png"));
        handle.addEmoji(1, QStringLiteral("/a.png"));
        handle.exportEmojis(0, QStringLiteral("/tmp/none.zip"));
        handle.settingQuickEmoji(true);
        handle.setPreviewSetting(2);
        handle.switchEmojiGroup(true);
        handle.selectGroupAt(0);
        testsupport::pumpFor(50);
        EXPECT_TRUE(handle.groups().isEmpty());
        EXPECT_EQ(handle.emojiModel(2), nullptr);
        EXPECT_EQ(handle.getEmoji(QStringLiteral("/a.png")), nullptr);
        EXPECT_EQ(handle.groupNameAt(0), QString());
        EXPECT_EQ(handle.currentGroupIndex(), 0);
        EXPECT_FALSE(handle.showQuickEmoji());
        EXPECT_EQ(errors.count() + codes.count(), 0);
    }
}

} // namespace
