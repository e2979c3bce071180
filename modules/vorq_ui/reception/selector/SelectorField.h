#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

namespace vorq {

class Label;
class PushButton;

// The value line of a to-do editor's selector: the chosen value and a down arrow; the
// field's popup opens below it, as wide as it.
class VORQ_UI_EXPORT SelectorField : public BaseWidget
{
    Q_OBJECT
public:
    explicit SelectorField(QWidget* parent = nullptr);
    // What the field is for, as its caption says: the reader hears it with the value.
    void setFieldName(const QString& name);

protected:
    // Opens the field's popup or menu, for a click on the field or a press of its arrow.
    virtual void open() = 0;
    void setValueText(const QString& text);
    // Places the popup gap pixels (at 96 DPI) under the field, as wide as it, and shows it
    // in front.
    void showPopupBelow(QWidget* popup, int gap);

    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Alt+Down, Alt+Up or F4 on its arrow open what a click opens.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameArrow();

    Label* m_valueLabel;
    PushButton* m_arrow;
    QString m_fieldName;
};

} // namespace vorq
