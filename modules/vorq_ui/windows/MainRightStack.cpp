#include "MainRightStack.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/bkChat/BKChatPanelWidget.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui/data/DataPanelWidget.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/todo/TodoPanelWidget.h"
#include "vorq_ui/tools/ToolsPanelWidget.h"
#include "vorq_ui/webPage/LeftbarCommonPanel.h"
#include "vorq_ui/webPage/VobDialog.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QTimer>

#include <utility>

namespace vorq {

namespace {

const QString kReceptionPage = QStringLiteral("Reception");
const QString kChat = QStringLiteral("Chat");
const QString kContacts = QStringLiteral("Contacts");
const QString kApp = QStringLiteral("App");
const QString kData = QStringLiteral("Data");
const QString kTodo = QStringLiteral("Todo");
const QString kSettings = QStringLiteral("Settings");
const QString kCommonPage = QStringLiteral("CommonPage");

// Settings sections the shortcuts scroll to.
constexpr int kLoginSection = 1;
constexpr int kWaiterSection = SettingsPanel::kWaiterNavID;
constexpr int kClearCacheSection = 5;
constexpr int kAiAssistanceSection = 7;

// Each showing of a page is recorded by the name the tracking knows it by.
void recordShown(const char* page)
{
    const std::shared_ptr<BuryingPointService> points = fromCore<&VORQCore::buryingPoint>();
    if (points)
        points->performanceInfo(std::string(page) + " click", std::string("main left stack ") + page + " click");
}

} // namespace

MainRightStack::MainRightStack(const QWeakPointer<IWidgetViewDelegate>& viewDelegate, QWidget* parent)
    : QStackedWidget(parent)
    , m_viewDelegate(viewDelegate)
{
}

MainRightStack::~MainRightStack()
{
    // Cut here, not by QObject's destructor: QWidget's, which runs first, moves the focus off
    // the pages and dialogs it deletes, and the handler would run on what is no longer a stack.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void MainRightStack::init()
{
    LOG_INFO("vorq::MainRightStack::init enter");
    setContentsMargins(0, 0, 1, 1);
    m_receptionPage = new ReceptionContainerWidget(m_viewDelegate, this);
    connect(m_receptionPage, &ReceptionContainerWidget::sigUpdateReceptionLayoutConfig, this,
        &MainRightStack::slotUpdateReceptionLayoutConfig);
    connect(m_receptionPage, &ReceptionContainerWidget::sigUpdateReceptionChatLayoutConfig, this,
        &MainRightStack::slotUpdateReceptionChatLayoutConfig);
    m_toolsPage = new ToolsPanelWidget(this);
    addWidget(m_receptionPage);
    addWidget(m_toolsPage);
    m_receptionPage->init();
    m_toolsPage->init();
    if (SignalCenter* center = SignalCenter::instance())
        connect(center, &SignalCenter::sigLeftbarOpen, this, &MainRightStack::slotOpenWidget);
    // Once the new page has laid itself out and shown its controls.
    connect(this, &QStackedWidget::currentChanged, this, [this] {
        QTimer::singleShot(0, this, [this] { placeFocus(true); });
    });
    // The control the keyboard was put on for want of the box or the list stands in for them
    // only while the keyboard stays there: once it went to another control of the window,
    // its coming back (the agent's click, a dialog's hand-over) is someone's choice.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* to) {
        if (m_fallback && to && to != m_fallback && to->window() == window())
            m_fallback = nullptr;
        // The opened chat's box has the keyboard, however it came there.
        QWidget* box = m_chatDue && to ? chatBox() : nullptr;
        if (box && (to == box || box->isAncestorOf(to)))
            m_chatDue = false;
    });
    LOG_INFO("vorq::MainRightStack::init leave");
}

void MainRightStack::focusCurrentPage()
{
    placeFocus(false);
}

void MainRightStack::showEvent(QShowEvent* event)
{
    QStackedWidget::showEvent(event);
    if (m_placeDue)
        QTimer::singleShot(0, this, &MainRightStack::focusCurrentPage);
}

