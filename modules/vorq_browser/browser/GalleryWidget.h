#pragma once

#include "vorq_browser_export.h"
#include "vorq_ui_base/InteractiveButtonBase.h"

#include <QPixmap>
#include <QPoint>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVector>

// One tool or plug-in entry of a tools panel, and where it was asked to open.
class VORQ_BROWSER_EXPORT GalleryPhotoData
{
public:
    QPixmap image;
    // A logo file from outside, in place of the image: read off the main thread at the tile's
    // size and drawn round once in.
    QString logoPath;
    QString svgIcon;
    QString name;
    QString subText;
    QString pluginId;
    QString url;
    // 0 a plain link; 1, 2, 5 and 9 kinds of plug-in.
    int toolType = 0;
    int showPosition = 0;
    // 3: the plug-in area.
    int openWay = 0;
    // -1 default, 0 current window, 1 plug-in area, 2 outside browser.
    int openMode = -1;
    QString extra;
};

namespace vorq {

class ToolsRequestInfoHandler;

// One tile: the entry's logo and name; a click hands the entry to the tools handler,
// a right click offers where to open it.
class VORQ_BROWSER_EXPORT GalleryPhotoWidget : public WaterZoomButton
{
    Q_OBJECT
public:
    // Design pixels, scaled when applied.
    static constexpr int TileWidth = 70;
    static constexpr int TileHeight = 115;
    static constexpr int NameWidth = 80;
    static constexpr int LogoSize = 50;
    static constexpr int OpenDelayMs = 500;
    static constexpr int SlideMs = 300;

    GalleryPhotoWidget(const GalleryPhotoData& data, ToolsRequestInfoHandler* handler, QWidget* parent);

    GalleryPhotoData ToPhotoData() const;
    // The menu's entries for a tile of that position, in order, with their open modes.
    static QList<QPair<QString, int>> MenuEntries(int showPosition);

public slots:
    void slotToolsClick(bool isLeftButton);
    void slotToolsOpenCurWindow() { m_openMode = 0; }
    void slotToolsOpenPluginArea() { m_openMode = 1; }
    void slotToolsOpenOutBrowser() { m_openMode = 2; }
    void slotToolsMenuOpen();

signals:
    void signalMenuClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowMenu();
    void Request();
    void ReadLogo();

    GalleryPhotoData m_data;
    int m_openMode = -1;
    ToolsRequestInfoHandler* m_handler;
};

// The scrolling grid of one group of tiles ("CommonTools" or "PluginTools").
class VORQ_BROWSER_EXPORT GalleryWidget : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int ColumnSpacing = 20;
    static constexpr int RowGap = 5;

    // Where tiles go in a content widget that wide, beside a scroll bar that wide.
    struct Grid
    {
        int columns = 0;
        int rows = 0;
        int height = 0;
        QVector<QPoint> positions;
    };
    static Grid LayOut(int contentWidth, int scrollBarWidth, int tiles, bool commonTools);
    static int Columns(int contentWidth, int scrollBarWidth, int tiles);

    GalleryWidget(QWidget* parent, const QString& name);

    void SetToolsHandler(ToolsRequestInfoHandler* handler) { m_handler = handler; }
    // Replaces every tile.
    void SetPhotos(QList<GalleryPhotoData> photos);
    int GetContentHeight() const;
    QList<GalleryPhotoWidget*> Tiles() const { return m_tiles; }

signals:
    void sigToolsResize(const QString& toolsName, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout(int contentWidth);
    // From where the tiles are to the places, in one animation.
    void SlideTiles(const QVector<QPoint>& targets);

    QList<GalleryPhotoWidget*> m_tiles;
    // The columns and scale of the last layout, which decide every place.
    QPair<int, int> m_laidOutAs;
    QVariantAnimation* m_slide = nullptr;
    QVector<QPoint> m_slideStarts;
    QVector<QPoint> m_slideEnds;
    QWidget* m_content;
    ToolsRequestInfoHandler* m_handler = nullptr;
    QString m_name;
};

} // namespace vorq
