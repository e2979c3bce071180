#include "Menu.h"

#include "BaseWidget.h"
#include "DialogBase.h"
#include "DpiTool.h"
#include "FocusMark.h"
#include "UiUtils.h"

#include "vorq_base/ImageUtils.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QWidgetAction>

#include <algorithm>
#include <utility>

namespace vorq {

namespace {

// The application's style, with the small-icon size of menus scaled for the DPI.
class MenuIconStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SmallIconSize)
            return DpiTool::scaleDefault(16);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* menuIconStyle()
{
    static MenuIconStyle* style = new MenuIconStyle;
    return style;
}

// Set on a menu named by its title or its opener, named again at each opening.
const char kTitleNamed[] = "vorqMenuTitleNamed";

// What a reader calls the control a menu opens from: the keyboard's control (its focused
// row in a view) when a key opened it, else the one under the pointer; empty for another
// menu, a window or a control without a name.
QString openerName()
{
    QWidget* opener = FocusMark::keyboardInput() ? QApplication::focusWidget() : QApplication::widgetAt(QCursor::pos());
    // A window is no opener: it is named by its title, or the program's name.
    for (; opener && !opener->isWindow() && !qobject_cast<QMenu*>(opener); opener = opener->parentWidget()) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(opener);
        if (!control)
            continue;
        QAccessibleInterface* row = qobject_cast<QAbstractItemView*>(opener) ? control->focusChild() : nullptr;
        const QString name = (row ? row : control)->text(QAccessible::Name).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

} // namespace

Menu::Menu(const QString& title, int fontSize, QWidget* parent)
    : QMenu(title, parent)
{
    initMenu(0, fontSize);
}

Menu::Menu(int minimumWidth, int fontSize, QWidget* parent)
    : QMenu(parent)
{
    initMenu(minimumWidth, fontSize);
}

Menu::Menu(int fontSize, QWidget* parent)
    : QMenu(parent)
{
    initMenu(0, fontSize);
}

void Menu::showEvent(QShowEvent* event)
{
    // Qt names a menu by its window title only: a submenu opened by its entry, a menu by its
    // button, said nothing. A name the menu was given stays.
    QString titled = title().remove(QLatin1Char('&'));
    const bool named = !accessibleName().isEmpty() && !property(kTitleNamed).toBool();
    if (titled.isEmpty() && !named)
        titled = openerName();
    if (!titled.isEmpty() && !named) {
        setAccessibleName(titled);
        setProperty(kTitleNamed, true);
    }
    QMenu::showEvent(event);
}

QPoint Menu::openingPoint(const QPoint& pointer, QWidget* control)
{
    if (!FocusMark::keyboardInput())
        return pointer;
    if (!control)
        control = QApplication::focusWidget();
    if (!control)
        return pointer;
    if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->currentIndex().isValid()) {
        const QRect row = view->visualRect(view->currentIndex()) & view->viewport()->rect();
        if (!row.isEmpty())
            return view->viewport()->mapToGlobal(QPoint(row.left(), row.bottom() + 1));
    }
    return control->mapToGlobal(QPoint(0, control->height()));
}

QPoint Menu::openingPoint(QWidget* control, const QPoint& offset)
{
    return openingPoint(QCursor::pos() + offset, control);
}

void Menu::placePopup(QWidget* popup, QWidget* control, const QPoint& offset)
{
    placePopupAt(popup, openingPoint(control, offset));
}

void Menu::placePopupAt(QWidget* popup, QPoint target, QWidget* within)
{
    // A window not shown yet has no frame, and its frame geometry comes out a pixel short; one
    // never sized takes its size as it shows.
    if (!popup->isVisible() && !popup->testAttribute(Qt::WA_Resized))
        popup->adjustSize();
    const QSize size = popup->isVisible() ? popup->frameGeometry().size() : popup->size();
    // Each direction on its own: a popup taller than the panel still keeps to its sides.
    const auto keep = [&target, size](const QRect& area, bool onlyWhereItFits) {
        if (!onlyWhereItFits || size.width() <= area.width())
            target.setX(std::max(area.left(), std::min(target.x(), area.right() + 1 - size.width())));
        if (!onlyWhereItFits || size.height() <= area.height())
            target.setY(std::max(area.top(), std::min(target.y(), area.bottom() + 1 - size.height())));
    };
    if (within)
        keep(QRect(within->mapToGlobal(QPoint(0, 0)), within->size()), true);
    QScreen* screen = QGuiApplication::screenAt(target);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        keep(screen->availableGeometry(), false);
    popup->move(target);
}

QWidget* Menu::dialogPanel(QWidget* control)
{
    auto* dialog = control ? qobject_cast<DialogBase*>(control->window()) : nullptr;
    return dialog ? dialog->innerPanel() : nullptr;
}

void Menu::initMenu(int minimumWidth, int fontSize)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Without a compositor the rounded corners and the shadow would come out black.
    if (BorderUtils::takeTranslucency(this))
        BorderUtils::setDefaultShandow(this, 40, 10, false);
    if (fontSize <= 0)
        fontSize = 14;
    setFont(UiUtils::getDefaultFont(fontSize, 50));
    if (minimumWidth > 0)
        setMinimumWidth(DpiTool::scaleDefault(minimumWidth));
    setStyleSheet(QString("QMenu::item{ height:%1px;}").arg(DpiTool::scaleDefault(fontSize == 14 ? 32 : 28)));
    // Style sheets cannot size menu icons: the style answers their size for the DPI.
    setStyle(menuIconStyle());
}