void MainRightStack::placeFocus(bool switched)
{
    QWidget* page = currentWidget();
    if (!page || !page->isVisible() || !window()->isActiveWindow()) {
        m_switchOwed = m_switchOwed || (switched && page && page->isVisible());
        return;
    }
    // A switch made while another window had the keyboard (a notice's, another program's)
    // is placed as one once the window has it again.
    switched = switched || std::exchange(m_switchOwed, false);
    // A control of the page keeps the keyboard, and after the window's first placement so
    // does any control of the window the agent is on. The first placement (after the login,
    // in a layout built anew) and a page switch put it on the page: whatever Qt focused
    // first, the left bar's button or the title bar's, is not where the agent works.
    QWidget* focused = QApplication::focusWidget();
    const bool visible = focused && focused != this && focused->isVisible() && focused->window() == window();
    // Where the keyboard went for want of the box or the list is no choice of the agent's.
    const bool fallback = focused && focused == m_fallback.data();
    if (visible && !fallback && (page->isAncestorOf(focused) || (!switched && !m_placeDue))) {
        m_placeDue = false;
        return;
    }
    // The box of an open chat (with none open it takes nothing to anyone), else the list.
    QList<QWidget*> preferred{chatBox()};
    ConsultingWidget* consultations = page == m_receptionPage ? page->findChild<ConsultingWidget*>() : nullptr;
    if (consultations)
        preferred << consultations->onlineTree();
    for (QWidget* control : preferred)
        if (control && control->isVisible() && control->isEnabled()) {
            focusBox(control);
            m_fallback = nullptr;
            m_placeDue = false;
            return;
        }
    if (fallback)
        return;
    // The list shows once the first customers are delivered: then it takes the keyboard,
    // unless the agent has moved it meanwhile.
    if (consultations)
        consultations->onlineTree()->installEventFilter(this);
    if (inner::KeyboardHandOver::place(page)) {
        m_fallback = QApplication::focusWidget();
        m_placeDue = false;
        return;
    }
    // A page with no control to take the keyboard yet: it stays on the control the switch
    // came from (the left bar's button), wherever Qt moved it meanwhile.
    QWidget* from = m_switchedFrom.data();
    if (switched && from && from->isVisible() && from->isEnabled() && from->window() == window())
        from->setFocus(Qt::OtherFocusReason);
}

QWidget* MainRightStack::chatBox() const
{
    QWidget* page = currentWidget();
    if (page && page == m_receptionPage && !CurrentConsultation::instance().sessionID().isEmpty())
        return page->findChild<QWidget*>(QStringLiteral("TextEditBackZaved"));
    if (page && page == m_chatPage && m_chatPage->webWidget())
        return m_chatPage->webWidget()->GetWidget();
    return nullptr;
}

void MainRightStack::chatOpened()
{
    m_chatDue = true;
    m_chatOpenedFrom = QApplication::focusWidget();
    // Once the switch has shown its page and its chat.
    QTimer::singleShot(0, this, &MainRightStack::placeInChat);
}

void MainRightStack::placeInChat()
{
    if (!m_chatDue)
        return;
    QWidget* focused = QApplication::focusWidget();
    QWidget* box = chatBox();
    if (!box)
        return;
    QWidget* page = currentWidget();
    ReceptionSessionPanel* lists = m_receptionPage ? m_receptionPage->sessionPanel() : nullptr;
    const bool inLists = page == m_receptionPage && qobject_cast<TreeWidget*>(focused) && lists
                         && lists->isAncestorOf(focused);
    // A control of the window the agent went to since the chat opened keeps the keyboard too.
    const bool movedSince = focused && focused != this && focused != m_chatOpenedFrom.data() && focused->isVisible()
                            && focused->window() == window() && focused != box && !box->isAncestorOf(focused);
    if (inLists || movedSince) {
        m_chatDue = false;
        return;
    }
    if (!box->isVisible() || !box->isEnabled()) {
        box->installEventFilter(this);
        return;
    }
    if (focused != box && !box->isAncestorOf(focused))
        focusBox(box);
    QWidget* now = window()->focusWidget();
    if (now != box && !box->isAncestorOf(now) && currentWidget() == m_chatPage) {
        // The engine's widget, made and shown once the page has loaded, takes the keyboard
        // once it is there.
        box->installEventFilter(this);
        for (QWidget* part : box->findChildren<QWidget*>())
            part->installEventFilter(this);
        return;
    }
    m_chatDue = false;
    m_fallback = nullptr;
    m_placeDue = false;
}

void MainRightStack::focusBox(QWidget* box)
{

    // The chat page's view hands the keyboard to the engine's widget inside it.
    if (m_chatPage && m_chatPage->webWidget() && box == m_chatPage->webWidget()->GetWidget())
        m_chatPage->webWidget()->SetBrowserFocus();
    else
        box->setFocus(Qt::OtherFocusReason);
}

bool MainRightStack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && m_chatDue) {
        if (auto* part = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            part->installEventFilter(this);
        QTimer::singleShot(0, this, &MainRightStack::placeInChat);
    } else if (event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        if (m_fallback)
            QTimer::singleShot(0, this, &MainRightStack::focusCurrentPage);
        if (m_chatDue)
            QTimer::singleShot(0, this, &MainRightStack::placeInChat);
    }
    return QStackedWidget::eventFilter(watched, event);
}

bool MainRightStack::isCurrentReceptionWidget() const
{
    return m_receptionPage && currentWidget() == m_receptionPage;
}

void MainRightStack::slotSwitchCurWidget(QString strWidgetName)
{
    slotOpenWidget(strWidgetName, QString(), QString());
}

