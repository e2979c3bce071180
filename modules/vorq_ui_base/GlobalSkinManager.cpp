/*
 * Turns a skin name and the current DPI into registered Qt resource packages and one application
 * style sheet. init and changeSkin set the name and run loadResource, which first rebuilds the
 * style text from the density, skin and default packages and then swaps the image packages. Each
 * package's path is kept in a member while it is registered, since the next load needs it to
 * unregister the package; an empty member means nothing is registered for that part. From the
 * first style sheet on, an event filter on the application restores the placeholder colour of text
 * edits.
 */
#include "GlobalSkinManager.h"
#include "AvatarImageCache.h"

#include "DpiAdapterManager.h"
#include "UiUtils.h"
#include "inner/FontSetup.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPixmapCache>
#include <QResource>

namespace vorq {

namespace {

const char* const kCssPackage = "resourceCss.rcc";
const char* const kImagePackage = "resource.rcc";
const char* const kImageRoot = "/";

// Releases a registered package and forgets it.
void releasePackage(QString& field, const QString& root)
{
    if (field.isEmpty())
        return;
    QResource::unregisterResource(field, root);
    field.clear();
}

bool registerPackage(QString& field, const QString& package, const QString& root)
{
    // A missing or refused package leaves the field as it was; the callers release first, so it
    // stays empty and the part simply adds nothing.
    if (!FileUtils::fileExists(package) || !QResource::registerResource(package, root))
        return false;
    field = package;
    return true;
}

} // namespace

GlobalSkinManager* GlobalSkinManager::Instance()
{
    static GlobalSkinManager* instance = new GlobalSkinManager;
    return instance;
}

// Loads even when the name is already the current one, unlike changeSkin; before it has run,
// changeSkin with the initial "geekblue" does nothing.
void GlobalSkinManager::init(QString skinName)
{
    inner::installFontSubstitutes();
    m_skinName = skinName.isEmpty() ? skinNameByIndex(SKIN_GEEKBLUE) : skinName;
    loadResource();
}

void GlobalSkinManager::changeSkin(const QString& skinName)
{
    if (skinName.isEmpty() || skinName == m_skinName)
        return;
    m_skinName = skinName;
    loadResource();
}

void GlobalSkinManager::changeSkin(const SKIN& skin)
{
    changeSkin(skinNameByIndex(skin));
}

QString GlobalSkinManager::skinNameByIndex(SKIN skin)
{
    switch (skin) {
    case SKIN_BLUE:
        return QStringLiteral("blue");
    case SKIN_ORANGE:
        return QStringLiteral("orange");
    case SKIN_GREEN:
        return QStringLiteral("green");
    case SKIN_RED:
        return QStringLiteral("red");
    case SKIN_PURPLE:
        return QStringLiteral("purple");
    case SKIN_BLACK:
        return QStringLiteral("black");
    // SKIN_GEEKBLUE and any number outside the enum end here. The names double as folder names
    // under css and image.
    default:
        return QStringLiteral("geekblue");
    }
}

QString GlobalSkinManager::defaultFaceResPath() const
{
    return UiUtils::getResourcesPath() + "/face/face" + DpiAdapterManager::Instance()->emojiSuffix();
}

void GlobalSkinManager::loadResource()
{
    loadCss();
    loadImage();
}

void GlobalSkinManager::loadCss()
{
    QString styleSheet;
    loadDpiCss(styleSheet);
    loadSkinCss(styleSheet);
    // Later rules of equal specificity win: the defaults come last.
    loadDefaultCss(styleSheet);
    registerAllCss(styleSheet);
}

void GlobalSkinManager::loadDpiCss(QString& styleSheet)
{
    const QString root = "/css/" + dpiClass();
    const QString package = UiUtils::getResourcesPath() + root + "/" + kCssPackage;
    LOG_DEBUG("\n dpi cssPath:" << package.toStdString() << "\n dpi cssResourceRoot:" << root.toStdString());
    loadCssPart(m_dpiCssRcc, package, root, styleSheet);
}

void GlobalSkinManager::loadSkinCss(QString& styleSheet)
{
    const QString root = "/css/" + m_skinName;
    const QString package = getSkinCssRccPath() + kCssPackage;
    LOG_DEBUG("\ncssPath:" << package.toStdString() << "\ncssResourceRoot:" << root.toStdString());
    loadCssPart(m_strSkinCssRcc, package, root, styleSheet);
    LOG_DEBUG("m_strSkinCssRcc:" << m_strSkinCssRcc.toStdString());
}

void GlobalSkinManager::loadDefaultCss(QString& styleSheet)
{
    loadCssPart(m_defaultCssRcc, getDefaultCssRccPath() + kCssPackage, "/css/default", styleSheet);
}

void GlobalSkinManager::loadCssPart(QString& field, const QString& package, const QString& root,
                                    QString& styleSheet)
{
    // The root of a registered package is where it was registered: the skin name or the
    // DPI class may have changed since, so the old root is taken from the old path.
    if (!field.isEmpty()) {
        // A path ending in css/blue/resourceCss.rcc gives "/css/blue". This works because each
        // caller names the package's folder like the last part of its root; a caller that broke
        // this would unregister under the wrong root.
        const QString oldRoot = "/css/" + QFileInfo(field).dir().dirName();
        releasePackage(field, oldRoot);
    }
    if (registerPackage(field, package, root))
        styleSheet += readCssContent(":" + root + "/");
}

void GlobalSkinManager::loadImage()
{
    // The first registered package wins where two hold the same path, so the skin's
    // images go in before the density's and the defaults.
    // Pictures kept by path (the drawing kit's icons and marks) may have changed with the
    // packages, and the scaled pictures were made for the old look and density.
    QPixmapCache::clear();
    AvatarImageCache::shareCache()->clearPictures();
    // All three go out before any goes in, so that the new ones are registered in the wanted
    // order; a package left in place would stay ahead of the skin's.
    releasePackage(m_skinImageRcc, kImageRoot);
    releasePackage(m_dpiImageRcc, kImageRoot);
    releasePackage(m_defaultImageRcc, kImageRoot);
    registerPackage(m_skinImageRcc, getSkinImageRccPath() + kImagePackage, kImageRoot);
    registerPackage(m_dpiImageRcc,
                    UiUtils::getResourcesPath() + "/image" + DpiAdapterManager::Instance()->getImageSuffix() + "/"
                        + kImagePackage,
                    kImageRoot);
    registerPackage(m_defaultImageRcc, getDefaultImageRccPath() + kImagePackage, kImageRoot);
}

// Joins the text of the folder's style files; a missing folder gives empty text. The folder must
// end in a slash, since the names are appended to it directly.
QString GlobalSkinManager::readCssContent(const QString& folder) const
{
    QString text;
    QDir dir(folder);
    if (!dir.exists())
        return text;
    // In name order, so that the same packages always give the same style sheet.
    for (const QString& name : dir.entryList({"*.css"}, QDir::Files, QDir::Name)) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

void GlobalSkinManager::registerAllCss(const QString& styleSheet)
{
    // Without a QApplication, as under a plain QCoreApplication, there is nothing to style and the
    // text is dropped.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // The filter is installed once and before the sheet, so the palette changes the sheet causes
    // already pass through it.
    if (!m_watchingEdits) {
        app->installEventFilter(this);
        m_watchingEdits = true;
    }
    app->setStyleSheet(styleSheet);
}

QColor GlobalSkinManager::placeholderColor()
{
    return QColor(0xA9, 0xAE, 0xB8);
}

// Runs for events of objects all over the application, so it leaves early on other event types and
// other widgets. It returns false throughout: the edit still gets its event.
bool GlobalSkinManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::Polish)
        return false;
    if (!qobject_cast<QLineEdit*>(watched) && !qobject_cast<QTextEdit*>(watched)
        && !qobject_cast<QPlainTextEdit*>(watched))
        return false;
    auto* edit = static_cast<QWidget*>(watched);
    // Setting the palette sends another change, which finds the colour in place.
    QPalette palette = edit->palette();
    const QColor hint = placeholderColor();
    bool changed = false;
    // The three groups hold separate colours, so a single one that differs is enough to set the
    // palette again.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (palette.color(group, QPalette::PlaceholderText) != hint) {
            palette.setColor(group, QPalette::PlaceholderText, hint);
            changed = true;
        }
    }
    if (changed)
        edit->setPalette(palette);
    return false;
}

QString GlobalSkinManager::getSkinCssRccPath() const
{
    return UiUtils::getResourcesPath() + "/css/" + m_skinName + "/";
}

QString GlobalSkinManager::getSkinImageRccPath() const
{
    return UiUtils::getResourcesPath() + "/image/" + m_skinName + "/";
}

QString GlobalSkinManager::getDefaultCssRccPath() const
{
    return UiUtils::getResourcesPath() + "/css/default/";
}

QString GlobalSkinManager::getDefaultImageRccPath() const
{
    return UiUtils::getResourcesPath() + "/image/default/";
}

// Sorts the DPI into three classes: 144 gives dpi100, 150 and 192 give dpi200, 250 and above give
// dpi300. The result is both the folder and the root name of the density's styles.
QString GlobalSkinManager::dpiClass() const
{
    const int dpi = DpiAdapterManager::Instance()->getCurrentDpi();
    return QString("dpi%1").arg(dpi < 150 ? 100 : dpi < 250 ? 200 : 300);
}

} // namespace vorq
