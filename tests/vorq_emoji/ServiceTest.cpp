// The emoji service over its module and the stand-in: who owns the observer, what
// reaches the main thread and in what form, the built-in images' folders, the quick
// emoji switch, and silence after the quit.
#include "vorq_core/CoreTestSupport.h"
#include "common/EmojiStandIn.h"
#include "common/Inbox.h"
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/EmojiServicePrivate.h"
#include "vorq_emoji/EmojiModule.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using testsupport::Inbox;

namespace {

// What one observer was told, "kind|shown type:id|groups|emojis", and on which thread.
struct Seen
{
    // One entry for each call of the callback. "3|1:1|2|92" reads as kind 3, the group of type 1
    // and id 1 shown, two groups in all and 92 emojis of the shown one.
    Inbox<std::string> panels;
    Inbox<std::thread::id> threads;
};

// An observer reporting into seen; the token lives as long as the observer does.
QEmojiObserver* observerInto(const std::shared_ptr<Seen>& seen, std::weak_ptr<int>& alive)
{
    // The callback's capture holds the token after this function returns, so alive expires when
    // the last copy of the callback is destroyed. That lets a test see the observer's end without
    // touching the observer itself, which the service owns once it is registered.
    auto token = std::make_shared<int>(0);
    alive = token;
    auto* observer = new QEmojiObserver;
    observer->didLoadEmojis = [seen, token](const QVector<QTeamInfo*>& groups, const QTeamInfo& shown,
                                            const QVector<QEmoji*>& emojis, int kind) {
        // Recorded before the panel: a test woken by panels.waitFor(1) can then read threads.at(0)
        // at once.
        seen->threads.add(std::this_thread::get_id());
        seen->panels.add(std::to_string(kind) + "|" + std::to_string(shown.teamType) + ":" +
                         std::to_string(shown.numericID) + "|" + std::to_string(groups.size()) + "|" +
                         std::to_string(emojis.size()));
        // The entry above holds text only, so nothing in seen points at the deleted objects. The
        // shown group comes by reference and is not the callback's to delete.
        qDeleteAll(groups);
        qDeleteAll(emojis);
    };
    return observer;
}

class EmojiServiceTest : public ::testing::Test
{
protected:
    // Builds from the outside in: server, connected client, context, then the private part that
    // the service wraps. The module must be the same object in the context and in the private
    // part, as tests drive it directly and expect the service to show the effect.
    void SetUp() override
    {
        MainQueue::startQueue();
        ASSERT_TRUE(folder.isValid());
        server = std::make_unique<devserver::DevServer>();
        ASSERT_TRUE(server->start());
        client = testsupport::agentClient(*server);
        ASSERT_TRUE(client);
        context = std::make_shared<CoreContext>();
        d = std::make_shared<EmojiServicePrivate>(context);
        d->init();
        service = EmojiService(d);
        module = context->emojiModule();
        ASSERT_TRUE(module);
        ASSERT_EQ(module, d->module());
        module->refreshSmallEmojis(true, "v1");
    }
    void TearDown() override
    {
        // The service and d share the private part, so both must let go before it ends. This
        // happens while the client is still connected; the connection is closed last.
        service = EmojiService(std::shared_ptr<EmojiServicePrivate>());
        module.reset();
        d.reset();
        // Null when an assertion in SetUp failed before the client was made, since gtest runs
        // TearDown in that case too.
        if (client)
            client->closeConnect();
    }

