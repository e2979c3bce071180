#pragma once

#include <QFrame>

namespace vorq {

// The square selection frame of ImgCroppingWidget, in its parent's coordinates: dragged
// inside it moves, dragged at an edge or corner it resizes and stays square, never
// narrower than 15 pixels and never outside the parent. From the keyboard (a Tab stop) the
// arrows move it a pixel at a time (10 with Shift), + and - size it about its middle (5 pixels a side); each
// key hands out the crop as the pointer's release does.
class CutImg : public QFrame
{
    Q_OBJECT
public:
    explicit CutImg(QWidget* parent);

signals:
    void sigMouseRelease();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void hover(const QPoint& position);
    void drag(const QPoint& position);
    // Moved by delta, up to the parent's edges.
    void moveWithin(const QPoint& delta);
    // The geometry after an edge or corner drag by delta; the current one when refused.
    QRect resized(const QPoint& delta) const;

    QPoint m_pressPoint;
    bool m_leftDown = false;
    bool m_left = false;
    bool m_right = false;
    bool m_bottom = false;
    bool m_top = false;
};

} // namespace vorq
