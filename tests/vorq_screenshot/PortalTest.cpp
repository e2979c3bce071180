// The screenshot off X11 (the offscreen platform here): the desktop's screenshot portal on
// a private session bus of the test takes it, and without one the agent is told why.
#include "PortalStandIn.h"

#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/MainQueue.h"
#include "vorq_screenshot/ZorvanScreenShot.h"
#include "vorq_ui_base/Toast.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using testsupport::dropToasts;
using testsupport::toastTexts;

namespace {

using vorq::ZorvanScreenShot;

const char kNoPortal[] = "Screenshots need an X11 session or the desktop's screenshot service";
const char kFailed[] = "The screenshot failed";

// Shared by a shot's callback and the test that waits for it. The -1 is a code no test here
// expects, so a callback that never ran cannot pass for an answer of 0 or 1, and the count shows a
// callback that ran twice.
struct Answer
{
    int code = -1;
    int calls = 0;
};

class Portal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program's main queue, which brings the picture read off the main thread back.
        MainQueue::startQueue();
        // With --nofork the daemon stays the very process that m_daemon started, so the kill in
        // TearDown ends it. --print-address=1 writes the bus address to standard output, where it
        // is read below.
        m_daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        // A started process has not yet printed its address. Waiting for a whole line keeps
        // readLine from returning an empty or cut one.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return m_daemon.canReadLine(); }, 10000));
        m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
        // Qt keeps the connection under this name, so the program needs only the name to find it.
        ASSERT_TRUE(QDBusConnection::connectToBus(m_address, QStringLiteral("shot-client")).isConnected());
        ZorvanScreenShot::setPortalBus(QStringLiteral("shot-client"));
        m_parent.resize(400, 300);
        m_parent.show();
        // A picture left by an earlier test would otherwise pass for this one's result, or fail
        // the checks that nothing was copied.
        QGuiApplication::clipboard()->clear();
    }

    void TearDown() override
    {
        // The program gives up the name before the connection behind it is closed.
        ZorvanScreenShot::setPortalBus(QString());
        if (m_portalUp) {
            // Looks up the connection that startPortal opened under this name; no new one is made.
            // The object is taken off the bus while m_portal, a member of the fixture, still
            // exists.
            QDBusConnection bus(QStringLiteral("portal-stand-in"));
            bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
            QDBusConnection::disconnectFromBus(QStringLiteral("portal-stand-in"));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("shot-client"));
        // The wait lets the process end before the QProcess is destroyed.
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    void startPortal()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("portal-stand-in"));
        ASSERT_TRUE(bus.isConnected());
        // The object comes before the service name, so whoever sees the name on the bus already
        // finds the object behind it. ExportAllSlots makes the slots of m_portal callable from the
        // bus.
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        m_portalUp = true;
    }

    std::shared_ptr<Answer> shoot()
    {
        // The callback holds its own reference, so an answer that arrives after the test has given
        // up still writes to live memory.
        auto answer = std::make_shared<Answer>();
        ZorvanScreenShot::showScreenShot(
            [answer](int code) {
                answer->code = code;
                ++answer->calls;
            },
            &m_parent);
        return answer;
    }

    QProcess m_daemon;
    QString m_address;
    PortalStandIn m_portal;
    bool m_portalUp = false;
    QWidget m_parent;
};

TEST_F(Portal, WithoutAPortalTheAgentIsToldWhy)
{
    const auto answer = shoot();
    // The answer needs the event loop to run. The 30 seconds are only a limit; the wait ends with
    // the first call.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answer->calls > 0; }, 30000));
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->code, 0);
    EXPECT_EQ(toastTexts(&m_parent), QStringList{kNoPortal});
    EXPECT_FALSE(ZorvanScreenShot::isCreated());
}

// The portal lets the agent choose and answers with its picture, which goes to the
// clipboard; a second shot asked meanwhile answers 0 at once.
TEST_F(Portal, ThePortalsPictureGoesToTheClipboard)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    // One plain colour without alpha, saved as lossless PNG, so that the pixel from the clipboard
    // can be compared exactly.
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 200));
    ASSERT_TRUE(picture.save(path));
    m_portal.uri = QUrl::fromLocalFile(path).toString();
    startPortal();

    const auto answer = shoot();
    // No events are pumped from here to the checks of the second shot, so its 0 must have come
    // from within the call itself, while the first was still waiting.
    EXPECT_TRUE(ZorvanScreenShot::isCreated());
    const auto second = shoot();
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->code, 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answer->calls > 0; }, 30000));
    EXPECT_EQ(answer->code, 1);
    // One request for two shots: the refused one never reached the portal.
    EXPECT_EQ(m_portal.asked, 1);
    EXPECT_TRUE(m_portal.lastOptions.value(QStringLiteral("interactive")).toBool());
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(320, 200));
    EXPECT_EQ(copied.pixel(5, 5), qRgb(10, 120, 200));
    EXPECT_TRUE(toastTexts(&m_parent).isEmpty());
    EXPECT_FALSE(ZorvanScreenShot::isCreated());
}

// The portal's other answers: the agent's cancel in the desktop's dialog says nothing; a
// failure, or a picture that does not read, says the shot failed.
TEST_F(Portal, AnswersWithoutAPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    {
        // The block closes the file, and so writes it out, before the portal hands out its
        // address.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // What the portal answers, and the toasts the agent must then see. In the portal's protocol
    // response 0 is success, 1 the user's cancel and 2 any other end.
    struct Case
    {
        const char* name;
        uint response;
        QString uri;
        QStringList told;
    };
    // The last two cases answer success and must still fail: one names no picture, the other a
    // file that is no image.
    const Case cases[] = {
        {"cancelled", 1, QString(), {}},
        {"failed", 2, QString(), {kFailed}},
        {"no picture", 0, QString(), {kFailed}},
        {"unreadable picture", 0, QUrl::fromLocalFile(broken).toString(), {kFailed}},
    };
    startPortal();
    for (const Case& c : cases) {
        m_portal.response = c.response;
        m_portal.uri = c.uri;
        const auto answer = shoot();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return answer->calls > 0; }, 30000)) << c.name;
        EXPECT_EQ(answer->code, 0) << c.name;
        EXPECT_EQ(toastTexts(&m_parent), c.told) << c.name;
        EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()) << c.name;
        EXPECT_FALSE(ZorvanScreenShot::isCreated()) << c.name;
        // Toasts stay on the parent; without this the next case would find the old ones beside its
        // own.
        dropToasts(&m_parent);
    }
}

} // namespace
