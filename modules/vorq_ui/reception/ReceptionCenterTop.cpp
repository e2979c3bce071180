#include "vorq_ui/reception/ReceptionCenterTop.h"

#include "vorq_base/Logger.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/search/GroupInDialog.h"
#include "vorq_ui/search/SearchPopupCallbacks.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui/title/DataSortDialog.h"
#include "vorq_ui/title/MainDataWidget.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace vorq {

namespace {
const char kConsultNoOrder[] = "consultNoOrder";
const char kOrderNoPay[] = "orderNoPay";
const int kStripSpacing = 20;
const int kSearchMinWidth = 50;
const int kSearchHeight = 32;
// What the search frame keeps beside its text: the icon, the clear button and margins.
const int kSearchFrameRoom = 54;
const int kRowSpacing = 10;
const int kRowTopMargin = 2;
const int kExpandSize = 12;
const int kDotSize = 6;
const int kDotGap = 2;
const int kPanelBelow = 24;
const int kPanelRightOfButton = 12;
const int kPopupLeft = 8;
} // namespace

ReceptionCenterTop::ReceptionCenterTop(QWeakPointer<IWidgetViewDelegate> viewDelegate, QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_viewDelegate(std::move(viewDelegate))
{
}

ReceptionCenterTop::~ReceptionCenterTop()
{
    m_alive.reset();
    if (m_receptionDataObserver) {
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance(); core && core->waiterService())
            core->waiterService()->removeReceptionDataObserver(m_receptionDataObserver);
        m_receptionDataObserver = nullptr;
    }
    // The popup is a window of the strip's parent: it must not call into a strip that went.
    if (m_searchPopup)
        delete m_searchPopup.data();
}

SearchPopupWidget* ReceptionCenterTop::searchPopup() const
{
    return m_searchPopup.data();
}

void ReceptionCenterTop::init()
{
    LOG_INFO("vorq::ReceptionCenterTop::init" << " enter");
    // Once: the feed and the poll are started by the first call.
    if (!m_pollTimer) {
        initUi();
        initForDpi();
        adjustForLanguage();
        initConnectSignals();
        initReceptionDataObserver();
        startReceptionDataTimer();
    }
    LOG_INFO("vorq::ReceptionCenterTop::init" << " leave");
}

void ReceptionCenterTop::initUi()
{
    if (m_stripLayout)
        return;
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setObjectName(QStringLiteral("MainReceptionCenterTop"));
    m_stripLayout = new QHBoxLayout(this);
    m_searchFrame = new SearchFrame(this);
    m_searchFrame->setObjectName(QStringLiteral("TitleSearchFrame"));
    m_stripLayout->addWidget(m_searchFrame);

    m_labelRow = new QHBoxLayout;
    m_labelRow->setContentsMargins(0, DpiTool::scaleDefault(kRowTopMargin), 0, 0);
    for (int i = 0; i < LabelCount; ++i) {
        auto* label = new DataLabel(this, false);
        label->hide();
        m_dataLabels.append(label);
        connect(label, &DataLabel::sigClicked, this, &ReceptionCenterTop::slotDataClicked);
        m_labelRow->addWidget(label);
    }
    m_expandButton = new PushButton(this);
    m_expandButton->setObjectName(QStringLiteral("ExpandDataBtn"));
    m_expandButton->hide();
    m_labelRow->addWidget(m_expandButton);
    m_stripLayout->addLayout(m_labelRow);
}

void ReceptionCenterTop::initForDpi()
{
    m_stripLayout->setSpacing(DpiTool::scaleDefault(kStripSpacing));
    fitSearchFrame();
    m_searchFrame->setFixedHeight(DpiTool::scaleDefault(kSearchHeight));
    m_labelRow->setSpacing(DpiTool::scaleDefault(kRowSpacing));
    m_expandButton->setFixedSize(DpiTool::scaleDefault(QSize(kExpandSize, kExpandSize)));
}

void ReceptionCenterTop::fitSearchFrame()
{
    // Never narrower than its hint.
    const auto* edit = m_searchFrame->findChild<QLineEdit*>();
    const QFontMetrics metrics = edit ? edit->fontMetrics() : m_searchFrame->fontMetrics();
    const int hint = metrics.horizontalAdvance(tr("search")) + DpiTool::scaleDefault(kSearchFrameRoom);
    m_searchFrame->setMinimumWidth(std::max(DpiTool::scaleDefault(kSearchMinWidth), hint));
}

void ReceptionCenterTop::adjustForDpi()
{
    initForDpi();
}

void ReceptionCenterTop::adjustForLanguage()
{
    if (m_searchFrame) {
        m_searchFrame->setPlaceholderText(tr("search"));
        fitSearchFrame();
    }
    if (m_expandButton)
        m_expandButton->setToolTip(tr("Open the data panel"));
    for (DataLabel* label : m_dataLabels) {
        if (!label->dataKey().isEmpty())
            label->setTitle(MainDataWidget::dataItemName(label->dataKey()));
    }
}

