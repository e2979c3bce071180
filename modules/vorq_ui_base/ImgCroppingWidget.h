#pragma once

#include "vorq_ui_base_export.h"

#include <QPixmap>
#include <QWidget>

namespace vorq {

class CutImg;

// A picture with a square frame the user moves and resizes; each release of the frame
// hands out the part of the picture under it.
class VORQ_UI_BASE_EXPORT ImgCroppingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImgCroppingWidget(QWidget* parent = nullptr);

    void init();
    // Read with its longer side at size; a failed read keeps the picture shown.
    bool updateImage(const QString& path, int size);

signals:
    void sigCutImg(QPixmap grabPhoto);
    // A picture was loaded, or failed to.
    void sigUpdate();

public slots:
    void slotCutImg();
    void slotUpdateWidget();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    CutImg* m_frame = nullptr;
};

} // namespace vorq
