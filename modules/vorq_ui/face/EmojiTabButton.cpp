#include "EmojiTabButton.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/UiUtils.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vorq {

namespace {

const int kTabFontSize = 13;

void useTabFont(ElidedLabelEx* label)
{
    QFont font = label->font();
    font.setPixelSize(DpiTool::scaleDefault(kTabFontSize));
    font.setWeight(QFont::Normal);
    label->setFont(font);
}

} // namespace

EmojiTabButton::EmojiTabButton(const QString& text, bool hasMenu, QWidget* parent)
    : ClickableCard(parent)
    , m_label(new ElidedLabelEx(kTabFontSize, this))
    , m_hasMenu(hasMenu)
{
    setObjectName(QStringLiteral("rpaTabButtonNormal"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setLabelText(text, QString());
    setAccessibleName(text);
    useTabFont(m_label);
    // As designed, the left press selects; Space and Return too.
    setActsOnPress(Qt::LeftButton);
    connect(this, &QAbstractButton::clicked, this, [this] { emit sigChangeClicked(m_index); });
}

void EmojiTabButton::setChecked(bool checked)
{
    setObjectName(checked ? QStringLiteral("rpaTabButtonChecked") : QStringLiteral("rpaTabButtonNormal"));
    UiUtils::updateStyle(this);
    UiUtils::updateStyle(m_label);
}

void EmojiTabButton::setIndex(int index)
{
    m_index = index;
}

void EmojiTabButton::setText(const QString& text)
{
    m_label->setLabelText(text, QString());
}

QString EmojiTabButton::text() const
{
    return m_label->getLabelText();
}

void EmojiTabButton::adjustForDpi()
{
    useTabFont(m_label);
}

void EmojiTabButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The bar may rebuild its tabs from what these signals start (a menu runs its own
    // loop): nothing of this tab is touched afterwards.
    if (event->button() == Qt::LeftButton)
        ClickableCard::mousePressEvent(event);
    else if (event->button() == Qt::RightButton && m_hasMenu)
        emit sigMenuClicked(m_index);
}

void EmojiTabButton::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The right press opened it already.
    if (event->reason() != QContextMenuEvent::Mouse && m_hasMenu)
        emit sigMenuClicked(m_index);
}

void EmojiTabButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        if (m_hasMenu)
            emit sigMenuClicked(m_index);
        return;
    }
    ClickableCard::keyPressEvent(event);
}

void EmojiTabButton::resizeEvent(QResizeEvent* event)
{
    ClickableCard::resizeEvent(event);
    m_label->setGeometry(4, 0, width() - 8, height());
}

} // namespace vorq
