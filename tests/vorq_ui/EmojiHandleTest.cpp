// The picker's cache of emoji groups over the real emoji service on the stand-in: the
// failure texts, a cache written only once the service agrees, moves onto themselves,
// exact picture lookups, two windows registered at once, no core at all, and the picker's
// edit mode moving a face by its keys.
#include "EmojiStandInTest.h"

#include "common/EmojiStandIn.h"
#include "common/TestSupport.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "common/StandIn.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QSignalSpy>

#include <memory>

namespace {

using EmojiHandleTest = EmojiStandInTest;

// Each round asks for one group and expects its answer through a single signal: sigErrorMsg for a
// failure, sigGroupCreated for a success. The shown text has a first line chosen by the code, 8
// for a taken name and 5 for the general failure, and a second line starting "Server: " only if
// the service sent a message. So 8 with "taken here" gives two lines, and 8 with an empty message
// gives one.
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
    // The number makes each name new, "made 0" to "made 4", so the round meant to succeed cannot
    // meet a group from an earlier round.
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "made " + std::to_string(n++);
        // The last round scripts nothing and relies on each earlier fault having been used up by
        // its own addGroup call.
        if (c.shown) {
            ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "addGroup", c.code, c.message));
        }
        // Both spies are made anew before the call, so the counts start at zero and an answer
        // given during the call is counted too.
        QSignalSpy errors(handle.get(), &vorq::EmojiHandle::sigErrorMsg);
        QSignalSpy made(handle.get(), &vorq::EmojiHandle::sigGroupCreated);
        handle->createGroup(QString::fromStdString(name));
        // Waiting for either signal lets a wrong answer fail at the count check below instead of
        // running into the timeout.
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

// The same rename is sent twice, first with a scripted refusal and then without one, so the only
// difference between the cached name staying and changing is the service's answer.
TEST_F(EmojiHandleTest, ARenameTheServiceRefusesLeavesTheCachedName)
{
    auto handle = customHandle();
    const int index = EmojiStandInTest::customIndex(*handle, 1);
    ASSERT_GE(index, 0);
    const QString before = handle->groupNameAt(index);
    ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "updateGroupName", 5, "no"));
    QSignalSpy errors(handle.get(), &vorq::EmojiHandle::sigErrorMsg);
    handle->renameGroup(index, QStringLiteral("renamed"));
    // No events have been processed since the call, so a name written early would show here even
    // if the refusal later put the old one back.
    EXPECT_EQ(handle->groupNameAt(index), before) << "nothing is written before the answer";
    ASSERT_TRUE(errors.wait(20000));
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("The group name could not be changed\nServer: no"));
    EXPECT_EQ(handle->groupNameAt(index), before);

    handle->renameGroup(index, QStringLiteral("renamed"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return handle->groupNameAt(index) == "renamed"; }, 20000));
    // Still the one error of the refusal: the accepted rename reported none.
    EXPECT_EQ(errors.count(), 1);
    // These are the two indexes just outside the list: with three groups, 0 to 2 are valid and 3
    // is already past the end. Both calls have to return without reaching into the list.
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
    // The calls are compared with this starting count, so any reorder sent earlier does not
    // matter.
    const int before = testsupport::emojiCalls(standIn(), "updateEmojiOrder");
    handle->moveEmoji(group.numericID, emojis[0]->emojiID, emojis[0]->emojiID);
    handle->moveEmoji(group.numericID, emojis[0]->emojiID, emojis[2]->emojiID);
    // The real move is sent after the one onto itself would have been.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return testsupport::emojiCalls(standIn(), "updateEmojiOrder") >= before + 1; }, 20000));
    // The wait above ends at the first call. This extra time lets a second one arrive, which would
    // make the count before + 2 and fail the equality.
    testsupport::pumpFor(200);
    EXPECT_EQ(testsupport::emojiCalls(standIn(), "updateEmojiOrder"), before + 1);
}

// A lookup matches on the full path or on the file name alone, and never on a part of either. For
// a picture named a.png, "/elsewhere/a.png" finds it, while "1a.png" and "a.pn" find nothing.
TEST_F(EmojiHandleTest, PicturesAreFoundByTheirWholePathOrExactName)
{
    auto handle = customHandle();
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    handle->currentGroupAndEmojis(group, emojis);
    ASSERT_EQ(emojis.size(), 3);
    // The middle picture is used, so a lookup that simply returned the first or the last one would
    // fail.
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
        // Pointers are compared: getEmoji has to return the very object that currentGroupAndEmojis
        // gave out, not an equal copy.
        EXPECT_EQ(found, c.found ? emojis[1] : nullptr) << c.asked.toStdString();
    }
}

