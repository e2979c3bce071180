#pragma once

#include "vorq_cef_common_export.h"

#include <QString>

#include <tuple>
#include <vector>

// The engine's zoom levels L and their factors f = 1.2^L, stepped through a table of
// supported factors. "In" steps to the next smaller factor, "out" to the next larger.
class VORQ_CEF_COMMON_EXPORT ZoomPercent
{
public:
    // Rounded to two decimals: level -1 gives 0.83.
    static double ZoomLevel2Percent(double level);
    static bool IsMaxPercent(double factor);
    static bool IsMinPercent(double factor);
    // (found, new level). A factor between two entries steps to the nearer entry on the
    // side it steps to; (false, 0) at the end of the table.
    static std::tuple<bool, double> CalculateZoomInLevel(double level);
    static std::tuple<bool, double> CalculateZoomOutLevel(double level);

private:
    static const std::vector<double> s_vecSupportZoomPercent;
};

// Whether a page may use mouse gestures, and the script that switches them.
class VORQ_CEF_COMMON_EXPORT MouseGestureManager
{
public:
    static MouseGestureManager* Instance();

    // False when not enabled or when the URL's host is on the settings' black list
    // (exactly, case-sensitive); a text without scheme is read as http.
    bool IsEnableGesture(bool enabled, const QString& url) const;
    QString GetUpdateGestureCode(bool enable) const;

private:
    MouseGestureManager() = default;
};
