/*
 * Works out one DPI for the application from the chosen type, a screen's logical DPI and a cap
 * taken from the widest screen, and scales sizes by it in integers. A changed setting goes through
 * adaptDpi, which recomputes and, on a new value, reloads the skin and then runs the registered
 * adapters. The previous DPI is kept beside the current one, so that DpiTool can convert sizes
 * already scaled. Adapters register and unregister themselves; the manager does not own them.
 */
#include "DpiAdapterManager.h"

#include "DpiTool.h"
#include "GlobalSkinManager.h"
#include "UiUtils.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace vorq {

namespace {

QList<int> applicationScreenWidths()
{
    QList<int> widths;
    for (QScreen* screen : QGuiApplication::screens())
        widths.append(screen->size().width());
    return widths;
}

int applicationLogicalDpi(QWidget* widget)
{
    QScreen* screen = widget ? UiUtils::screen(widget) : QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInch()) : 0;
}

// Rounds up: 96 stays 96, 100 becomes 120. An integer division would drop the remainder before
// ceil sees it.
int ceilTo24(int dpi)
{
    return static_cast<int>(std::ceil(dpi / 24.0)) * 24;
}

} // namespace

const int DpiAdapterManager::Default_Dpi = 96;

DpiAdapterManager* DpiAdapterManager::Instance()
{
    // Never deleted, so adapters destroyed late in shutdown can still unregister through it.
    static DpiAdapterManager* instance = new DpiAdapterManager;
    return instance;
}

void DpiAdapterManager::init(bool screenMode, DpiType type, int referenceWidth)
{
    m_screenMode = screenMode;
    m_dpiType = type;
    m_referenceWidth = referenceWidth;
    renewCurrentDpi();
}

void DpiAdapterManager::setDpiType(DpiType type)
{
    if (type == m_dpiType)
        return;
    m_dpiType = type;
    adaptDpi();
}

void DpiAdapterManager::setScreenMode(bool on)
{
    if (on == m_screenMode)
        return;
    m_screenMode = on;
    adaptDpi();
}

void DpiAdapterManager::setMainWindow(QWidget* window, QPoint)
{
    m_mainWindow = window;
    // A null window is stored without a recompute: the DPI stays as it is until the next adaptDpi.
    if (window)
        adaptDpi();
}

void DpiAdapterManager::showMainWindow(bool show)
{
    if (m_mainWindow)
        m_mainWindow->setVisible(show);
}

void DpiAdapterManager::adaptDpi()
{
    if (!renewCurrentDpi())
        return;
    // The skin goes first, so that adapters lay themselves out after the reload, not before it.
    GlobalSkinManager::Instance()->loadResource();
    forceAdaptDpi();
}

void DpiAdapterManager::forceAdaptDpi()
{
    // An adapter may create or delete widgets (and so adapters) while it is told: the
    // pass walks a copy and skips whatever left the set meanwhile.
    const std::set<IDpiAdapter*> adapters = m_adapters;
    for (IDpiAdapter* adapter : adapters) {
        if (m_adapters.count(adapter))
            adapter->adaptDpi();
    }
}

void DpiAdapterManager::addDpiAdapter(IDpiAdapter* adapter)
{
    if (adapter)
        m_adapters.insert(adapter);
}

void DpiAdapterManager::removeDpiAdapter(IDpiAdapter* adapter)
{
    m_adapters.erase(adapter);
}

// Multiplies before dividing and drops the fraction: 5 at 120 DPI from base 96 is 600 / 96 = 6. A
// zero base returns the value unchanged.
int DpiAdapterManager::scale(int value, int base) const
{
    return base == 0 ? value : value * m_currentDpi / base;
}

// The whole multiplier that covers the DPI: 96 gives 1, 120 gives 2, 216 gives 3.
int DpiAdapterManager::getImageMul() const
{
    return static_cast<int>(std::ceil(m_currentDpi / 96.0));
}

QString DpiAdapterManager::getImageSuffix() const
{
    return QString("%1x").arg(std::max(2, getImageMul()));
}

QString DpiAdapterManager::emojiSuffix() const
{
    // The emoji pictures are drawn at 2x and 3x only.
    return QString("%1x").arg(std::min(3, std::max(2, getImageMul())));
}

// The current DPI over the rounded DPI of the main window's screen: 144 on a 96 DPI screen gives
// 1.5.
double DpiAdapterManager::calculateCefScale() const
{
    const int screenDpi = roundedLogicalDpi(m_mainWindow);
    return screenDpi > 0 ? static_cast<double>(m_currentDpi) / screenDpi : 1.0;
}

int DpiAdapterManager::calculateMaxDpi() const
{
    float widest = 0;
    const QList<int> widths = m_probe.screenWidths ? m_probe.screenWidths() : applicationScreenWidths();
    for (int width : widths)
        widest = std::max(widest, static_cast<float>(width));

    float factor = 1.0f;
    if (m_referenceWidth <= 0) {
        factor = 2.0f;
    } else if (widest >= static_cast<float>(m_referenceWidth)) {
        const float ratio = widest / static_cast<float>(m_referenceWidth);
        // Largest first, so the first step reached is the biggest that fits: 2560 wide against a
        // reference of 1920 is a ratio of 1.33, which gives 1.25 and a cap of 120. Below 1.25 the
        // factor stays 1.
        for (float step : {3.0f, 2.75f, 2.5f, 2.25f, 2.0f, 1.75f, 1.5f, 1.25f}) {
            if (ratio >= step) {
                factor = step;
                break;
            }
        }
    }
    return static_cast<int>(factor * 96);
}

