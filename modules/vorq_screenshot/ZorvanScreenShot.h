#pragma once

#include "vorq_screenshot_export.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class QWidget;

namespace vorq {

class ZorvanScreenShotPrivate;

// The screenshot tool: the agent captures the desktop, chooses a rectangle or a window,
// annotates it, and copies it to the clipboard or saves it to a file. GUI thread only.
class VORQ_SCREENSHOT_EXPORT ZorvanScreenShot : public QObject
{
    Q_OBJECT

public:
    // Runs a whole screenshot in a modal dialog and returns after it ended; the callback
    // (when it has a target) gets 1 when the image went to the clipboard, -1 when the X11
    // desktop could not be grabbed (so that the caller can say so), else 0. While a
    // screenshot is open a new call answers 0 at once. Off X11 the desktop's screenshot
    // portal takes the shot and the callback comes once it answered; with no portal the
    // agent is told why, near the parent.
    static void showScreenShot(std::function<void(int)> callback, QWidget* parent = nullptr);
    static bool isCreated();
    // The D-Bus connection of that name asks the portal; empty is the session bus.
    static void setPortalBus(const QString& connectionName);

    ~ZorvanScreenShot() override;

protected:
    explicit ZorvanScreenShot(QObject* parent);
    // As the callback's code.
    int shot();
    void destroyContexts();

private Q_SLOTS:
    void portalAnswered(uint response, const QVariantMap& results);

private:
    static void shootThroughPortal(std::function<void(int)> callback, QWidget* parent);
    void listenForAnswer(const QString& requestPath);
    void finish(int code, const QString& why);

    std::unique_ptr<ZorvanScreenShotPrivate> d;
    static ZorvanScreenShot* m_screenShot;
};

} // namespace vorq
