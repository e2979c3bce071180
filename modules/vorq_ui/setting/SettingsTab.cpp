/*
 * Builds a settings tab as a button bar beside one scrolling column, and links the two through the
 * ids in m_areaTitles. init() runs the subclass's indexBtnsInit() and then settingsAreaInit(), and
 * lays out what they return. A button click passes its id to slotChangeScrollBarPos(), which looks
 * up that area's marker and scrolls to it.
 */
#include "SettingsTab.h"

#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavBars.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

SettingsTab::SettingsTab(QWidget* parent)
    : QWidget(parent)
    , m_life(std::make_shared<WeakFlag>())
{
}

SettingsTab::~SettingsTab()
{
    // Expires the weak references held by pending timers before the members and the QObject base
    // are torn down.
    m_life.reset();
    m_handle.releaseLifeToken();
}

bool SettingsTab::hostChannel() const
{
    return m_hostChannel ? m_hostChannel() : ParvuChannelManager::inUse();
}

// Calls pure virtuals, so it can run only once the subclass is constructed, not from this class's
// constructor.
void SettingsTab::init()
{
    if (m_built)
        return;
    // Set before the virtual calls, so a nested init() returns at once instead of building twice.
    m_built = true;
    m_handle.initHandle(this);
    QWidget* bar = indexBtnsInit();
    QWidget* areas = settingsAreaInit();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DpiTool::scaleDefault(32), 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(areas);
}

VerticalNavBar* SettingsTab::createNavBar()
{
    m_navBar = new VerticalNavBar(this);
    m_navBar->setFixedWidth(DpiTool::scaleDefault(80));
    return m_navBar;
}

// Needs createNavBar() first, and the buttons added before it, since the stretch goes in after
// them.
VerticalNavBar* SettingsTab::finishNavBar()
{
    m_navBar->addVStretch();
    m_navBar->setChecked(1);
    connect(m_navBar, &VerticalNavBar::sigButtonClicked, this, &SettingsTab::slotChangeScrollBarPos);
    return m_navBar;
}

QScrollArea* SettingsTab::createScrollArea(const std::vector<QLayout*>& areas)
{
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    auto* contents = new BaseWidget;
    contents->setObjectName(QStringLiteral("ScrollAreaWidgetContents"));
    contents->setGeometry(0, 0, DpiTool::scaleDefault(1342), DpiTool::scaleDefault(683));
    auto* layout = new QVBoxLayout(contents);
    layout->setSpacing(DpiTool::scaleDefault(24));
    layout->setContentsMargins(DpiTool::scaleDefault(24), DpiTool::scaleDefault(24), 0, DpiTool::scaleDefault(32));
    for (QLayout* area : areas) {
        if (area)
            layout->addLayout(area);
    }
    layout->addStretch();
    m_scrollArea->setWidget(contents);
    return m_scrollArea;
}

void SettingsTab::slotChangeScrollBarPos(int typeId)
{
    QWidget* marker = m_areaTitles.value(typeId);
    int position = 0;
    // Measured against the contents, not the viewport, so a marker 600 pixels down gives 600
    // wherever the column is scrolled; an id without a marker leaves 0, the top.
    if (marker && m_scrollArea && m_scrollArea->widget())
        position = marker->mapTo(m_scrollArea->widget(), QPoint(0, 0)).y();
    if (m_scrollArea)
        m_scrollArea->verticalScrollBar()->setSliderPosition(position);
}

void SettingsTab::checkNavButtonLater(int id)
{
    if (!m_navBar)
        return;
    QPointer<VerticalNavBar> bar(m_navBar);
    std::weak_ptr<WeakFlag> life = m_life;
    QTimer::singleShot(200, this, [bar, life, id] {
        if (!life.expired() && bar)
            bar->setChecked(id);
    });
}

void SettingsTab::changeEvent(QEvent* event)
{
    // The texts keep the language the tab was built in.
    if (event->type() == QEvent::LanguageChange)
        return;
    QWidget::changeEvent(event);
}

} // namespace vorq
