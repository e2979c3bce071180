#pragma once

#include "vorq_ui_base_export.h"

#include <QKeySequence>
#include <QMenu>

#include <functional>

class QAbstractButton;
class QWidgetAction;

namespace vorq {

// The one popup menu style of the workbench: frameless, shadowed, the default font, rows
// of a fixed height (32 at font size 14, 28 at any other).
class VORQ_UI_BASE_EXPORT Menu : public QMenu
{
    Q_OBJECT
public:
    // Gets the checked state of the action.
    using Handler = std::function<void(bool)>;

    // Sizes are design pixels, scaled here. A font size of 0 or less is 14; a minimum width
    // of 0 or less leaves the width to the rows.
    Menu(const QString& title, int fontSize, QWidget* parent = nullptr);
    Menu(int minimumWidth, int fontSize, QWidget* parent = nullptr);
    explicit Menu(int fontSize, QWidget* parent = nullptr);

    // The icon is read at the size (scaled); a path that does not read gives no icon.
    void setAction(const QString& iconPath, int iconSize, const QString& text, Handler handler,
                   const QKeySequence& shortcut);
    void setAction(const QString& iconPath, const QString& text, Handler handler);
    void setAction(const QString& text, Handler handler);
    // A switch: checked while on, so that a reader hears its state; drawn as an entry
    // with the picture while on and without it while off.
    void setToggle(const QString& iconPath, const QString& text, bool on, Handler handler);
    // One of a set of choices (a presence): drawn with its picture, checked while it is
    // the one chosen, so that a reader hears which is (a radio button, where a switch is
    // a check box: Accessibility's menu entries).
    void setChoice(const QString& iconPath, const QString& text, bool chosen, Handler handler);
    // A submenu of such choices as one entry: drawn with its picture and checked while it
    // holds the one chosen, so that the top level tells the choice and a reader hears it
    // (Qt's own entry of a submenu, which says it is checked and opens a popup).
    QAction* addChoiceMenu(QMenu* submenu, const QString& iconPath, bool chosen);
    // The action property that marks a choice.
    static constexpr const char* kChoiceProperty = "vorqMenuChoice";

    // A widget of buttons as one entry, taking the menu's keys: the arrows that make it the
    // entry give the keyboard to its first button, Left and Right walk its buttons (past the
    // ends they are the menu's), Return and Space press one, and a press closes this menu and
    // those it opened from, as a chosen entry does. The menu owns the widget.
    QWidgetAction* addWidgetEntry(QWidget* widget);

    // Where a menu opens: at `pointer` (the pointer's place, with the caller's offset) when the
    // pointer opened it, under its control when a key did: `control`, else the control the
    // keyboard is on (a view's current row).
    static QPoint openingPoint(const QPoint& pointer, QWidget* control = nullptr);
    // The same for a menu or popup opened outside a pointer event's handler (a click's signal,
    // a key's, an answer's): the pointer's place is read here, `offset` added to it.
    static QPoint openingPoint(QWidget* control = nullptr, const QPoint& offset = QPoint());
    // Moves a popup window's top-left to its opening point, kept whole on that point's screen.
    static void placePopup(QWidget* popup, QWidget* control, const QPoint& offset = QPoint());
    // Moves a popup window's top-left to `target` (global), kept inside `within` (a dialog's
    // panel) where it fits there, not over what lies beside it, and whole on that point's screen.
    static void placePopupAt(QWidget* popup, QPoint target, QWidget* within = nullptr);
    // The panel of the dialog the control is in (what the agent sees as the dialog), for
    // placePopupAt; none outside a dialog.
    static QWidget* dialogPanel(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // A menu with a title (a submenu, by its entry's text) is heard by it as it opens.
    void showEvent(QShowEvent* event) override;

private:
    void initMenu(int minimumWidth, int fontSize);
    // An entry's picture, read at the size (scaled); none for a path that does not read.
    static QIcon resourceIcon(const QString& iconPath, int iconSize);
    // The action joins the menu, connected to the handler unless it is empty.
    void addHandledAction(QAction* action, Handler handler);
    // The buttons of an entry's widget, left to right, that can take the keyboard.
    static QList<QAbstractButton*> entryButtons(QWidget* widget);
    // Closes this menu and the menus it opened from.
    void closeChain();

    bool m_entered = false;
};

} // namespace vorq
