#pragma once

#include <QRect>
#include <QVector>

#include <cstdint>

// The top-level windows of the desktop, read once when a screenshot starts (its picture is
// frozen) and hit-tested in memory on each move.
class DesktopWindows
{
public:
    // The mapped top-level windows of the X server in screen coordinates (logical pixels),
    // topmost first, leaving out the window `exclude`. Empty without X11.
    static DesktopWindows enumerate(std::uintptr_t exclude);

    DesktopWindows() = default;
    explicit DesktopWindows(QVector<QRect> topmostFirst);

    // The topmost window at the screen point; a null rectangle over none.
    QRect windowAt(const QPoint& screenPoint) const;
    const QVector<QRect>& windows() const { return m_windows; }

private:
    QVector<QRect> m_windows;
};
