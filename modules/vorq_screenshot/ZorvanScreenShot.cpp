#include "ZorvanScreenShot.h"

#include "ScreenShotContext.h"
#include "ZorvanScreenShotDialog.h"
#include "ZorvanScreenShotGenerator.h"

#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <vector>

namespace vorq {

namespace {

const char kPortalService[] = "org.freedesktop.portal.Desktop";
const char kPortalPath[] = "/org/freedesktop/portal/desktop";
const char kScreenshotInterface[] = "org.freedesktop.portal.Screenshot";
const char kRequestInterface[] = "org.freedesktop.portal.Request";
// The portal lets the agent choose the area; an answer later than this is not waited for.
const int kPortalWaitMs = 300000;
const int kToastMs = 3000;

QString& portalBusName()
{
    static QString name;
    return name;
}

QDBusConnection portalBus()
{
    return portalBusName().isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(portalBusName());
}

} // namespace

class ZorvanScreenShotPrivate
{
public:
    std::vector<std::unique_ptr<ScreenShotContext>> contexts;
    // A shot of the portal: whom to answer and tell, and the request it waits on.
    std::function<void(int)> callback;
    QPointer<QWidget> parent;
    QString request;
};

ZorvanScreenShot* ZorvanScreenShot::m_screenShot = nullptr;

ZorvanScreenShot::ZorvanScreenShot(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ZorvanScreenShotPrivate>())
{
}

ZorvanScreenShot::~ZorvanScreenShot()
{
    destroyContexts();
}

bool ZorvanScreenShot::isCreated()
{
    return m_screenShot != nullptr;
}

void ZorvanScreenShot::setPortalBus(const QString& connectionName)
{
    portalBusName() = connectionName;
}

void ZorvanScreenShot::showScreenShot(std::function<void(int)> callback, QWidget* parent)
{
    LOG_INFO("vorq::ZorvanScreenShot::showScreenShot enter");
    if (m_screenShot) {
        LOG_INFO("vorq::ZorvanScreenShot::showScreenShot: a screenshot is open already");
        if (callback)
            callback(0);
        return;
    }
    // Only an X11 desktop can be read back here; elsewhere the desktop takes the shot.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        shootThroughPortal(std::move(callback), parent);
        return;
    }
    // Owned by no window: the caller (the chat's input box) may be freed while the shot
    // runs, and its deletion waits for the shot's loop.
    auto* screenShot = new ZorvanScreenShot(nullptr);
    m_screenShot = screenShot;
    screenShot->d->parent = parent;
    const int code = screenShot->shot();
    screenShot->deleteLater();
    m_screenShot = nullptr;
    if (callback)
        callback(code);
    callback = nullptr;
    LOG_INFO("vorq::ZorvanScreenShot::showScreenShot leave");
}

void ZorvanScreenShot::destroyContexts()
{
    d->contexts.clear();
}

