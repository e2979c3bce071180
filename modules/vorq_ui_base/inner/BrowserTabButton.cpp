/*
 * Draws together one tab's title, loading indicator and close button, and tracks the pointer while
 * a tab is dragged. BrowserTabButton does not switch, close or open menus itself: it emits signals
 * carrying its tab record and leaves the action to the receivers. Its look follows from the
 * checked and hover flags and the strip's widths, recomputed whenever one of its handlers sees a
 * change. BrowserTabMoveProxy works separately: start shows it, moves emit SigButtonMove, and
 * hiding it emits SigButtonRelease.
 */
#include "BrowserTabButton.h"

#include "vorq_ui_base/BrowserTabBar.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QWindow>

namespace vorq {

BrowserTabButton::BrowserTabButton(TabDataPtr data, const QString& iconPath, bool loading, BrowserTabBar* strip,
                                   QWidget* parent)
    : ClickableCard(parent)
    , m_loading(loading)
    , m_loadingLabel(new LoadingLabelEx(this))
    , m_text(new Label(this))
    , m_close(new PushButton(this))
    , m_strip(strip)
    , m_data(data)
    , m_iconPath(iconPath)
{
    setObjectName(QStringLiteral("BrowserTabButton"));
    setFixedHeight(DpiTool::scaleDefault(38));
    // As designed, the press shows the page; the keys too.
    setActsOnPress(Qt::LeftButton);
    connect(this, &QAbstractButton::clicked, this, [this] { emit SigChangeClicked(m_data); });
    setWindowTitle(QStringLiteral("BrowserTabButtonBase"));
    setAutoFillBackground(false);
    m_loadingLabel->setObjectName(QStringLiteral("TabButtonLoading"));
    m_text->setObjectName(QStringLiteral("TabButtonText"));
    m_text->setTextFormat(Qt::PlainText);
    // With the width hint ignored, a long title cannot force the tab wider; the label takes the
    // room the layout leaves and showTitle shortens the text to it.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The title's room changes without the tab's width: the indicator and the close button
    // come and go.
    m_text->installEventFilter(this);
    m_close->setObjectName(QStringLiteral("TabButtonCloseBtn"));
    m_close->setCursor(Qt::PointingHandCursor);
    // The keyboard closes a tab by its menu.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setFocusProxy(this);
    m_close->setToolTip(tr("Close tab"));
    auto* const layout = new QHBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(2));
    // Margins that leave a short title of the program's ("Assistant") whole beside the close
    // button of the tab shown.
    layout->setContentsMargins(DpiTool::scaleDefault(6), 0, DpiTool::scaleDefault(6), 0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_loadingLabel);
    layout->addWidget(m_close);
    // Reaches applyCloseVisibility, which uses m_data, m_strip and m_close, so it must come after
    // they are set.
    setChecked(false);

    setToolTip(UiUtils::plainToolTip(m_data->GetTitle()));
    setCursor(Qt::ArrowCursor);
    // The name is kept in m_placeholder as well as in the record, so changeEvent can later tell an
    // untitled tab from one that a page has named.
    if (m_data->GetTitle().isEmpty() || m_data->GetTitle() == TabData::GetNewTabName()) {
        m_placeholder = TabData::GetNewTabName();
        m_data->SetTitle(m_placeholder);
    }
    if (!m_data->IsHomePage())
        connect(m_close, &QPushButton::clicked, this, &BrowserTabButton::SlotCloseClicked);
    m_loadingLabel->SetImage(QStringLiteral(":/png/tabBar/tab_button_loading.png"));
    m_loadingLabel->hide();
    if (m_loading)
        m_loadingLabel->StartAnimation(25);
    setAttribute(Qt::WA_NoSystemBackground);
    // A plugin tab's icon is looked up in the strip by title; a web tab or popup uses the path it
    // was given. Otherwise the URL stays empty.
    if (m_data->IsPlugin() && m_strip)
        m_iconUrl = m_strip->GetPluginIconUrl(m_data->GetTitle());
    else if ((m_data->IsWeb() || m_data->IsWebPopup()) && !iconPath.isEmpty())
        m_iconUrl = iconPath;
    // Sets the title's font, which showTitle needs for measuring.
    adjustForDpi();
    showTitle();
    applyCloseVisibility();
    show();
}

void BrowserTabButton::adjustForDpi()
{
    m_loadingLabel->setFixedSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
    m_close->setFixedSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
    m_text->setFont(UiUtils::getDefaultFont(14, QFont::Normal));
}

void BrowserTabButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_close->setToolTip(tr("Close tab"));
    // An untitled tab's name follows the language until a page names the tab.
    if (event->type() == QEvent::LanguageChange && !m_placeholder.isEmpty() && m_data->GetTitle() == m_placeholder) {
        // The record and m_placeholder change together; otherwise the next language change would
        // find them different and take the tab for a titled one.
        m_placeholder = TabData::GetNewTabName();
        m_data->SetTitle(m_placeholder);
        setToolTip(UiUtils::plainToolTip(m_placeholder));
        showTitle();
    }
    ClickableCard::changeEvent(event);
}

void BrowserTabButton::showTitle()
{
    const QString title = m_data->GetTitle();
    // Shortens the record's title, not the label's present text, so letters cut earlier return
    // when the label widens. Before the first layout the width may be 0 and the full title is set;
    // the label's resize then brings eventFilter back here.
    m_text->setText(m_text->width() > 0 ? m_text->fontMetrics().elidedText(title, Qt::ElideRight, m_text->width())
                                        : title);
}

