#pragma once

#include <QString>

class QLayout;
class QVBoxLayout;
class QWidget;

namespace vorq {
class BaseWidget;
class Label;
class PushButton;
} // namespace vorq

namespace vorq::inner {

class TitleFit;

// Whether the window system shows a translucent window's clear pixels as clear: on X11 only
// while a compositing manager runs; without one they come out black.
bool translucencyShown();

// The frame that the dialogs and the popup windows share: an inner panel "DlgInnerWidget"
// (with the drop shadow in a transparent margin when asked), the title bar, the content
// the owner adds and a bottom bar with confirm and cancel buttons. The owner connects the
// buttons to its own actions. Sizes are design values, scaled here.
struct DialogParts
{
    BaseWidget* panel = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    Label* titleLabel = nullptr;
    // Keeps the whole title and fits it into the label's width.
    TitleFit* titleFit = nullptr;
    BaseWidget* titleBar = nullptr;
    BaseWidget* bottomBar = nullptr;
    PushButton* confirmButton = nullptr;
    PushButton* cancelButton = nullptr;
    PushButton* functionButton = nullptr;
    PushButton* closeButton = nullptr;

    // The panel and the title bar on the window; a shadow makes it a tool window, and a
    // translucent one with the shadow where the window system shows translucency. The close
    // button's tip is `closeTip` (QT_TR_NOOP) of `context`, retranslated at a language switch.
    void build(QWidget* window, bool shadow, bool showSmallIcon, bool hideClose, const char* context,
               const char* closeTip);
    void addContentWidget(QWidget* widget);
    void addContentLayout(QLayout* layout);
    void addBottomLayout(QWidget* window, int height, QLayout* layout);
    // The row of bottom buttons, made children of the window: 0 confirm, 1 cancel, 2 both,
    // anything else none.
    QLayout* bottomButtons(QWidget* window, int buttons, bool enterDisabled, const QString& confirmText,
                           const QString& cancelText);
    void setTitleName(QWidget* window, const QString& title, int fontSize, int weight);
    void setFunctionBtnShow(bool show, const QString& objectName);
    // Cancel first, then confirm; buttons that do not exist are skipped.
    void setBottomBtnTxt(const QString& cancelText, const QString& confirmText);
    void setBottomBtnVisible(bool cancel, bool confirm);
    void setBottomBtnWidth(int cancelWidth, int confirmWidth);
};

} // namespace vorq::inner
