#pragma once

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QVector>

#include <memory>

class QKeyEvent;
class QTimer;
class WeakFlag;

namespace vorq {

class ElidedLabelEx;
class Label;
class PushButton;
namespace inner {
class KeyboardHandOver;
}

// The new-feature notices beside the left bar, one at a time with paging, a "Detail" link
// and a close button. It closes itself after ten ticks with the cursor outside it; closing
// through its own buttons or the countdown marks every notice read. Pictures are decoded
// off the main thread and shown once ready. One window at a time. It takes no keyboard as it
// shows; F6 in the window beside it takes the keyboard there (to "Next", then Tab round its
// buttons), F6 again goes back, Escape closes it; the countdown holds while it has the keyboard.
class VORQ_UI_EXPORT NewFeaturesDialog : public BaseWidget
{
    Q_OBJECT
public:
    // The countdown's tick; tests shorten it.
    static int tickMs;

    // Replaces an open window (marking nothing read) by one showing the first notice, its
    // top-left corner at the anchor while it is at most 200 high, growing upwards beyond.
    static void showDialog(QWidget* parent, const QPoint& anchor, const QVector<QNewFeatureInfo>& features);
    // Places the open window at a new anchor; nothing without one.
    static void updatePos(const QPoint& anchor);
    static NewFeaturesDialog* current();

    ~NewFeaturesDialog() override;

public slots:
    void slotCancel();
    void slotPrev();
    void slotNext();
    void slotDetail();
    void slotTimeout();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    NewFeaturesDialog(QWidget* parent, const QPoint& anchor);

    void retranslate();
    void takeKeyboard();
    void activated();
    void showCurrent();
    void decodePicture(const QString& path);
    void showPicture(int request, const QPixmap& picture);
    void updatePaging();
    void updateCountdown();
    void restartCountdown();
    // The height the notice shown needs, from what is visible of it.
    int noticeHeight() const;
    void scheduleResize();
    void place(int width, int height);

    std::shared_ptr<WeakFlag> m_weakFlag;
    ElidedLabelEx* m_titleLabel = nullptr;
    Label* m_countdownLabel = nullptr;
    Label* m_descLabel = nullptr;
    Label* m_imageLabel = nullptr;
    Label* m_indexLabel = nullptr;
    PushButton* m_prevButton = nullptr;
    PushButton* m_nextButton = nullptr;
    PushButton* m_detailButton = nullptr;
    PushButton* m_closeButton = nullptr;
    QTimer* m_timer = nullptr;
    int m_idleTicks = 0;
    QVector<QNewFeatureInfo> m_features;
    int m_index = 0;
    QString m_detailUrl;
    QPoint m_anchor;
    std::unique_ptr<inner::KeyboardHandOver> m_keyboard;
    // The window whose F6 brings the keyboard here.
    QPointer<QWidget> m_owner;
    // Whether the agent took the keyboard here (F6): the countdown holds while it stays.
    bool m_keyboardBrought = false;
    // Counts picture requests: a picture decoded for a notice no longer shown is dropped.
    int m_pictureRequest = 0;

    static NewFeaturesDialog* m_openDialog;
};

} // namespace vorq
