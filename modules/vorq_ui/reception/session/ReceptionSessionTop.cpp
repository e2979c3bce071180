/*
 * Draws a row of three exclusive switches and turns the picked one into a page name for listeners.
 * Each switch and its icon button carry the same object name, which is the key both for selecting
 * a page from outside and for reporting a choice. Unread dots take another path: an observer
 * registered with the session service gets three counts and sets two of the dots. The constructor
 * builds and preselects before it connects, so the first selection emits nothing.
 */
#include "ReceptionSessionTop.h"

#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>

namespace vorq {

struct ReceptionSessionTop::Private
{
    QHBoxLayout* layout = nullptr;
    SwitchWidget* consulting = nullptr;
    SwitchWidget* consulted = nullptr;
    SwitchWidget* groupChat = nullptr;
    QButtonGroup* buttons = nullptr;
    QUnreadCountObserver* unreadObserver = nullptr;
    std::shared_ptr<WeakFlag> alive = std::make_shared<WeakFlag>();

    SwitchWidget* switchOf(const QString& name) const
    {
        for (SwitchWidget* s : {consulting, consulted, groupChat})
            if (s && s->objectName() == name)
                return s;
        return nullptr;
    }
};

ReceptionSessionTop::ReceptionSessionTop(QWidget* parent)
    : BaseWidget(parent)
    , d(std::make_unique<Private>())
{
    initUi();
    initConnectSignals();
}

ReceptionSessionTop::~ReceptionSessionTop()
{
    // The flag goes first, so a count still delivered while the observer is being removed finds
    // its weak pointer expired and touches no widget.
    d->alive.reset();
    if (d->unreadObserver) {
        if (const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>())
            sessions->removeUnreadCountListener(d->unreadObserver);
        d->unreadObserver = nullptr;
    }
}

void ReceptionSessionTop::retranslateTips()
{
    d->consulting->setSwitchToolTip(tr("consulting"));
    d->consulted->setSwitchToolTip(tr("consulted"));
    d->groupChat->setSwitchToolTip(tr("group chat"));
}

void ReceptionSessionTop::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTips();
    BaseWidget::changeEvent(event);
}

void ReceptionSessionTop::initUi()
{
    const struct
    {
        SwitchWidget** widget;
        const char* name;
    } switches[] = {
        {&d->consulting, "Consulting"},
        {&d->consulted, "Consulted"},
        {&d->groupChat, "GroupChat"},
    };
    d->buttons = new QButtonGroup(this);
    d->buttons->setExclusive(true);
    d->layout = new QHBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(DpiTool::scaleDefault(10));
    for (const auto& s : switches) {
        auto* widget = new SwitchWidget(this);
        widget->setObjectName(QLatin1String(s.name));
        // slotSwitchWidgetChanged reports the button's object name, so the button needs the page's
        // name as well as the switch.
        widget->getIconBtnPtr()->setObjectName(QLatin1String(s.name));
        d->buttons->addButton(widget->getIconBtnPtr());
        d->layout->addWidget(widget);
        *s.widget = widget;
    }
    retranslateTips();
    // Selected before anybody listens: the panel starts on this page itself.
    d->consulting->getIconBtnPtr()->click();

    // Without a session service the switches still work and the dots stay as they are.
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    d->unreadObserver = new QUnreadCountObserver;
    std::weak_ptr<WeakFlag> alive = d->alive;
    d->unreadObserver->onUnreadCountChanged = [alive, this](int first, int second, int third) {
        if (!alive.lock())
            return;
        // The first two counts share one dot: 0, 2 and 0 light Consulting and clear GroupChat,
        // while Consulted gets none.
        d->consulting->drawInfoAlertDot(first + second != 0);
        d->groupChat->drawInfoAlertDot(third != 0);
    };
    sessions->addUnreadCountListener(d->unreadObserver);
}

void ReceptionSessionTop::initConnectSignals()
{
    connect(d->buttons, QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled), this,
            &ReceptionSessionTop::slotSwitchWidgetChanged);
}

void ReceptionSessionTop::changeCurNavWidget(const QString& name)
{
    // Going through click() keeps one path for mouse and code: the exclusive group unchecks the
    // old button and sigCurWidgetChanged follows.
    if (SwitchWidget* s = d->switchOf(name))
        s->getIconBtnPtr()->click();
}

QAbstractButton* ReceptionSessionTop::switchButton(const QString& name) const
{
    SwitchWidget* s = d->switchOf(name);
    return s ? s->getIconBtnPtr() : nullptr;
}

bool ReceptionSessionTop::alertDotShown(const QString& name) const
{
    SwitchWidget* s = d->switchOf(name);
    InfoAlertDot* dot = s ? s->findChild<InfoAlertDot*>() : nullptr;
    return dot && dot->isVisibleTo(s);
}

void ReceptionSessionTop::slotSwitchWidgetChanged(QAbstractButton* pBtn, bool bToggled)
{
    // A change toggles two buttons, the old one off and the new one on; only the second is
    // announced, so listeners hear one name.
    if (bToggled && pBtn)
        emit sigCurWidgetChanged(pBtn->objectName());
}

} // namespace vorq