QIcon Menu::resourceIcon(const QString& iconPath, int iconSize)
{
    QPixmap icon;
    if (!iconPath.isEmpty() && ::ImageUtils::readImage(iconPath, DpiTool::scaleDefault(iconSize), icon))
        return QIcon(icon);
    return QIcon();
}

void Menu::setAction(const QString& iconPath, int iconSize, const QString& text, Handler handler,
                     const QKeySequence& shortcut)
{
    auto* action = new QAction(this);
    action->setIcon(resourceIcon(iconPath, iconSize));
    action->setText(text);
    action->setShortcut(shortcut);
    addHandledAction(action, std::move(handler));
}

void Menu::setAction(const QString& iconPath, const QString& text, Handler handler)
{
    setAction(iconPath, 14, text, std::move(handler), QKeySequence());
}

void Menu::setAction(const QString& text, Handler handler)
{
    addHandledAction(new QAction(text, this), std::move(handler));
}

void Menu::setToggle(const QString& iconPath, const QString& text, bool on, Handler handler)
{
    setAction(on ? iconPath : QString(), text, std::move(handler));
    QAction* toggle = actions().constLast();
    toggle->setCheckable(true);
    toggle->setChecked(on);
}

QWidgetAction* Menu::addWidgetEntry(QWidget* widget)
{
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    addAction(action);
    const QList<QAbstractButton*> buttons = entryButtons(widget);
    if (!buttons.isEmpty()) {
        // QMenu hands the keyboard to an entry's widget that takes focus when an arrow makes
        // it the entry; a submenu Right opens makes its first entry so without a key of its own.
        widget->setFocusPolicy(Qt::TabFocus);
        widget->setFocusProxy(buttons.first());
        connect(this, &QMenu::hovered, widget, [this, action, widget](QAction* entry) {
            if (entry == action && isVisible() && FocusMark::keyboardInput())
                widget->setFocus(Qt::TabFocusReason);
        });
    }
    for (QAbstractButton* button : buttons) {
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, &Menu::closeChain);
    }
    return action;
}

QList<QAbstractButton*> Menu::entryButtons(QWidget* widget)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
        if (button->focusPolicy() & Qt::TabFocus)
            buttons << button;
    }
    std::stable_sort(buttons.begin(), buttons.end(), [widget](QAbstractButton* a, QAbstractButton* b) {
        const QPoint pa = a->mapTo(widget, QPoint(0, 0));
        const QPoint pb = b->mapTo(widget, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return buttons;
}

void Menu::closeChain()
{
    // The outer menus first would leave this one to close under its own press.
    QList<QPointer<QMenu>> chain;
    for (QWidget* at = this; at; at = at->parentWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(at))
            chain << menu;
    }
    for (const QPointer<QMenu>& menu : chain) {
        if (menu)
            menu->close();
    }
}

bool Menu::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || event->type() != QEvent::KeyPress)
        return QMenu::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->click();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        QWidget* entry = button->parentWidget();
        while (entry && entry->parentWidget() != this)
            entry = entry->parentWidget();
        const QList<QAbstractButton*> buttons = entry ? entryButtons(entry) : QList<QAbstractButton*>();
        const int next = buttons.indexOf(button) + (key->key() == Qt::Key_Right ? 1 : -1);
        if (next < 0 || next >= buttons.size()) {
            // Past its ends the arrow is the menu's: Left closes a submenu, Right opens none.
            QCoreApplication::sendEvent(this, event);
            return true;
        }
        buttons.at(next)->setFocus(Qt::TabFocusReason);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Escape:
        // The menu's own: the next entry, or closing.
        QCoreApplication::sendEvent(this, event);
        return true;
    default:
        return false;
    }
}

void Menu::setChoice(const QString& iconPath, const QString& text, bool chosen, Handler handler)
{
    setAction(iconPath, text, std::move(handler));
    QAction* choice = actions().constLast();
    choice->setProperty(kChoiceProperty, true);
    choice->setCheckable(true);
    choice->setChecked(chosen);
}

QAction* Menu::addChoiceMenu(QMenu* submenu, const QString& iconPath, bool chosen)
{
    QAction* entry = addMenu(submenu);
    entry->setIcon(resourceIcon(iconPath, 14));
    entry->setCheckable(true);
    entry->setChecked(chosen);
    return entry;
}

void Menu::enterEvent(QEvent* event)
{
    QMenu::enterEvent(event);
    m_entered = true;
}

void Menu::mouseMoveEvent(QMouseEvent* event)
{
    // QMenu drops the first motion after the pointer came in, taking it for one made by
    // the menu's own showing: a pointer that came onto an entry in one step and rests there
    // would leave it unchosen and its group closed. That motion is counted again (QMenu
    // still ignores a pointer that has not moved since the menu opened).
    QAction* before = activeAction();
    QMenu::mouseMoveEvent(event);
    if (!std::exchange(m_entered, false) || activeAction() != before)
        return;
    QAction* under = actionAt(event->pos());
    if (under && under != before)
        QMenu::mouseMoveEvent(event);
}

void Menu::addHandledAction(QAction* action, Handler handler)
{
    if (handler)
        connect(action, &QAction::triggered, this, std::move(handler));
    addAction(action);
}

} // namespace vorq
