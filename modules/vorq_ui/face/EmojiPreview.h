#pragma once

#include "vorq_ui_export.h"

#include <QLabel>
#include <QPixmap>

namespace vorq {

struct ScaledPicture;

// The picker's large preview of an emoji picture, or of a crop of it for the magnifier.
class VORQ_UI_EXPORT EmojiPreview : public QLabel
{
    Q_OBJECT
public:
    explicit EmojiPreview(QWidget* parent = nullptr);

    // The whole picture for an empty rc, else that crop of it (in the file's own pixels);
    // whether it shows now. One still being read shows itself once read, unless another
    // preview or an empty path came meanwhile.
    bool setPreview(const QRect& rc, const QString& filePath);
    // The preview's place for a cell's point: beside the cell, on the side away from it.
    static QPoint placeFor(const QPoint& cellCentre, int hostWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool takePicture(const ScaledPicture& picture);

    QString m_path;
    QRect m_wanted;   // the crop asked, in the file's own pixels; empty for the whole picture
    QPixmap m_preview;
    QRect m_crop;     // the part of m_preview shown; empty for all of it
};

} // namespace vorq
