#pragma once

#include "BaseWidget.h"
#include "DialogBase.h"
#include "vorq_ui_base_export.h"

#include <memory>

class QLayout;
class QVBoxLayout;

namespace vorq {

namespace inner {
class ActivationArming;
struct DialogParts;
class WindowDrag;
} // namespace inner

// A small frameless tool window on top of the others, with an inner panel
// "PopupInnerWidget" for the subclass to fill. It activates itself a while after it shows;
// asked to, it hides itself when it loses activation after that (sigHide). It moves with
// the mouse only when movable.
class VORQ_UI_BASE_EXPORT PopupWidget : public DialogFrame
{
    Q_OBJECT
public:
    explicit PopupWidget(QWidget* parent = nullptr, bool hideOnDeactivate = true, bool movable = false,
                         bool shadow = true);
    ~PopupWidget() override;

    void showWidget();

signals:
    // It hid itself because it lost activation or the agent pressed Escape; hiding it by
    // code does not tell.
    void sigHide();

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void slotActivate();
    void slotDeactivate();
    // What subclasses fill.
    BaseWidget* innerWidget() const { return m_innerWidget; }
    QVBoxLayout* innerLayout() const { return m_innerLayout; }

private:
    BaseWidget* m_innerWidget;
    QVBoxLayout* m_innerLayout;
    bool m_hideOnDeactivate;
    bool m_movable;
    inner::ActivationArming* m_arming;
};

// The popup window's bottom buttons, as DialogButtons.
enum PW_Buttons : int
{
    PW_Confirm = 0,
    PW_Cancel = 1,
    PW_ConfirmCancel = 2,
    PW_None = 3
};

// The frame of DialogBase in a plain frameless window without a modal loop, always with the
// shadow and always movable, ignoring Escape. The reminder windows use it.
class VORQ_UI_BASE_EXPORT PopupWindow : public BaseWidget
{
    Q_OBJECT
public:
    explicit PopupWindow(QWidget* parent = nullptr, bool hideClose = false, bool showSmallIcon = false);
    ~PopupWindow() override;

    void addContentWidget(QWidget* widget);
    void addContentLayout(QLayout* layout);
    void addBottomLayout(int height, QLayout* layout);
    void addBottomBar(PW_Buttons buttons, bool enterDisabled = false);
    void setTitleName(const QString& title, int fontSize = 14);
    void setTitleBarVisible(const bool& visible);
    void setCloseBtnShow(bool show);
    void setFunctionBtnShow(bool show, const QString& objectName);
    // Cancel first. Widths are device pixels.
    void setBottomBtnTxt(const QString& cancelText, const QString& confirmText);
    void setBottomBtnVisible(const bool& cancel, const bool& confirm);
    void setBottomBtnWidth(int cancelWidth, int confirmWidth);

    virtual void confirmAction();
    // Closes the window.
    virtual void cancelAction();
    virtual void functionAction();

protected:
    QVBoxLayout* mainLayout() const;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

protected slots:
    void slotCancel();
    void slotConfirm();
    void slotFunction();

private:
    std::unique_ptr<inner::DialogParts> d;
    std::unique_ptr<inner::WindowDrag> m_drag;
};

} // namespace vorq
