#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

namespace vorq {

class Label;
class PushButton;

// The value line of a to-do editor's selector: the chosen value and a down arrow; the
// field's choices (its popup below it, as wide as it, or its menu) open on a click, and on
// Return, Space, Alt+Down or F4 while the field has the focus.
class VORQ_UI_EXPORT SelectorField : public BaseWidget
{
    Q_OBJECT
public:
    explicit SelectorField(QWidget* parent = nullptr);

protected:
    virtual void openChoices() = 0;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void setValueText(const QString& text);
    // Places the popup gap pixels (at 96 DPI) under the field, as wide as it, and shows it
    // in front.
    void showPopupBelow(QWidget* popup, int gap);

    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Label* m_valueLabel;
    PushButton* m_arrow;
};

} // namespace vorq
