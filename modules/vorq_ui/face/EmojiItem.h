#pragma once

#include "vorq_base/Types.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_export.h"

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

namespace vorq {

// One emoji cell of the grids: the picture (read once, at its shown size), a grey
// placeholder while it does not read, the selection frame, and in edit mode the delete
// badge. Clicks, drags and preview requests leave as signals. A card of the library: a
// click, Space or Return picks it (by a key only once it is in sight), the arrows of its
// page's card group walk the cells, and the Menu key asks for its menu as a right click.
class VORQ_UI_EXPORT EmojiItem : public ClickableCard
{
    Q_OBJECT
public:
    explicit EmojiItem(QWidget* parent = nullptr);
    // A cell of that fixed size; the inset is used as given.
    EmojiItem(QWidget* parent, int type, const QString& filePath, const QString& code, const QSize& size,
              int inset = 2);

    // A picture already read stays; a cell still without one reads the new path.
    void setData(int type, const QString& filePath, const QString& code);
    void setEmojiID(u64 id);
    void setGroupID(u64 id);
    int emojiType() const;
    u64 emojiID() const;
    u64 groupID() const;
    QString filePath() const;
    QString code() const;
    // Never for a cell of type 0; an inset below 0 keeps the old one.
    void setEditMode(bool edit, int inset);
    bool editMode() const;
    // -1 unset, 1 none, 2 normal, 3 magnifier.
    void setPreviewMode(int mode);
    void setSelected(bool selected);
    bool isSelected() const;
    // Whether the picture has been read.
    bool hasImage() const;
    // Where the delete badge was last drawn.
    QRect deleteRect() const;

signals:
    void sigPreview(QPoint pt, QRect rc, QString filePath);
    void sigDrag(vorq::EmojiItem* item);
    // In edit mode, Ctrl with an arrow: the face to go `step` places on (-1 back, 1 on), as a
    // drag onto its neighbour moves it.
    void sigMoveByKey(vorq::EmojiItem* item, int step);
    void sigDeleteClicked(int type, uint64_t emojiID, QString filePath, QString strCode);
    void sigLeftCicked(int type, QString filePath, QString strCode);
    void sigRightClicked(int type, uint64_t emojiID, QString filePath, QString strCode);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void picked();
    // Scrolls the picker to the whole cell when part of it is out of sight; whether it did.
    bool bringIntoSight();
    void loadImage();
    bool previewing() const;

    int m_type = 0;
    QString m_code;
    QString m_filePath;
    u64 m_emojiID = 0;
    u64 m_groupID = 0;
    QSize m_imageSize;
    int m_inset = 2;
    QPixmap m_image;
    QPixmap m_deleteImage;
    QRect m_imageRect;
    QRect m_deleteRect;
    int m_previewMode = -1;
    bool m_selected = false;
    bool m_editMode = false;
};

} // namespace vorq
