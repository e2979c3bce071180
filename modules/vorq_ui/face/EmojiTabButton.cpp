#include "EmojiTabButton.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/UiUtils.h"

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
    useTabFont(m_label);
    setAccessibleName(text);
    // The design selects on the press.
    setActsOnPress(Qt::LeftButton);
    // The bar may rebuild its tabs from the signal: nothing of this tab is touched after it.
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
    setAccessibleName(text);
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
    // The bar may rebuild its tabs from what the menu starts (it runs its own loop):
    // nothing of this tab is touched afterwards.
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (m_hasMenu)
            emit sigMenuClicked(m_index);
        return;
    }
    ClickableCard::mousePressEvent(event);
}

void EmojiTabButton::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        event->accept();
        if (m_hasMenu && !event->isAutoRepeat())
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