    // The user's files go below the fixture's temporary folder, so no test sees the emojis.db of
    // another.
    void changeUser() { module->didChangeUser("vi.ridiru", "waiter", folder.path().toStdString()); }
    // Returns once the module's queue ran everything handed to it before.
    void drain()
    {
        // Shared with the task and not a local taken by reference: after a timeout drain() returns
        // while the task may still be queued. It is atomic because the module's queue writes it
        // and this thread reads it.
        auto done = std::make_shared<std::atomic<bool>>(false);
        module->runOnQueue([done] { *done = true; });
        // Pumps the main thread while waiting, so work the module posted there can run too.
        ASSERT_TRUE(testsupport::pumpUntil([done] { return done->load(); }, 15000));
    }
    // Declared first and so destroyed last, after the module and the private part that may have
    // files open below it.
    QTemporaryDir folder;
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<EmojiServicePrivate> d;
    // Starts without a private part and gets the real one in SetUp, once the context exists.
    EmojiService service{std::shared_ptr<EmojiServicePrivate>()};
    std::shared_ptr<EmojiModule> module;
};

// Two windows register at once; each hears the panel and removes only its own record.
TEST_F(EmojiServiceTest, EachRegistrationIsATokenRemovingOnlyItsOwn)
{
    changeUser();
    auto seenA = std::make_shared<Seen>();
    auto seenB = std::make_shared<Seen>();
    std::weak_ptr<int> aliveA;
    std::weak_ptr<int> aliveB;
    const EmojiService::ObserverToken a = service.addEmojiObserver(observerInto(seenA, aliveA));
    ASSERT_TRUE(seenA->panels.waitFor(1)) << "a new observer hears the panel";
    const EmojiService::ObserverToken b = service.addEmojiObserver(observerInto(seenB, aliveB));
    ASSERT_TRUE(seenB->panels.waitFor(1));
    // 0 is what a refused registration returns, so a real token has to differ from it.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(aliveA.expired()) << "the first registration stays";

    // One token that was never given out and the refusal value 0. The drain before the checks
    // matters: without it they could pass merely because the removal had not run yet.
    service.removeEmojiObserver(b + 1000);
    service.removeEmojiObserver(0);
    drain();
    EXPECT_FALSE(aliveA.expired()) << "an unknown token changes nothing";
    EXPECT_FALSE(aliveB.expired());

    service.removeEmojiObserver(b);
    drain();
    EXPECT_TRUE(aliveB.expired());
    EXPECT_FALSE(aliveA.expired()) << "the second's removal keeps the first's observer";
    // The first observer may have heard more than one panel by now, so the wait counts from what
    // it has heard so far and not from a fixed number.
    const std::size_t heardA = seenA->panels.size();
    module->refreshEmojiGroups();
    ASSERT_TRUE(seenA->panels.waitFor(heardA + 1)) << "the first still hears changes";
    drain();
    testsupport::pumpFor(100);
    // Still the one panel from its registration. The drain and the short pump above gave a late
    // delivery the time to show up.
    EXPECT_EQ(seenB->panels.size(), 1u);

    service.removeEmojiObserver(a);
    drain();
    EXPECT_TRUE(aliveA.expired());
}

// Without a module nothing registers and the record is not leaked.
TEST(EmojiServiceAlone, WithoutAPrivatePartTheObserverIsDeleted)
{
    EmojiService none{std::shared_ptr<EmojiServicePrivate>()};
    auto seen = std::make_shared<Seen>();
    std::weak_ptr<int> alive;
    // The observer is taken over even when it cannot be registered, so the caller must not delete
    // it after a 0.
    EXPECT_EQ(none.addEmojiObserver(observerInto(seen, alive)), 0u);
    EXPECT_TRUE(alive.expired());
    none.removeEmojiObserver(1);
}

TEST_F(EmojiServiceTest, ThePanelArrivesOnTheMainThreadWithThePreviewItShows)
{
    changeUser();
    auto seen = std::make_shared<Seen>();
    std::weak_ptr<int> alive;
    service.addEmojiObserver(observerInto(seen, alive));
    ASSERT_TRUE(seen->panels.waitFor(1));
    // With no package installed the shown group is the built-in one, type 1 and id 1, with its 92
    // default codes.
    EXPECT_EQ(seen->panels.at(0), "3|1:1|2|92") << "a preview never stored shows as 3";
    EXPECT_EQ(seen->threads.at(0), std::this_thread::get_id());

    // The stored preview becomes the kind of later panels. Entry 1 already shows the switched
    // group, "2:1", so setting the preview sent no panel of its own.
    service.previewSettings(5);
    service.switchEmojiGroup(true);
    ASSERT_TRUE(seen->panels.waitFor(2));
    EXPECT_EQ(seen->panels.at(1), "5|2:1|2|20");

    // Objects handed over belong to the callback: it deletes them.
    auto panels = std::make_shared<Inbox<std::string>>();
    service.smallEmojis([panels](const QVector<QTeamInfo*>& groups, const QTeamInfo& shown,
                                 const QVector<QEmoji*>& emojis) {
        panels->add(std::to_string(groups.size()) + "|" + shown.teamName.toStdString() + "|" +
                    emojis.value(0)->emojiCode.toStdString());
        qDeleteAll(groups);
        qDeleteAll(emojis);
    });
    ASSERT_TRUE(panels->waitFor(1));
    // One group, its name, and the first of the default codes.
    EXPECT_EQ(panels->at(0), "1|small|#E-s31");
}

TEST_F(EmojiServiceTest, TheBuiltInImagesFolderFollowsTheScale)
{
    // Only the scale folders are made, without any image: emojiPath looks at the folders, not at
    // what is in them.
    const std::string package = folder.path().toStdString() + "/small_1";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(package + "/2x")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(package + "/3x")));
    EXPECT_EQ(service.emojiPath("2x"), QString()) << "before a package is ready";

    d->emojiFileReady(package, {{"#E-k01", "\xe5\xbe\xae\xe7\xac\x91"}});
    // The package is taken over asynchronously, so the path is polled. The semantics map arrives
    // in the same call, which is why it can be read below without another wait.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !service.emojiPath("2x").isEmpty(); }));
    // There is no 1x folder, so "1x" is served from 2x. Names are matched exactly: "2X" and scales
    // that are not known give an empty path.
    const struct
    {
        const char* scale;
        std::string folder;
    } cases[] = {{"1x", package + "/2x"}, {"2x", package + "/2x"}, {"3x", package + "/3x"},
                 {"2X", ""},              {"4x", ""},              {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(service.emojiPath(c.scale).toStdString(), c.folder) << c.scale;
    EXPECT_EQ(service.emojiSemantics("#E-k01"), QString::fromUtf8("\xe5\xbe\xae\xe7\xac\x91"));
    EXPECT_EQ(service.emojiSemantics("#E-k02"), QString());

    ASSERT_TRUE(QDir(QString::fromStdString(package + "/3x")).removeRecursively());
    // The folder is checked at each call, so a path that was given a moment ago turns empty once
    // its folder is removed.
    EXPECT_EQ(service.emojiPath("3x"), QString()) << "a folder gone";
    // An empty package path withdraws the package, and the paths go back to empty.
    d->emojiFileReady(std::string(), {});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service.emojiPath("2x").isEmpty(); }));
}

