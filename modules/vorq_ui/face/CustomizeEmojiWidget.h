#pragma once

#include "EmojiBaseWidget.h"

#include <QList>
#include <QSize>

class QDropEvent;

namespace vorq {

// One custom group: 6 columns of large cells, the add cell first while the group has room,
// a context menu, delete badges in edit mode and reordering by drag and drop, or by Ctrl with
// Left or Right on a face. Drops are taken only from this page's own drags, for its own group
// and emojis.
class VORQ_UI_EXPORT CustomizeEmojiWidget : public EmojiBaseWidget
{
    Q_OBJECT
public:
    // The drag format: the group id and the emoji id as two big-endian signed 64-bit values.
    static const char* const kDragFormat;
    static QByteArray dragPayload(u64 groupId, u64 emojiId);

    CustomizeEmojiWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle);

    void showEmojis(const QVector<QEmoji*>& emojis) override;
    void setEditMode(bool edit) override;
    void setPreviewMode(int mode) override;
    void adjustForDpi() override;
    const QList<EmojiItem*>& items() const { return m_items; }

public slots:
    void updateEmoji(const QEmoji& emoji);

signals:
    void sigAddCustomizeEmoji(quint64 groupId);
    void sigMoveGroup(quint64 moveGroupId, quint64 emojiID, QString strFilName);
    void sigDeleteFace(quint64 groupId, quint64 emojiID, QString strFilName);
    void sigQucikCode(int type, quint64 emojiID, QString strEmojiiName, QString strEmojiiCode);
    void sigDragMove(QPoint pt);
    void sigMoveEmoji(quint64 groupId, quint64 sourceID, quint64 targetID);
    void sigPreview(QPoint pt, QRect rc, QString filePath);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void itemLeftClicked(int type, const QString& path, const QString& code);
    void itemRightClicked(int type, u64 emojiId, const QString& path, const QString& code);
    void itemDeleteClicked(int type, u64 emojiId, const QString& path, const QString& code);
    void startDrag(EmojiItem* item);
    void moveByKey(EmojiItem* item, int step);
    void showContextMenu();
    // The emoji item under the point, not the add cell; null for none.
    EmojiItem* emojiItemAt(const QPoint& pos) const;
    bool hasEmoji(u64 emojiId) const;
    // The face last moved by the keys until a page shows it again; 0 for none.
    static u64& keyMovedEmoji();
    // A drag of this page in the format, for this group and one of its emojis.
    bool ownDrag(const QDropEvent* event, u64* emojiId) const;

    bool m_editMode = false;
    QSize m_cellSize;
    u64 m_menuEmojiId = 0;
    QString m_menuPath;
    QString m_menuCode;
    QList<EmojiItem*> m_items;
};

} // namespace vorq
