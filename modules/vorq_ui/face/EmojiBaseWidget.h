#pragma once

#include "vorq_base/Types.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

class QEmoji;

namespace vorq {

class CardGroup;
class EmojiHandle;
class EmojiItem;

// The base of the picker's pages: one group's emojis as cells. The picker builds a page
// per group and list, fills it once with showEmojis and throws it away for the next. The
// cells are one card group: one Tab stop whose arrows walk them.
class VORQ_UI_EXPORT EmojiBaseWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // The handle is the picker's, not owned.
    EmojiBaseWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle);

    virtual void showEmojis(const QVector<QEmoji*>& emojis) = 0;
    virtual void setEditMode(bool edit);
    virtual void setPreviewMode(int mode);

    // Places the cells in rows of `columns` from `origin`, `step` apart, and shows them;
    // answers the top of the row after the last cell (one row further when it is full).
    static int placeInRows(const QList<EmojiItem*>& items, const QPoint& origin, const QSize& step, int columns);

    int emojiType() const { return m_emojiType; }
    u64 groupId() const { return m_groupId; }

signals:
    void sigClickedEmojiName(int emojiType, QString strClickedName, QString strEmojCode);

protected:
    // The keyboard given to the page goes on to its current cell.
    void focusInEvent(QFocusEvent* event) override;
    // A cell's click as the page's: its type, the picture and the code.
    void itemLeftClicked(int type, const QString& path, const QString& code);
    EmojiItem* createEmojiItem(QWidget* parent, int emojiType, const QString& path, const QString& code,
                               const QString& tooltip, const QSize& size, int inset);

    int m_emojiType = 0;
    u64 m_groupId = 0;
    EmojiHandle* m_handle = nullptr;
    CardGroup* m_cells = nullptr;
};

} // namespace vorq