TEST_F(EmojiServiceTest, TheQuickEmojiSwitchIsStoredForAUserOnly)
{
    auto codes = std::make_shared<Inbox<int>>();
    // Sends one change and returns the code that answered it, found at the index the inbox had
    // before the call. A timeout gives 0, which neither expectation below accepts.
    const auto ask = [&](bool show) {
        const std::size_t before = codes->size();
        service.settingQuickEmoji(show, [codes](int code) { codes->add(code); });
        EXPECT_TRUE(codes->waitFor(before + 1));
        return codes->size() > before ? codes->at(before) : 0;
    };
    EXPECT_EQ(ask(false), -1) << "no emojis.db before a user";

    changeUser();
    auto quick = std::make_shared<Inbox<std::string>>();
    // The callback is kept: it answers now and again after each change of the switch, so quick
    // collects one entry per answer.
    service.quickEmojis([quick](const QVector<QEmoji*>& emojis) {
        quick->add(std::to_string(emojis.size()));
        qDeleteAll(emojis);
    });
    ASSERT_TRUE(quick->waitFor(1));
    EXPECT_EQ(quick->at(0), "15");
    EXPECT_TRUE(service.showQuickEmoji());

    // With a user the change is stored and answers 1. The kept callback then gets an empty list,
    // "0", in place of the 15 default quick emojis.
    EXPECT_EQ(ask(false), 1);
    ASSERT_TRUE(quick->waitFor(2)) << "the kept callback hears the change";
    EXPECT_EQ(quick->at(1), "0");
    EXPECT_FALSE(service.showQuickEmoji());
}