void MainRightStack::slotOpenWidget(QString strWidgetName, QString pluginID, QString url)
{
    if (strWidgetName == kCommonPage && url.isEmpty()) {
        LOG_WARN("open url is empty, " << LogMask::text(pluginID.toStdString()));
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    m_switchedFrom = focused && focused->window() == window() && !isAncestorOf(focused) ? focused : nullptr;
    // The keyboard in the page that leaves waits on the stack for the new page's placement:
    // Qt would pass it by Tab to the next control of the chain, and a page's view that takes
    // it so starts over on its first element, off the field its page focused.
    const QPointer<QWidget> parked(focused && isAncestorOf(focused) ? focused : nullptr);
    QWidget* const leaving = currentWidget();
    if (parked)
        setFocus(Qt::OtherFocusReason);
    // A chat opened before is no longer shown; one opened by this switch says so after it.
    m_chatDue = false;
    dropTransientPage();

    if (strWidgetName == kReceptionPage) {
        setCurrentWidget(m_receptionPage);
        recordShown("Reception");
    } else if (strWidgetName == kChat) {
        if (!m_chatPage) {
            m_chatPage = new BKChatPanelWidget(this);
            addWidget(m_chatPage);
            m_chatPage->init();
        }
        setCurrentWidget(m_chatPage);
        recordShown("Chat");
        VobDialog::showDialog(this, QLatin1String(VobDialog::kChatEntry));
    } else if (strWidgetName == kContacts) {
        auto* page = new ContactsPanel(this);
        addWidget(page);
        page->init();
        showTransientPage(page);
        recordShown("Contacts");
    } else if (strWidgetName == kApp) {
        setCurrentWidget(m_toolsPage);
        if (!m_toolsRelayed) {
            connect(m_toolsPage, &ToolsPanelWidget::sigToolsSwitchWidget, this, &MainRightStack::sigToolsSwitchWidget);
            m_toolsRelayed = true;
        }
        recordShown("Tools");
    } else if (strWidgetName == kData || strWidgetName == kTodo) {
        // The first web page of the window logs in through the passport.
        const auto openWebPage = [this](auto* page) {
            addWidget(page);
            page->init(m_firstWebPage);
            m_firstWebPage = false;
            showTransientPage(page);
        };
        if (strWidgetName == kData)
            openWebPage(new DataPanelWidget(this));
        else
            openWebPage(new TodoPanelWidget(this));
        recordShown(strWidgetName == kData ? "Data" : "Todo");
    } else if (strWidgetName == kSettings) {
        auto* page = new SettingsPanel(this);
        addWidget(page);
        page->init();
        connect(page, &SettingsPanel::sigLeave, this, &MainRightStack::sigLeavePageWithoutButton);
        showTransientPage(page);
        recordShown("Settings");
    } else if (strWidgetName == kCommonPage) {
        auto* page = new LeftbarCommonPanel(pluginID, this);
        addWidget(page);
        page->init(m_firstWebPage, url);
        m_firstWebPage = false;
        showTransientPage(page);
    }
    // The page stayed: the keyboard goes back to its control.
    if (parked && parked->isVisible() && currentWidget() == leaving && hasFocus())
        parked->setFocus(Qt::OtherFocusReason);
}

void MainRightStack::dropTransientPage()
{
    if (!m_transientPage)
        return;
    removeWidget(m_transientPage);
    m_transientPage->deleteLater();
    m_transientPage = nullptr;
}

void MainRightStack::showTransientPage(QWidget* page)
{
    m_transientPage = page;
    setCurrentWidget(page);
}

void MainRightStack::openSettings(int navID)
{
    slotSwitchCurWidget(kSettings);
    emit sigNoNavWidgetChecked();
    auto* settings = qobject_cast<SettingsPanel*>(m_transientPage);
    if (settings && navID >= 0)
        settings->scrollToNavID(navID);
}

void MainRightStack::slotSwitchSettingWidget()
{
    openSettings(-1);
}

void MainRightStack::slotJumpSetting(int navID)
{
    openSettings(navID);
}

void MainRightStack::slotLoginSetting()
{
    openSettings(kLoginSection);
}

void MainRightStack::slotSwitchWaiterSetting(int)
{
    openSettings(kWaiterSection);
}

void MainRightStack::slotSwitchAiAssistanceSetting()
{
    openSettings(kAiAssistanceSection);
}

void MainRightStack::slotOpenClearCacheSetting()
{
    openSettings(kClearCacheSection);
}

void MainRightStack::slotUpdateReceptionLayoutConfig(QReceptionWindowLayout layout)
{
    emit sigUpdateReceptionLayoutConfig(layout);
}

void MainRightStack::slotUpdateReceptionChatLayoutConfig(QReceptionChatLayout layout)
{
    emit sigUpdateReceptionChatLayoutConfig(layout);
}

} // namespace vorq
