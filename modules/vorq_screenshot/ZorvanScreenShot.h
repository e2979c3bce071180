#pragma once

#include "vorq_screenshot_export.h"

#include <QObject>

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
    // (when it has a target) gets 1 when the image went to the clipboard, -1 when no desktop
    // could be captured (so that the caller can say so), else 0. While a screenshot is open
    // a new call answers 0 at once.
    static void showScreenShot(std::function<void(int)> callback, QWidget* parent = nullptr);
    static bool isCreated();

    ~ZorvanScreenShot() override;

protected:
    explicit ZorvanScreenShot(QObject* parent);
    // As the callback's code.
    int shot();
    void destroyContexts();

private:
    std::unique_ptr<ZorvanScreenShotPrivate> d;
    static ZorvanScreenShot* m_screenShot;
};

} // namespace vorq
