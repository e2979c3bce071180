#pragma once

#include "PushButton.h"
#include "vorq_ui_base_export.h"

#include <QColor>
#include <QFont>
#include <QPixmap>

namespace vorq {

// One entry of the main window's left bar: a flat button painting an icon in three states
// (normal, hovered, checked), an optional caption under it, an unread count badge or red
// dot, an overlay and border, and the data of its left-bar item. A button without an item
// id paints nothing of its own and reports nothing. Each button is a Tab stop of its own,
// grouped or not; Space and Return click it and the arrows move along the column without
// opening anything.
class VORQ_UI_BASE_EXPORT LeftbarButton : public PushButton
{
    Q_OBJECT
public:
    explicit LeftbarButton(QWidget* parent = nullptr);

    void setNormalImage(const QString& path);
    void setHoverImage(const QString& path);
    void setCheckedImage(const QString& path);
    // Device pixels; set it before the images, which are then drawn from SVG at that side.
    void setImageWidth(int width);
    QString normalImagePath() const { return m_normalImagePath; }
    void setText(const QString& text);
    QString text() const { return m_text; }
    // The caption as painted: elided with "…" where the button is narrower than the text.
    QString shownText() const;
    void setTextZaved(const QColor& colour);
    void setTextFont(const QFont& font);
    QFont textFont() const { return m_textFont; }
    void setOverlayZaved(const QColor& colour);
    void setCornerRadius(int radius);
    void setEnableBorderEffect(bool enabled);
    void setBorderZaved(const QColor& colour);
    void setBorderWidth(int width);
    // 0 none, 1 a red count, 2 a red dot; shows at the next repaint.
    void setUnreadStyle(int style) { m_unreadStyle = style; }
    void setUnreadCount(int count);
    int unreadCount() const { return m_unreadCount; }
    // The id names the button too, so that tools and tests find an entry by it.
    void setItemID(const QString& id)
    {
        m_itemId = id;
        setObjectName(id);
    }
    QString getItemID() const { return m_itemId; }
    void setUrl(const QString& url) { m_url = url; }
    QString getUrl() const { return m_url; }
    void setClickEventID(const QString& id) { m_clickEventId = id; }
    QString getClickEventID() const { return m_clickEventId; }
    void setJumpType(int type) { m_jumpType = type; }
    int getJumpType() const { return m_jumpType; }
    // An empty, hidden, not checkable slot to fill again; looks and sizes stay.
    void clearData();

signals:
    void sigClicked(LeftbarButton* pBtn);

protected slots:
    void slotClicked();
    void slotToggled(bool checked);

protected:
    void checkStateSet() override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawOverlay(QPainter& painter);
    void drawBorder(QPainter& painter);
    void drawUnreadBadge(QPainter& painter, int anchorX);
    void drawText(QPainter& painter);
    QString unreadBadgeText(QSize& size, int& margin) const;
    // Slot 0, 1 and 2 are the normal, hover and checked pictures; a resource is read at once.
    void loadImage(int slot, const QString& path);
    QPixmap& image(int slot);
    QPixmap loadSvgHighDpi(const QString& path, int side) const;

    int m_imageState = 0;
    int m_imageWidth = 0;
    QPixmap m_normalImage;
    QPixmap m_hoverImage;
    QPixmap m_checkedImage;
    QString m_askedImages[3]; // the paths asked last: an earlier read arriving late is dropped
    int m_unreadStyle = 0;
    int m_unreadCount = 0;
    QColor m_overlayColour{255, 255, 255, 40};
    int m_cornerRadius = 8;
    bool m_borderEffect = false;
    QColor m_borderColour{255, 255, 255};
    int m_borderWidth = 2;
    QColor m_textColour{255, 255, 255};
    QFont m_textFont;
    QString m_normalImagePath;
    QString m_text;
    QString m_itemId;
    QString m_clickEventId;
    QString m_url;
    int m_jumpType = 0;
};

} // namespace vorq
