#pragma once

#include "vorq_ui_export.h"

#include <QLabel>
#include <QPixmap>

namespace vorq {

// The picker's large preview of an emoji picture, or of a crop of it for the magnifier.
class VORQ_UI_EXPORT EmojiPreview : public QLabel
{
    Q_OBJECT
public:
    explicit EmojiPreview(QWidget* parent = nullptr);

    // The whole picture for an empty rc, else that crop of it; whether a picture shows.
    bool setPreview(const QRect& rc, const QString& filePath);
    // The preview's place for a cell's point: beside the cell, on the side away from it.
    static QPoint placeFor(const QPoint& cellCentre, int hostWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_preview;
};

} // namespace vorq