TEST_F(EmojiServiceTest, NothingRunsAfterTheQuit)
{
    changeUser();
    drain();
    // After this call the module's queue runs nothing more, whether work is handed to it directly
    // or through the service, and the callbacks are not called with an empty answer either.
    module->didQuit();
    auto ran = std::make_shared<std::atomic<int>>(0);
    module->runOnQueue([ran] { ++*ran; });
    service.smallEmojis([ran](const QVector<QTeamInfo*>& groups, const QTeamInfo&, const QVector<QEmoji*>& emojis) {
        ++*ran;
        qDeleteAll(groups);
        qDeleteAll(emojis);
    });
    service.recentEmojis([ran](const QVector<QEmoji*>& emojis) {
        ++*ran;
        qDeleteAll(emojis);
    });
    // That nothing happens can only be shown by giving it time: a task that still ran would have
    // raised the counter by now.
    testsupport::pumpFor(300);
    EXPECT_EQ(ran->load(), 0);
}

TEST_F(EmojiServiceTest, TheServiceQuitsItsModuleWhenItEnds)
{
    changeUser();
    drain();
    // Both holders of the private part let go, while the fixture's module pointer keeps the module
    // itself alive for the check below.
    service = EmojiService(std::shared_ptr<EmojiServicePrivate>());
    d.reset();
    auto ran = std::make_shared<std::atomic<int>>(0);
    module->runOnQueue([ran] { ++*ran; });
    testsupport::pumpFor(300);
    EXPECT_EQ(ran->load(), 0) << "the module outlives its service only stopped";
}

// As the core makes it, over the core's own client.
TEST(EmojiServiceInTheCoreTest, AMessageEndsAtItsFirstNul)
{
    // Unlike the fixture, this test lets initContext build the client, the service and the module,
    // so it covers the wiring the application uses.
    MainQueue::startQueue();
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    coretest::TempFolder root;
    CoreConfig config;
    coretest::useLoopbackEndpoints(config);
    config.dataRoot = root.path();
    config.deviceId = "given";
    auto context = std::make_shared<CoreContext>();
    context->initContext(config);
    ASSERT_TRUE(testsupport::connectAgent(*context->tcpClient(), server));
    std::shared_ptr<EmojiService> service = context->emojiService();
    ASSERT_TRUE(service && context->emojiModule());
    context->emojiModule()->didChangeUser("vi.ridiru", "waiter", root.path());
    context->emojiModule()->refreshSmallEmojis(true, "v1");

    // The length is given because a plain C string would already end at the nul: 3 letters, the
    // nul and 4 letters make 8.
    const std::string message("bad\0rest", 8);
    const auto scriptFault = [&](const std::string& call) {
        EXPECT_TRUE(testsupport::scriptEmojiFault(server, call, 6, message));
    };
    auto answers = std::make_shared<Inbox<std::string>>();
    QTeamInfo group;
    group.numericID = 5;
    group.teamName = "G";
    scriptFault("delGroup");
    service->deleteEmojiGroup(group, [answers](int code, const QString& text) {
        answers->add(std::to_string(code) + "|" + text.toStdString());
    });
    ASSERT_TRUE(answers->waitFor(1));
    // QString and std::string can both carry a nul, so equality with "6|bad" proves the text was
    // cut before it reached the callback.
    EXPECT_EQ(answers->at(0), "6|bad");

    scriptFault("addGroup");
    service->addEmojiGroup(group, [answers](int code, const QString& text, const QTeamInfo&) {
        answers->add(std::to_string(code) + "|" + text.toStdString());
    });
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1), "6|bad");
    // Stops the core while the server and the data folder, declared before it, still exist.
    context->quitApp();
}

} // namespace
