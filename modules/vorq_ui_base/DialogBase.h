#pragma once

#include "DialogButtons.h"
#include "vorq_ui_base_export.h"

#include <QDialog>

#include <memory>

class QLayout;
class QVBoxLayout;

namespace vorq {

namespace inner {
struct DialogParts;
class KeyboardHandOver;
class WindowDrag;
} // namespace inner

// A frameless dialog that the user drags by any part of its surface that takes no presses
// itself (labels, panels, the title bar), not by its buttons or fields.
class VORQ_UI_BASE_EXPORT DialogFrame : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFrame(QWidget* parent = nullptr, bool movable = true);
    ~DialogFrame() override;

protected:
    // Once the window manager has placed and activated it, the dialog takes that place.
    // Shown, it takes the keyboard (a popup that activates itself later leaves that to
    // itself, one shown without activating never takes it) and focuses its first control;
    // hidden, it gives the keyboard back to the control that had it, unless the agent has
    // gone on to another window meanwhile.
    bool event(QEvent* event) override;
    void setActivatedOnShow(bool activated) { m_activateOnShow = activated; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_movable;
    bool m_activateOnShow = true;
    std::unique_ptr<inner::WindowDrag> m_drag;
    std::unique_ptr<inner::KeyboardHandOver> m_keyboard;
};

// The frame of every dialog: a title row ("TitleLable", an optional mascot icon, a hidden
// function button and the close button "CloseBtn"), the content the dialog adds and an
// optional bottom row with confirm ("confirmBtn") and cancel ("cancleBtn"), in an inner
// panel "DlgInnerWidget" with a drop shadow. Escape runs cancelAction; the dialog never
// calls accept or reject itself.
class VORQ_UI_BASE_EXPORT DialogBase : public DialogFrame
{
    Q_OBJECT
public:
    // Movable, with a shadow; the mascot icon before the title when asked.
    explicit DialogBase(QWidget* parent = nullptr, bool hideClose = false, bool showSmallIcon = false);
    // With a shadow.
    DialogBase(bool hideClose, bool movable, QWidget* parent = nullptr);
    // Movable; without a shadow there is no margin and the dialog keeps its window type.
    DialogBase(bool hideClose, QWidget* parent, bool shadow);
    ~DialogBase() override;

    // The widget is renamed "DlgContentWidget".
    void addContentWidget(QWidget* widget);
    void addContentLayout(QLayout* layout);
    // A new bottom bar "DlgBottomBar" of the design height holding the layout.
    void addBottomLayout(int height, QLayout* layout);
    // A 46 high bottom bar with the buttons at its right; Enter disabled keeps Return and
    // Enter from pressing confirm.
    void addBottomBar(DialogButtons buttons, bool enterDisabled = false);
    // A title that is not empty also becomes the window title.
    void setTitleName(const QString& title, int fontSize = 14);
    void setTitleBarVisible(const bool& visible);
    void setCloseBtnShow(bool show);
    // The skin gives the function button its icon by the name.
    void setFunctionBtnShow(bool show, const QString& objectName);
    // Cancel first. Widths are device pixels.
    void setBottomBtnTxt(const QString& cancelText, const QString& confirmText);
    void setBottomBtnVisible(const bool& cancel, const bool& confirm);
    void setBottomBtnWidth(int cancelWidth, int confirmWidth);
    // A dialog whose confirm sends a request holds it disabled until the answer, so that a
    // second click or Enter sends nothing twice.
    void setConfirmEnabled(bool enabled);
    // A question whose confirm discards the agent's work opens with the keyboard on cancel,
    // so that a Return meant for the window behind loses nothing.
    void setKeyboardOnCancel();
    // While disabled, Escape does nothing and the window system cannot close the dialog;
    // close() from code still does.
    void disableCloseShortcut(bool disabled);

    virtual void confirmAction();
    // Closes the dialog.
    virtual void cancelAction();
    virtual void functionAction();
    // The panel inside the shadow's margin: what the agent sees as the dialog.
    QWidget* innerPanel() const;

protected:
    QVBoxLayout* mainLayout() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

protected slots:
    void slotCancel();
    void slotConfirm();
    void slotFunction();

private:
    void initUi(bool hideClose, bool shadow, bool showSmallIcon);

    std::unique_ptr<inner::DialogParts> d;
    bool m_closeShortcutDisabled = false;
};

// A dialog without shadow or translucency whose function button is a refresh button; the
// dialogs that host web pages use it.
class VORQ_UI_BASE_EXPORT OpaqueDialog : public DialogBase
{
    Q_OBJECT
public:
    explicit OpaqueDialog(bool hideClose = false, QWidget* parent = nullptr, bool hideRefresh = false);
};

} // namespace vorq
