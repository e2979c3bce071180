#include "ZorvanScreenShot.h"

#include "ScreenShotContext.h"
#include "ZorvanScreenShotDialog.h"
#include "ZorvanScreenShotGenerator.h"

#include "vorq_base/Logger.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace vorq {

class ZorvanScreenShotPrivate
{
public:
    std::vector<std::unique_ptr<ScreenShotContext>> contexts;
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

void ZorvanScreenShot::showScreenShot(std::function<void(int)> callback, QWidget* parent)
{
    LOG_INFO("vorq::ZorvanScreenShot::showScreenShot enter");
    if (m_screenShot) {
        LOG_INFO("vorq::ZorvanScreenShot::showScreenShot: a screenshot is open already");
        if (callback)
            callback(0);
        return;
    }
    auto* screenShot = new ZorvanScreenShot(parent);
    m_screenShot = screenShot;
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
    // Only an X11 desktop can be read back; elsewhere there is nothing to capture.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb")) {
        LOG_WARN("vorq::ZorvanScreenShot::shot: no desktop to capture on the platform " << platform.toStdString());
        return -1;
    }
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
    // The capture's own top-level stack dialog; nothing that can go holds it.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Off the screen before the entry returns, so that a screenshot started at once does
    // not capture this one.
    dialog.hide();
    QGuiApplication::sync();
    return accepted ? 1 : 0;
}

} // namespace vorq