int ZorvanScreenShot::shot()
{
    destroyContexts();
    d->contexts.push_back(std::make_unique<ScreenShotContext>());
    ScreenShotContext* context = d->contexts.back().get();
    const QRect geometry = QGuiApplication::primaryScreen()->virtualGeometry();
    context->setOrigin(geometry.topLeft());

    ZorvanScreenShotDialog dialog(context, nullptr);
    if (!dialog.hasDesktopImage()) {
        LOG_WARN("vorq::ZorvanScreenShot::shot: the desktop could not be captured");
        return -1;
    }
    ZorvanScreenShotGenerator* generator = context->generator();
    connect(generator, &ZorvanScreenShotGenerator::SigGenerateToClipboard, &dialog, &QDialog::accept);
    connect(generator, &ZorvanScreenShotGenerator::SigGenerateToFile, &dialog, &QDialog::reject);
    connect(generator, &ZorvanScreenShotGenerator::SigGenerateFailed, &dialog, &QDialog::reject);
    dialog.setFixedSize(geometry.size());
    dialog.move(geometry.topLeft());
    // A caller that is to go (a layout switch frees the input box that opened the shot)
    // closes the shot, and goes once the loop has returned.
    const bool hasOpener = d->parent;
    NestedLoop loop(d->parent, &dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted && !(hasOpener && loop.openerGone());
    // Off the screen before the entry returns, so that a screenshot started at once does
    // not capture this one.
    dialog.hide();
    QGuiApplication::sync();
    return accepted ? 1 : 0;
}

void ZorvanScreenShot::shootThroughPortal(std::function<void(int)> callback, QWidget* parent)
{
    auto* shot = new ZorvanScreenShot(nullptr);
    m_screenShot = shot;
    shot->d->callback = std::move(callback);
    shot->d->parent = parent;
    QDBusConnection bus = portalBus();
    if (!bus.isConnected()) {
        LOG_WARN("vorq::ZorvanScreenShot: no session bus to ask the screenshot portal on "
                 << QGuiApplication::platformName().toStdString());
        shot->finish(0, tr("Screenshots need an X11 session or the desktop's screenshot service"));
        return;
    }
    // The answer comes as a signal on a path the token names; listening before asking
    // means a quick answer is not missed.
    static int lastToken = 0;
    const QString token = QStringLiteral("vorq_shot%1").arg(++lastToken);
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    shot->listenForAnswer(QStringLiteral("%1/request/%2/%3").arg(QLatin1String(kPortalPath), sender, token));
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                                                       QLatin1String(kScreenshotInterface), QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), true);
    call << QString() << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), shot);
    connect(watcher, &QDBusPendingCallWatcher::finished, shot, [shot](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *answered;
        if (reply.isError()) {
            LOG_WARN("vorq::ZorvanScreenShot: the screenshot portal did not answer: "
                     << LogMask::text(reply.error().message().toStdString()));
            shot->finish(0, tr("Screenshots need an X11 session or the desktop's screenshot service"));
            return;
        }
        // A portal older than the token answers on a path of its own.
        if (reply.value().path() != shot->d->request)
            shot->listenForAnswer(reply.value().path());
    });
    QTimer::singleShot(kPortalWaitMs, shot, [shot] {
        LOG_WARN("vorq::ZorvanScreenShot: the screenshot portal gave no picture in time");
        shot->finish(0, tr("The screenshot failed"));
    });
}

void ZorvanScreenShot::listenForAnswer(const QString& requestPath)
{
    QDBusConnection bus = portalBus();
    if (!d->request.isEmpty())
        bus.disconnect(QLatin1String(kPortalService), d->request, QLatin1String(kRequestInterface),
                       QStringLiteral("Response"), this, SLOT(portalAnswered(uint, QVariantMap)));
    d->request = requestPath;
    bus.connect(QLatin1String(kPortalService), requestPath, QLatin1String(kRequestInterface),
                QStringLiteral("Response"), this, SLOT(portalAnswered(uint, QVariantMap)));
}

void ZorvanScreenShot::portalAnswered(uint response, const QVariantMap& results)
{
    if (m_screenShot != this)
        return;
    // 1: the agent cancelled it in the desktop's own dialog.
    if (response == 1) {
        finish(0, QString());
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (response != 0 || !uri.isLocalFile()) {
        LOG_WARN("vorq::ZorvanScreenShot: the screenshot portal answered " << response << " without a picture");
        finish(0, tr("The screenshot failed"));
        return;
    }
    // The picture is read off the main thread; the shot waits for it.
    QPointer<ZorvanScreenShot> self(this);
    const QString path = uri.toLocalFile();
    ConcurrentQueue::defaultQueue()->dispatchAsync([self, path] {
        // At its own size; one beyond the readers' cap comes back null.
        const QImage image = ImageUtils::readImage(path, 0);
        MainQueue::asyncDispatch([self, image] {
            if (!self || m_screenShot != self)
                return;
            if (image.isNull()) {
                LOG_WARN("vorq::ZorvanScreenShot: the portal's picture could not be read");
                self->finish(0, tr("The screenshot failed"));
                return;
            }
            QGuiApplication::clipboard()->setImage(image);
            self->finish(1, QString());
        });
    });
}

void ZorvanScreenShot::finish(int code, const QString& why)
{
    if (m_screenShot != this)
        return;
    m_screenShot = nullptr;
    if (!why.isEmpty()) {
        QWidget* near = d->parent ? d->parent.data() : QApplication::activeWindow();
        if (near)
            Toast::show(Toast::Warning, why, near, false, kToastMs);
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            Toast::show(Toast::Warning, why, screen->availableGeometry().center(), kToastMs);
    }
    std::function<void(int)> callback = std::move(d->callback);
    d->callback = nullptr;
    deleteLater();
    if (callback)
        callback(code);
}

} // namespace vorq
