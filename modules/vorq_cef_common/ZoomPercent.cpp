/*
 * Steps a zoom level through the factor table by converting it to a factor, finding the
 * neighbouring entry and converting that back to a level. The gesture part checks a page's host
 * against the settings' list and builds the script that switches gestures.
 */
#include "ZoomPercent.h"

#include "CefCommon.h"

#include <QUrl>

#include <cmath>

namespace {

bool sameFactor(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

// The inverse of 1.2^level: factor 1.0 gives level 0, and 1.2 gives 1.
double levelOf(double factor)
{
    return std::log(factor) / std::log(1.2);
}

} // namespace

const std::vector<double> ZoomPercent::s_vecSupportZoomPercent = {0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1,
                                                                  1.25, 1.5,  1.75, 2.0, 2.5,  3.0, 4.0, 5.0};

double ZoomPercent::ZoomLevel2Percent(double level)
{
    return std::round(std::pow(1.2, level) * 100.0) / 100.0;
}

bool ZoomPercent::IsMaxPercent(double factor)
{
    return sameFactor(factor, s_vecSupportZoomPercent.back());
}

bool ZoomPercent::IsMinPercent(double factor)
{
    return sameFactor(factor, s_vecSupportZoomPercent.front());
}

// Searches from the largest entry down, so the first smaller one is the nearest. Level 0 is factor
// 1.0 and steps to 0.9, about level -0.578; level -1 is 0.83 and steps to 0.75.
std::tuple<bool, double> ZoomPercent::CalculateZoomInLevel(double level)
{
    const double factor = ZoomLevel2Percent(level);
    for (auto it = s_vecSupportZoomPercent.rbegin(); it != s_vecSupportZoomPercent.rend(); ++it) {
        if (*it < factor && !sameFactor(*it, factor))
            return {true, levelOf(*it)};
    }
    return {false, 0.0};
}

std::tuple<bool, double> ZoomPercent::CalculateZoomOutLevel(double level)
{
    // Rounding to two decimals brings a level made from a table entry back to that entry, so
    // repeated steps do not stick or drift.
    const double factor = ZoomLevel2Percent(level);
    for (const double entry : s_vecSupportZoomPercent) {
        if (entry > factor && !sameFactor(entry, factor))
            return {true, levelOf(entry)};
    }
    return {false, 0.0};
}

MouseGestureManager* MouseGestureManager::Instance()
{
    static MouseGestureManager* const manager = new MouseGestureManager;
    return manager;
}

bool MouseGestureManager::IsEnableGesture(bool enabled, const QString& url) const
{
    if (!enabled)
        return false;
    QUrl parsed(url);
    // Text such as example.org/a parses as a bare path without a host; with the scheme in front,
    // the host is example.org.
    if (parsed.host().isEmpty())
        parsed = QUrl(QStringLiteral("http://") + url);
    const QString host = parsed.host(QUrl::FullyDecoded);
    return !CefCommon::Instance()->GetMouseGestureBlackList().contains(host, Qt::CaseSensitive);
}

QString MouseGestureManager::GetUpdateGestureCode(bool enable) const
{
    return QStringLiteral("window.__Gesture.setEnable(%1);").arg(enable ? 1 : 0);
}
