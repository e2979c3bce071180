#pragma once

#include "vorq_ui_base_export.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <set>

class QWidget;

namespace vorq {

class IDpiAdapter;

// The scale the user chose: 0 follows the screen, n >= 1 is (n + 3) * 24 DPI.
enum DpiType : int
{
    DpiFollowSystem = 0,
    Dpi100 = 1,
    Dpi125,
    Dpi150,
    Dpi175,
    Dpi200,
    Dpi225,
    Dpi250,
    Dpi275,
    Dpi300
};

// Where the manager reads the screens; an empty member reads the application's screens.
struct VORQ_UI_BASE_EXPORT DpiScreenProbe
{
    // Widths in pixels of every screen.
    std::function<QList<int>()> screenWidths;
    // Logical DPI of the screen that shows the widget (the primary one for null); <= 0
    // when there is no screen.
    std::function<int(QWidget*)> logicalDpi;
};

// Decides the DPI that design sizes (written for 96) are scaled to, and tells every live
// IDpiAdapter when it changes. GUI thread only.
class VORQ_UI_BASE_EXPORT DpiAdapterManager
{
public:
    static const int Default_Dpi;

    static DpiAdapterManager* Instance();

    // Stores the three values and computes the DPI; tells nobody and reloads nothing.
    void init(bool screenMode, DpiType type, int referenceWidth);
    void setDpiType(DpiType type);
    void setScreenMode(bool on);
    // The window whose screen decides the DPI that follows the system.
    void setMainWindow(QWidget* window, QPoint point = QPoint());
    void showMainWindow(bool show);
    // Recomputes; on a change reloads the skin and tells every adapter.
    void adaptDpi();
    // Tells every adapter without recomputing (after a skin change).
    void forceAdaptDpi();
    void addDpiAdapter(IDpiAdapter* adapter);
    void removeDpiAdapter(IDpiAdapter* adapter);

    int getCurrentDpi() const { return m_currentDpi; }
    int getLastDpi() const { return m_lastDpi; }
    DpiType getDpiType() const { return m_dpiType; }
    bool getScreenMode() const { return m_screenMode; }

    int scale(int value, int base) const;
    int getImageMul() const;
    QString getImageSuffix() const;
    // getImageSuffix, but never above "3x": no emoji folder is drawn larger.
    QString emojiSuffix() const;
    double calculateCefScale() const;
    int calculateMaxDpi() const;
    double calculateWindowScale() const;
    // The value scaled to the DPI that the type would give now.
    int getNewSettingDpiSD(int value, DpiType type) const;

    void setScreenProbe(DpiScreenProbe probe);

private:
    DpiAdapterManager() = default;
    bool renewCurrentDpi();
    int getScreenDpi() const;
    int getScreenDpi(DpiType type, QWidget* widget) const;
    // Ceil to a multiple of 24 of the widget's screen (the main window's for calculateCefScale).
    int roundedLogicalDpi(QWidget* widget) const;

    std::set<IDpiAdapter*> m_adapters;
    bool m_screenMode = false;
    int m_currentDpi = 96;
    int m_lastDpi = 96;
    DpiType m_dpiType = DpiFollowSystem;
    QWidget* m_mainWindow = nullptr;
    int m_referenceWidth = 0;
    DpiScreenProbe m_probe;
};

// A widget that lays itself out again when the DPI changes: a second base beside its Qt
// class, registered for as long as it lives.
class VORQ_UI_BASE_EXPORT IDpiAdapter
{
public:
    IDpiAdapter();
    virtual ~IDpiAdapter();
    IDpiAdapter(const IDpiAdapter&) = delete;
    IDpiAdapter& operator=(const IDpiAdapter&) = delete;

    void adaptDpi() { adjustForDpi(); }
    virtual void adjustForDpi() = 0;
};

} // namespace vorq