void BrowserTabButton::setState(const char* state)
{
    setProperty("state", QString::fromLatin1(state));
    // A style sheet does not re-evaluate its property selectors when a dynamic property changes;
    // polishing again applies the rules for the new state.
    style()->unpolish(this);
    style()->polish(this);
}

void BrowserTabButton::setChecked(bool checked)
{
    m_checked = checked;
    if (checked) {
        setState("checked");
        raise();
        // Tab comes back to the tab shown.
        ClickableCard* keyboardOn = cardGroup() ? cardGroup()->current() : nullptr;
        // If the group's current card has the keyboard focus, it stays current, so showing another
        // tab does not take the user's place in the strip away.
        if (cardGroup() && !(keyboardOn && keyboardOn->hasFocus()))
            cardGroup()->setCurrent(this);
    } else {
        // A tab unchecked under the pointer goes back to its hover look, since no new enter event
        // will come.
        setState(m_hover ? "hover" : "normal");
    }
    applyCloseVisibility();
    update();
}

void BrowserTabButton::applyCloseVisibility()
{
    // The home page never shows the button and the checked tab always does. Other tabs need a
    // strip whose button width exceeds the limit: with a limit of 60, a width of 60 hides it and
    // 61 shows it.
    if (m_data->IsHomePage())
        m_close->hide();
    else if (m_checked)
        m_close->show();
    else
        m_close->setVisible(m_strip && m_strip->NoCloseButtonWidth() < m_strip->ButtonWidth());
}

void BrowserTabButton::loadStart()
{
    m_loading = true;
    m_loadingLabel->show();
    m_loadingLabel->StartAnimation(25);
}

void BrowserTabButton::loadFinished()
{
    m_loading = false;
    m_loadingLabel->hide();
    m_loadingLabel->StopAnimation();
}

void BrowserTabButton::SlotCloseClicked()
{
    emit SigCloseClicked(m_data);
}

void BrowserTabButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // Stored before the base class handles the press and before SigButtonPressed, so a
        // receiver of either signal reads this press's position.
        m_pressGlobalPos = event->globalPos();
        ClickableCard::mousePressEvent(event);
        if (!m_data->IsHomePage())
            emit SigButtonPressed();
    } else if (event->button() == Qt::RightButton && !m_dragging) {
        emit SigMenuClicked(m_data);
    }
}

void BrowserTabButton::contextMenuEvent(QContextMenuEvent* event)
{
    // The pointer's right press opened it already.
    if (event->reason() != QContextMenuEvent::Mouse)
        emit SigMenuClicked(m_data);
    // Accepted for the mouse as well, or the event would go on to the parent widget.
    event->accept();
}

void BrowserTabButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit SigMenuClicked(m_data);
        event->accept();
        return;
    }
    ClickableCard::keyPressEvent(event);
}

void BrowserTabButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so
    // SigButtonPressed is not sent twice.
    event->accept();
    if (event->button() == Qt::LeftButton && m_strip && m_strip->IsDoubleCloseTab())
        emit SigCloseClicked(m_data);
}

void BrowserTabButton::enterEvent(QEvent* event)
{
    ClickableCard::enterEvent(event);
    // Shown under the pointer even on a tab too narrow to keep its close button; leaveEvent
    // applies the width rule again.
    if (!m_data->IsHomePage())
        m_close->show();
    m_hover = true;
    if (!m_checked)
        setState("hover");
    update();
}

void BrowserTabButton::leaveEvent(QEvent* event)
{
    ClickableCard::leaveEvent(event);
    // During a drag the pointer may leave the tab, and the close button then stays as it is.
    if (!m_dragging)
        applyCloseVisibility();
    m_hover = false;
    if (!m_checked)
        setState("normal");
    update();
}

void BrowserTabButton::resizeEvent(QResizeEvent* event)
{
    ClickableCard::resizeEvent(event);
    applyCloseVisibility();
    update();
}

bool BrowserTabButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::Resize)
        showTitle();
    return ClickableCard::eventFilter(watched, event);
}

BrowserTabMoveProxy::BrowserTabMoveProxy()
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("BrowserTabMoveProxy"));
    setWindowOpacity(0);
    setMouseTracking(false);
    setGeometry(0, 0, 1, 1);
}

void BrowserTabMoveProxy::start(QWidget* strip, const QPoint& pressPos)
{
    m_pressPos = pressPos;
    m_lastPos = pressPos;
    m_moved = false;
    // A popup without a transient parent may be placed or stacked anywhere.
    create();
    if (QWindow* const window = strip->window()->windowHandle())
        windowHandle()->setTransientParent(window);
    show();
}

void BrowserTabMoveProxy::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void BrowserTabMoveProxy::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    m_lastPos = event->globalPos();
    // Once set, the flag stays until the release: after a press at (100,50), a move event at that
    // point is silent, (101,50) emits, and so does a return to (100,50).
    if (!m_moved && event->globalPos() != m_pressPos)
        m_moved = true;
    if (m_moved)
        emit SigButtonMove();
}

void BrowserTabMoveProxy::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    m_lastPos = event->globalPos();
    // Releasing another button only updates the position; the drag goes on.
    if (event->button() == Qt::LeftButton) {
        hide();
        m_moved = false;
    }
}

void BrowserTabMoveProxy::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Sent from here so that a popup closed by other means than the left release also ends the
    // drag. It comes after a press without movement too, so receivers may get it with no
    // SigButtonMove before it.
    emit SigButtonRelease();
}

} // namespace vorq