void ReceptionCenterTop::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        adjustForLanguage();
        return;
    }
    BaseWidget::changeEvent(event);
}

void ReceptionCenterTop::resizeEvent(QResizeEvent* event)
{
    moveDataDot();
    BaseWidget::resizeEvent(event);
}

void ReceptionCenterTop::initConnectSignals()
{
    connect(m_expandButton, &PushButton::clicked, this, &ReceptionCenterTop::slotExpandDataWidget);
    connect(m_searchFrame, &SearchFrame::sigSearchFocus, this, &ReceptionCenterTop::slotSearchFocus);
    connect(m_searchFrame, &SearchFrame::sigTextChanged, this, &ReceptionCenterTop::searchTextChanged);
    if (auto* field = m_searchFrame->findChild<QLineEdit*>(QStringLiteral("InputLineEdit")))
        field->installEventFilter(this);
}

void ReceptionCenterTop::initReceptionDataObserver()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !core->waiterService())
        return;
    auto* observer = new WaiterReceptionDataObserver;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    observer->onReceptionDataChanged = [this, alive](int code, const std::vector<QReceptionData>& items, bool dot) {
        if (!alive.expired())
            updateReceptionData(code, items, dot);
    };
    m_receptionDataObserver = observer;
    core->waiterService()->addReceptionDataObserver(observer);
}

void ReceptionCenterTop::startReceptionDataTimer()
{
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(WorkbenchTimings::current().receptionDataPoll);
    connect(m_pollTimer, &QTimer::timeout, this, [] {
        LOG_DEBUG("query waiter reception data every time");
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance(); core && core->waiterService())
            core->waiterService()->queryWaiterReceptionData(false);
    });
    m_pollTimer->start();
}

void ReceptionCenterTop::updateReceptionData(int code, const std::vector<QReceptionData>& items, bool dot)
{
    for (int i = 0; i < m_dataLabels.size(); ++i) {
        DataLabel* label = m_dataLabels[i];
        if (size_t(i) < items.size()) {
            const QReceptionData& item = items[size_t(i)];
            label->changeData(item.key, MainDataWidget::dataItemName(item.key), item.value, item.tip);
            label->setClickedSignal(true);
            label->show();
        } else {
            label->hide();
        }
    }
    m_expandButton->setVisible(items.size() > size_t(m_dataLabels.size()));
    if (dot && !m_alertDot) {
        m_alertDot = new InfoAlertDot(this);
        m_alertDot->hide();
        m_alertDot->setFixedSize(DpiTool::scaleDefault(QSize(kDotSize, kDotSize)));
    }
    if (m_alertDot) {
        m_alertDot->setVisible(dot);
        moveDataDot();
    }
    if (m_dataPanel)
        m_dataPanel->updateReceptionData(code, items);
}

void ReceptionCenterTop::moveDataDot()
{
    if (!m_alertDot || !m_expandButton)
        return;
    // The button sits in the label row; its place is known once the layout ran.
    const QPoint button = m_expandButton->mapTo(this, QPoint(0, 0));
    const int buttonWidth = m_expandButton->width();
    const int dotWidth = m_alertDot->width();
    const int x = buttonWidth > dotWidth ? button.x() + (buttonWidth - dotWidth) / 2 : button.x();
    const int y = button.y() - m_alertDot->height() - DpiTool::scaleDefault(kDotGap);
    m_alertDot->move(x, y);
    m_alertDot->raise();
}

void ReceptionCenterTop::slotExpandDataWidget()
{
    if (!m_dataPanel) {
        m_dataPanel = new MainDataWidget(this);
        m_dataPanel->hide();
        connect(m_dataPanel, &MainDataWidget::sigSeeMoreData, this, &ReceptionCenterTop::slotChangePanel);
        connect(m_dataPanel, &MainDataWidget::sigSortData, this, &ReceptionCenterTop::slotSortData);
        connect(m_dataPanel, &MainDataWidget::sigDataClicked, this, &ReceptionCenterTop::slotDataClicked);
    }
    m_dataPanel->showWidget();
    const QPoint below = m_expandButton->mapToGlobal(QPoint(0, 0)) + QPoint(0, DpiTool::scaleDefault(kPanelBelow));
    const int x = below.x() + DpiTool::scaleDefault(kPanelRightOfButton) - m_dataPanel->width();
    const int y = below.y() + m_expandButton->height();
    m_dataPanel->move(x, y);
    m_dataPanel->showWidget();
    VORQCore::clickBuryingPoint("Tallo_Data_Details");
    if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance(); core && core->waiterService())
        core->waiterService()->queryWaiterReceptionData(true);
}

void ReceptionCenterTop::slotChangePanel(const QString& strWidgetName)
{
    if (QSharedPointer<IWidgetViewDelegate> delegate = m_viewDelegate.toStrongRef())
        delegate->changePanelWidget(strWidgetName);
}

