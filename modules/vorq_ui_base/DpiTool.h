#pragma once

#include "vorq_ui_base_export.h"

class QMargins;
class QPoint;
class QRect;
class QSize;

namespace vorq {

class IDpiAdapter;

// Every design size (written for 96 DPI) passes through here.
class VORQ_UI_BASE_EXPORT DpiTool
{
public:
    static int scaleDefault(int value);
    static QSize scaleDefault(const QSize& size);
    static QPoint scaleDefault(const QPoint& point);
    static QRect scaleDefault(const QRect& rect);
    static QMargins scaleDefault(const QMargins& margins);
    // A value scaled for the previous DPI, brought to the current one.
    static int scaleCurrent(IDpiAdapter* adapter, int value);
    static QSize scaleCurrent(IDpiAdapter* adapter, const QSize& size);
    static QRect scaleCurrent(IDpiAdapter* adapter, const QRect& rect);
    // Design pixels to image pixels (the image multiplier), and back to screen pixels.
    static int scaleDefaultToImage(int value);
    static QSize scaleDefaultToImage(const QSize& size);
    static int scaleFromImage(int value);
    static QSize scaleFromImage(const QSize& size);
};

} // namespace vorq
