#include "ToolButton.h"

#include "DpiTool.h"
#include "Label.h"
#include "UiUtils.h"

#include <QEvent>
#include <QVariant>
#include <QHBoxLayout>
#include <QStyle>

namespace vorq {

ToolButton::ToolButton(QWidget* parent)
    : ClickableCard(parent)
    , m_font(UiUtils::getDefaultFont(12, 50))
{
    init();
}

void ToolButton::init()
{
    if (m_icon)
        return;
    m_icon = new Label(this);
    m_icon->setObjectName("Icon");
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spacer = new Label(this);
    m_spacer->setFixedWidth(DpiTool::scaleDefault(4));
    m_text = new Label(this);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setFont(m_font);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_icon);
    layout->addWidget(m_spacer);
    layout->addWidget(m_text);
}

void ToolButton::setText(const QString& text)
{
    m_text->setText(text);
    setAccessibleName(text);
}

void ToolButton::setTextObjectName(const QString& name)
{
    m_text->setObjectName(name);
}

void ToolButton::setBtnFont(const QFont& font)
{
    m_font = font;
    m_text->setFont(font);
}

void ToolButton::setIconSize(const QSize& size)
{
    m_icon->setFixedSize(size);
    m_spacer->setFixedWidth(DpiTool::scaleDefault(4));
}

void ToolButton::setTextSize(const QSize& size)
{
    m_text->setFixedSize(size);
}

void ToolButton::setState(const QString& state)
{
    if (state == m_state)
        return;
    m_state = state;
    for (Label* label : {m_icon, m_text}) {
        label->setProperty("state", state);
        label->style()->unpolish(label);
        label->style()->polish(label);
        label->setFont(m_font);
    }
}

bool ToolButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setState("press");
        break;
    case QEvent::MouseButtonRelease:
        setState("normal");
        break;
    case QEvent::Enter:
        setCursor(Qt::PointingHandCursor);
        setState("enter");
        break;
    case QEvent::Leave:
        setCursor(Qt::ArrowCursor);
        setState("normal");
        break;
    default:
        break;
    }
    return ClickableCard::event(event);
}

} // namespace vorq
