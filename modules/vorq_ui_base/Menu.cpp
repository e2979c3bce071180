#include "Menu.h"

#include "BaseWidget.h"
#include "DpiTool.h"
#include "FocusMark.h"
#include "UiUtils.h"
#include "inner/DialogParts.h"

#include "vorq_base/ImageUtils.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QProxyStyle>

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

void Menu::initMenu(int minimumWidth, int fontSize)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Without a compositor the rounded corners and the shadow would come out black.
    if (inner::translucencyShown()) {
        setAttribute(Qt::WA_TranslucentBackground);
        BorderUtils::setDefaultShandow(this, 40, 10, false);
    }
    if (fontSize <= 0)
        fontSize = 14;
    setFont(UiUtils::getDefaultFont(fontSize, 50));
    if (minimumWidth > 0)
        setMinimumWidth(DpiTool::scaleDefault(minimumWidth));
    setStyleSheet(QString("QMenu::item{ height:%1px;}").arg(DpiTool::scaleDefault(fontSize == 14 ? 32 : 28)));
    // Style sheets cannot size menu icons: the style answers their size for the DPI.
    setStyle(menuIconStyle());
}

void Menu::setAction(const QString& iconPath, int iconSize, const QString& text, Handler handler,
                     const QKeySequence& shortcut)
{
    auto* action = new QAction(this);
    QPixmap icon;
    if (!iconPath.isEmpty() && ::ImageUtils::readImage(iconPath, DpiTool::scaleDefault(iconSize), icon))
        action->setIcon(QIcon(icon));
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

void Menu::setChoice(const QString& iconPath, const QString& text, bool chosen, Handler handler)
{
    setAction(iconPath, text, std::move(handler));
    QAction* choice = actions().constLast();
    choice->setProperty(kChoiceProperty, true);
    choice->setCheckable(true);
    choice->setChecked(chosen);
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
