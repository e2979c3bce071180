#include "Label.h"

#include "DpiTool.h"
#include "UiUtils.h"

#include "vorq_base/ImageUtils.h"

#include <QHBoxLayout>
#include <QMetaEnum>

namespace vorq {

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void Label::SetLabelType(LabelType type)
{
    m_labelType = type;
}

QString Label::GetLabelType() const
{
    return QString::fromLatin1(QMetaEnum::fromType<LabelType>().valueToKey(m_labelType));
}

void Label::SetHovered(bool hovered)
{
    m_hovered = hovered;
}

void Label::SetDoubleDigits(bool doubleDigits)
{
    m_doubleDigits = doubleDigits;
}

void Label::setEnableCopy()
{
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void Label::showIcon(const QString& path)
{
    QPixmap pixmap;
    if (!::ImageUtils::readImage(path, width(), height(), pixmap))
        pixmap = QPixmap();
    setPixmap(pixmap);
}

void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit SigMouseDoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

RedStarLabel::RedStarLabel(const QString& text, QWidget* parent)
    : BaseWidget(parent)
    , m_starLabel(new Label(this))
    , m_textLabel(new Label(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DpiTool::scaleDefault(0));
    layout->addStretch();
    m_starLabel->setObjectName("StarLbl");
    m_starLabel->setText("*");
    m_starLabel->setAlignment(Qt::AlignCenter);
    m_starLabel->setFixedWidth(14);
    layout->addWidget(m_starLabel);
    m_textLabel->setObjectName("TextLbl");
    m_textLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textLabel->setText(text);
    layout->addWidget(m_textLabel);
    // What the caption names, for a reader told the field is labelled by it.
    setAccessibleName(text);
}

void RedStarLabel::setFontSize(int size)
{
    const QFont font = UiUtils::getDefaultFont(size, 50);
    m_starLabel->setFont(font);
    m_textLabel->setFont(font);
}

} // namespace vorq