void ReceptionCenterTop::slotSortData()
{
    if (m_dataPanel)
        m_dataPanel->hide();
    auto* dialog = new DataSortDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ReceptionCenterTop::slotDataClicked(DataLabel* lbl)
{
    if (!lbl)
        return;
    const QString key = lbl->dataKey();
    if (key == QLatin1String(kConsultNoOrder) || key == QLatin1String(kOrderNoPay)) {
        std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
        if (!core || !core->sessionService())
            return;
        if (key == QLatin1String(kConsultNoOrder))
            core->sessionService()->switchConsultNoOrderSession();
        else
            core->sessionService()->switchOrderNoPaySession();
        return;
    }
    if (m_dataLabels.contains(lbl))
        slotExpandDataWidget();
}

void ReceptionCenterTop::slotSearchFocus(bool bFocusIn)
{
    if (bFocusIn)
        makeSearchPopup();
    if (!m_searchFrame || !m_searchPopup)
        return;
    if (bFocusIn) {
        // A click opens the popup; a Tab through the box does not: it opens at the next
        // change of the text.
        if (m_searchFocusReason == Qt::MouseFocusReason)
            showSearchPopup(true);
    } else {
        closeSearchPopup();
    }
}

void ReceptionCenterTop::closeSearchPopup()
{
    if (!m_searchPopup)
        return;
    m_searchPopup->hide();
    m_searchPopup->deleteLater();
    m_searchPopup = nullptr;
    VORQCore::clickBuryingPoint("Tallo_SearchBox_Close");
}

void ReceptionCenterTop::makeSearchPopup()
{
    if (!m_searchPopup) {
        const std::weak_ptr<WeakFlag> alive = m_alive;
        auto* callbacks = new SearchPopupCallbacks;
        callbacks->historyClicked = [this, alive](const QString& keyword) {
            if (!alive.expired() && m_searchFrame)
                m_searchFrame->setSearchText(keyword);
        };
        callbacks->joinGroup = [this, alive](QGroupInfo* info) {
            if (alive.expired()) {
                delete info;
                return;
            }
            slotJoinGroup(info);
        };
        callbacks->itemClicked = [this, alive] {
            if (!alive.expired())
                slotSearchItemClicked();
        };
        callbacks->clearSearch = [this, alive] {
            if (!alive.expired() && m_searchFrame)
                m_searchFrame->clearSearchText();
        };
        m_searchPopup = new SearchPopupWidget(callbacks, false, parentWidget());
        VORQCore::clickBuryingPoint("Tallo_SearchBox_Click");
    }
}

void ReceptionCenterTop::showSearchPopup(bool searchAgain)
{
    if (!m_searchFrame || !m_searchPopup || m_searchPopup->isVisible())
        return;
    const QPoint under(m_searchFrame->x() - DpiTool::scaleDefault(kPopupLeft),
                       m_searchFrame->y() + m_searchFrame->height());
    m_searchPopup->move(mapToGlobal(under));
    m_searchPopup->show();
    const QString text = m_searchFrame->getSearchText();
    if (searchAgain && !text.isEmpty())
        m_searchPopup->slotSearchTextChanged(text);
}

void ReceptionCenterTop::searchTextChanged(const QString& text)
{
    if (!m_searchFrame || !m_searchFrame->hasSearchFocus())
        return;
    makeSearchPopup();
    m_searchPopup->slotSearchTextChanged(text);
    showSearchPopup(false);
}

bool ReceptionCenterTop::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_searchFrame || watched != m_searchFrame->findChild<QLineEdit*>(QStringLiteral("InputLineEdit")))
        return BaseWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        m_searchFocusReason = static_cast<QFocusEvent*>(event)->reason();
    } else if (event->type() == QEvent::MouseButtonPress && m_searchPopup && !m_searchPopup->isVisible()) {
        showSearchPopup(true);
    } else if (event->type() == QEvent::KeyPress && m_searchPopup && m_searchPopup->isVisible()) {
        // The popup never takes the keyboard: the box walks its results and closes it.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (key->key() == Qt::Key_Escape) {
            m_searchPopup->hide();
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            m_searchPopup->walkResults(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return m_searchPopup->openWalkedResult();
    }
    return BaseWidget::eventFilter(watched, event);
}

void ReceptionCenterTop::slotSearchItemClicked()
{
    // The keyboard goes where the result took the agent (the chat's box); the box's text
    // is cleared without opening the popup again.
    closeSearchPopup();
    if (!m_searchFrame)
        return;
    const QString key = m_searchFrame->getSearchText().trimmed();
    if (!key.isEmpty()) {
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance())
            core->addSearchKey(key.toStdString());
    }
    m_searchFrame->clearSearchText();
}

void ReceptionCenterTop::slotJoinGroup(QGroupInfo* info)
{
    GroupInDialog::openDialog(info, QString(), this);
}

} // namespace vorq