// sigUpdateQuickCode carries a result first, where 1 means success, and a text second. One spy
// collects the three answers in order: the refusal, the success and the unknown picture.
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
    // The refusal is still in the spy, so the new answer is the second one, at index 1.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answers.count() == 2; }, 20000));
    EXPECT_EQ(answers.at(1).at(0).toInt(), 1);
    ASSERT_NE(handle->getEmoji(path), nullptr);
    EXPECT_EQ(handle->getEmoji(path)->emojiCode, QStringLiteral("qq"));

    handle->setQuickCode(QStringLiteral("/nowhere/none.png"), QStringLiteral("zz"));
    // No events are processed between the call and this check, so the answer has to be emitted
    // inside setQuickCode itself. A queued one would leave the count at 2.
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
    // The second handle has received its groups by now, so it is destroyed while fully in use. If
    // that also ended the first one's link to the service, the group created below would never
    // show up in it.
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
    // Without this wait the checks for empty lists would pass merely because nothing had loaded
    // yet.
    ASSERT_TRUE(teams.wait(20000));
    EXPECT_EQ(handle.builtinGroupTitles(), QStringList{QStringLiteral("Classic")});
    EXPECT_TRUE(handle.customGroupNames().isEmpty());
    EXPECT_TRUE(handle.moveTargetGroups().isEmpty()) << "no moves while a built-in group is current";
}

// No core at all (a failed start, the shutdown): the handle stays empty and calls nothing.
TEST(EmojiHandleAlone, WithoutACoreItStaysEmptyAndSendsNothing)
{
    // The whole test depends on this: with a service present, the calls below would reach it.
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
        // Gives queued signals time to arrive before the spies are counted.
        testsupport::pumpFor(50);
        EXPECT_TRUE(handle.groups().isEmpty());
        EXPECT_EQ(handle.emojiModel(2), nullptr);
        EXPECT_EQ(handle.getEmoji(QStringLiteral("/a.png")), nullptr);
        EXPECT_EQ(handle.groupNameAt(0), QString());
        // The index is 0 even with no groups at all, so it does not prove that a group exists.
        EXPECT_EQ(handle.currentGroupIndex(), 0);
        EXPECT_FALSE(handle.showQuickEmoji());
        // Here setQuickCode gives no answer either, whereas with a service an unknown picture is
        // answered with a failure.
        EXPECT_EQ(errors.count() + codes.count(), 0);
    }
}

// In edit mode Ctrl+Right on a face moves it onto its next face's place and Ctrl+Left back,
// as a drag onto that face does: the service is asked for each move, and the keyboard stays
// on the moved face in the page rebuilt after it.
TEST_F(EmojiHandleTest, InEditModeCtrlAndTheArrowsMoveAFaceAndTheKeyboardStaysOnIt)
{
    // updateEmoji requests can carry different methods, so only those whose body names
    // updateEmojiOrder are counted.
    const auto reorders = [] {
        int count = 0;
        for (const Json::Value& body : testsupport::gatewayBodies(standIn(), "updateEmoji"))
            count += body["method"].asString() == "updateEmojiOrder" ? 1 : 0;
        return count;
    };
    using vorq::CustomizeEmojiWidget;
    using vorq::EmojiMainWidget;
    EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(nullptr, false);
    ASSERT_TRUE(testsupport::pumpUntil([picker] { return picker->isVisible() && picker->currentPage(); }, 20000));
    ASSERT_TRUE(testsupport::pumpUntil([picker] { return customIndex(*picker->handle(), 1) >= 0; }, 20000));
    picker->tabBar()->setCurrentIndex(customIndex(*picker->handle(), 0));
    // The page is asked for again at each use because a move rebuilds it. The cast gives null for
    // a page of another type, which is why the waits test page() first.
    const auto page = [picker] { return qobject_cast<CustomizeEmojiWidget*>(picker->currentPage()); };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page() && page()->items().size() == 4; }, 20000));
    emit picker->tabBar()->sigEditModeChanged(true);
    picker->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the focus waits below need
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
    // The add cell first, then the three faces.
    const u64 moved = page()->items()[1]->emojiID();
    // The face starts at place 1, right after the add cell. Ctrl+Right takes it to 2 and Ctrl+Left
    // back to 1, so the second round needs the result of the first.
    for (const auto& [key, place] : {std::pair<Qt::Key, int>{Qt::Key_Right, 2}, {Qt::Key_Left, 1}}) {
        SCOPED_TRACE(key == Qt::Key_Right ? "Ctrl+Right" : "Ctrl+Left");
        // The item is looked up by its id in each round, since the one from the previous round
        // belonged to a page that has been replaced.
        vorq::EmojiItem* face = nullptr;
        for (vorq::EmojiItem* item : page()->items())
            if (item->emojiID() == moved)
                face = item;
        ASSERT_NE(face, nullptr);
        face->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::pumpUntil([face] { return face->hasFocus(); }));
        const int before = reorders();
        QTest::keyClick(face, key, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return reorders() == before + 1; }, 20000));
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return page() && page()->items().size() == 4 && page()->items()[place]->emojiID() == moved; }, 20000))
            << "the face is not at place " << place;
        // The focused item is compared by id and not with face, because the rebuilt page holds a
        // different widget for the same picture.
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            auto* focused = qobject_cast<vorq::EmojiItem*>(QApplication::focusWidget());
            return focused && focused->emojiID() == moved;
        }, 5000)) << "the keyboard left the moved face";
    }
    EmojiMainWidget::closeEmojiWidget();
}

} // namespace