double DpiAdapterManager::calculateWindowScale() const
{
    return calculateMaxDpi() / 96.0 * 100;
}

int DpiAdapterManager::getNewSettingDpiSD(int value, DpiType type) const
{
    return value * getScreenDpi(type, m_mainWindow) / 96;
}

void DpiAdapterManager::setScreenProbe(DpiScreenProbe probe)
{
    m_probe = std::move(probe);
}

bool DpiAdapterManager::renewCurrentDpi()
{
    const int dpi = getScreenDpi();
    if (dpi == m_currentDpi)
        return false;
    // Saved before the overwrite, and only on a change: scaleCurrent divides by it.
    m_lastDpi = m_currentDpi;
    m_currentDpi = dpi;
    return true;
}

int DpiAdapterManager::getScreenDpi() const
{
    return getScreenDpi(m_dpiType, m_mainWindow);
}

int DpiAdapterManager::getScreenDpi(DpiType type, QWidget* widget) const
{
    if (!m_screenMode)
        return Default_Dpi;
    const int cap = calculateMaxDpi();
    // Dpi150 is 3, so (3 + 3) * 24 = 144. The cap is applied last but is itself at least 96, so
    // the result cannot fall below Default_Dpi.
    int dpi = type != DpiFollowSystem ? (type + 3) * 2400 / 100 : roundedLogicalDpi(widget);
    dpi = std::max(dpi, Default_Dpi);
    return std::min(dpi, cap);
}

int DpiAdapterManager::roundedLogicalDpi(QWidget* widget) const
{
    int logical = m_probe.logicalDpi ? m_probe.logicalDpi(widget) : applicationLogicalDpi(widget);
    if (logical <= 0)
        logical = Default_Dpi;
    return ceilTo24(logical);
}

IDpiAdapter::IDpiAdapter()
{
    DpiAdapterManager::Instance()->addDpiAdapter(this);
}

IDpiAdapter::~IDpiAdapter()
{
    DpiAdapterManager::Instance()->removeDpiAdapter(this);
}

// ---- DpiTool ----

namespace {

DpiAdapterManager* manager()
{
    return DpiAdapterManager::Instance();
}

} // namespace

int DpiTool::scaleDefault(int value)
{
    return manager()->scale(value, DpiAdapterManager::Default_Dpi);
}

QSize DpiTool::scaleDefault(const QSize& size)
{
    return QSize(scaleDefault(size.width()), scaleDefault(size.height()));
}

QPoint DpiTool::scaleDefault(const QPoint& point)
{
    return QPoint(scaleDefault(point.x()), scaleDefault(point.y()));
}

QRect DpiTool::scaleDefault(const QRect& rect)
{
    return QRect(scaleDefault(rect.left()), scaleDefault(rect.top()), scaleDefault(rect.width()),
                 scaleDefault(rect.height()));
}

QMargins DpiTool::scaleDefault(const QMargins& margins)
{
    return QMargins(scaleDefault(margins.left()), scaleDefault(margins.top()), scaleDefault(margins.right()),
                    scaleDefault(margins.bottom()));
}

// Expects a value scaled for getLastDpi, so a size may pass through once per change: after 96 to
// 144, 10 becomes 15, and a second call would make it 22. The adapter is not used.
int DpiTool::scaleCurrent(IDpiAdapter*, int value)
{
    return manager()->scale(value, manager()->getLastDpi());
}

QSize DpiTool::scaleCurrent(IDpiAdapter* adapter, const QSize& size)
{
    return QSize(scaleCurrent(adapter, size.width()), scaleCurrent(adapter, size.height()));
}

QRect DpiTool::scaleCurrent(IDpiAdapter* adapter, const QRect& rect)
{
    return QRect(scaleCurrent(adapter, rect.left()), scaleCurrent(adapter, rect.top()),
                 scaleCurrent(adapter, rect.width()), scaleCurrent(adapter, rect.height()));
}

int DpiTool::scaleDefaultToImage(int value)
{
    return value * manager()->getImageMul();
}

QSize DpiTool::scaleDefaultToImage(const QSize& size)
{
    return size * manager()->getImageMul();
}

// Takes out the image multiplier and applies the DPI in one step: at 120 DPI, 40 image pixels
// become 40 * 120 / 192 = 25, as 20 design pixels do.
int DpiTool::scaleFromImage(int value)
{
    return manager()->scale(value, manager()->getImageMul() * DpiAdapterManager::Default_Dpi);
}

QSize DpiTool::scaleFromImage(const QSize& size)
{
    return QSize(scaleFromImage(size.width()), scaleFromImage(size.height()));
}

} // namespace vorq
