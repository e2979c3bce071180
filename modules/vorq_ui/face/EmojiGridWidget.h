#pragma once

#include "EmojiBaseWidget.h"

#include <QPoint>
#include <QSize>

namespace vorq {

// A built-in group's page: its pictures in a fixed grid. The built-in groups differ in
// the grid, the pictures' folder and whether a picture has a tooltip.
class VORQ_UI_EXPORT EmojiGridWidget : public EmojiBaseWidget
{
    Q_OBJECT
public:
    // In design sizes.
    struct Grid
    {
        QSize cell;
        QSize item;
        QPoint origin;
        QSize gap;
        int columns;
        int minimumHeight;
    };

    void showEmojis(const QVector<QEmoji*>& emojis) override;
    void adjustForDpi() override;

protected:
    EmojiGridWidget(QWidget* parent, int emojiType, u64 groupId, EmojiHandle* handle, const Grid& grid);

    virtual QString pictureFolder() const = 0;
    virtual QString tooltipOf(const QEmoji& emoji) const;

private:
    Grid m_grid;
    QSize m_cellSize;
    QSize m_itemSize;
};

} // namespace vorq
