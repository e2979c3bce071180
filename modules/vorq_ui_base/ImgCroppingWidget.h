#pragma once

#include "vorq_ui_base_export.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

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
    // Read off the main thread with its longer side at size, then shown and done told
    // whether it read; a failed read keeps the picture shown.
    void updateImage(const QString& path, int size, std::function<void(bool read)> done = {});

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
    QString m_reading; // the path asked last
    CutImg* m_frame = nullptr;
};

} // namespace vorq
