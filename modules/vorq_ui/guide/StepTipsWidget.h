#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

namespace vorq {

class Label;
class PushButton;

// The bubble of one step of a guide: "step/count", a title, a text, previous and next
// buttons, and an arrow on one side pointing at what the step explains.
class VORQ_UI_EXPORT StepTipsWidget : public BaseWidget
{
    Q_OBJECT
public:
    enum ArrowSide
    {
        ArrowTop = 0,
        ArrowRight = 1,
        ArrowBottom = 2,
        ArrowLeft = 3
    };

    // The arrow's offset runs along its side from the top or left corner; its size is
    // its base along the side by its depth out of the bubble.
    StepTipsWidget(int stepCount, int arrowSide, int arrowOffset, const QSize& arrowSize, QWidget* parent = nullptr);
    ~StepTipsWidget() override;

    void setData(int width, int height, int step, const QString& title, const QString& content);
    int step() const { return m_step; }

signals:
    void sigFinish();
    void sigPrevStep();
    void sigNextStep();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void slotNextClicked();

    int m_step = 1;
    int m_stepCount = 1;
    int m_arrowSide = ArrowRight;
    int m_arrowOffset = 40;
    QSize m_arrowSize;
    Label* m_stepLabel = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_contentLabel = nullptr;
    PushButton* m_prevButton = nullptr;
    PushButton* m_nextButton = nullptr;
};

} // namespace vorq
