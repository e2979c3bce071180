#include "EmojiStandInTest.h"

#include "common/EmojiStandIn.h"
#include "common/TestSupport.h"
#include "vorq_ui/face/EmojiHandle.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace {

// The stand-in's pin of Agent01.
const char kPin[] = "agent01";

// The handle's current group and emojis, for a failure message.
std::string describe(const vorq::EmojiHandle& handle)
{
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    handle.currentGroupAndEmojis(group, emojis);
    std::string text = "group " + std::to_string(group.teamType) + ":" + std::to_string(group.numericID);
    for (const QEmoji* emoji : emojis)
        text += " [" + emoji->localName.toStdString() + "]";
    return text;
}

} // namespace

void EmojiStandInTest::SetUp()
{
    setUpEmojis([](testsupport::UiWorkbench& made) {
        return testsupport::seedEmojis(made.server, kPin, 2, 3, false, anew());
    });
}

Json::Value EmojiStandInTest::anew()
{
    Json::Value more(Json::objectValue);
    more["clear"] = true;
    return more;
}

void EmojiStandInTest::setUpEmojis(const std::function<testsupport::SeededEmojis(testsupport::UiWorkbench&)>& seed)
{
    // Shared by both callbacks below: seeding writes the ids, the readiness check reads them.
    // Clearing first means a repeated seeding leaves just the ids of its last run.
    auto groups = std::make_shared<QList<u64>>();
    const auto seeding = [seed, groups](testsupport::UiWorkbench& made) {
        groups->clear();
        for (const auto& group : seed(made))
            groups->append(group.first);
        return groups->isEmpty() ? std::string("seed refused") : std::string();
    };
    // The core's custom groups are the seed's alone, as a handle lists them.
    std::unique_ptr<vorq::EmojiHandle> handle;
    // The handle is created on the first check, not before the set-up starts, and is then kept so
    // that later checks poll the same one.
    setUpSeeded(seeding, [&handle, groups] {
        if (!handle)
            handle = std::make_unique<vorq::EmojiHandle>(false);
        // This compares lists, so a leftover group, a missing one or a different order of ids all
        // keep the wait going.
        return handle->customGroupNames().keys() == *groups;
    });
}

std::unique_ptr<vorq::EmojiHandle> EmojiStandInTest::customHandle()
{
    auto handle = std::make_unique<vorq::EmojiHandle>(false);
    const bool loaded = testsupport::pumpUntil([&] { return handle->customGroupNames().size() >= 2; }, 20000);
    EXPECT_TRUE(loaded) << "the custom groups never arrived";
    // On a timeout the caller still gets a handle, not null, but with no group selected.
    if (!loaded)
        return handle;
    const int index = customIndex(*handle, 0);
    handle->selectGroupAt(index);
    // The pictures download after the list is reported; each one reports the emoji alone,
    // which the handle passes on without caching: the group is asked for again then.
    QSignalSpy downloaded(handle.get(), &vorq::EmojiHandle::sigUpdateEmoji);
    int asked = 0;
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            QTeamInfo group;
            QVector<QEmoji*> emojis;
            handle->currentGroupAndEmojis(group, emojis);
            // Counts signals already answered: if two pictures land between polls, the count goes
            // from 0 to 2 and one new selection covers both. The emojis read above predate that
            // selection, so a later poll sees its result.
            if (downloaded.count() > asked) {
                asked = downloaded.count();
                handle->selectGroupAt(index);
            }
            if (group.teamType != 3 || emojis.size() != 3)
                return false;
            for (const QEmoji* emoji : emojis)
                if (emoji->localName.isEmpty() || !QFileInfo(emoji->localName).isFile())
                    return false;
            return true;
        },
        20000))
        << "the pictures of the custom group never arrived: " << describe(*handle);
    return handle;
}

int EmojiStandInTest::customIndex(const vorq::EmojiHandle& handle, int n)
{
    // n drops only at groups of type 3, since && skips the decrement for others. With types 1, 3,
    // 3 and n = 1, index 1 lowers n to 0 and index 2 is returned.
    for (int i = 0; i < handle.groups().size(); ++i)
        if (handle.groups()[i]->teamType == 3 && n-- == 0)
            return i;
    return -1;
}

void showTheClassicFacesNext()
{
    vorq::EmojiHandle faces(false);
    // Index 0 can be selected only once the groups have arrived. A failed ASSERT leaves this
    // function alone; the calling test runs on.
    ASSERT_TRUE(testsupport::pumpUntil([&faces] { return !faces.groups().isEmpty(); }));
    faces.selectGroupAt(0);
    ASSERT_TRUE(testsupport::pumpUntil([&faces] { return faces.currentGroupIndex() == 0; }));
}
