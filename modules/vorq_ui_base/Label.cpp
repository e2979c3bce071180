#include "Label.h"

#include "DpiTool.h"
#include "UiUtils.h"

#include "vorq_base/ImageUtils.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QTextBlock>
#include <QTextDocument>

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

namespace {

// Whether the text holds a link Qt's label would put the keyboard on: without one, its move
// to the next link would move the keyboard on to the next widget instead.
bool holdsALink(const QLabel& label)
{
    const QString text = label.text();
    const bool rich = label.textFormat() == Qt::RichText
                      || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return false;
    QTextDocument document;
    document.setHtml(text);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && format.hasProperty(QTextFormat::AnchorHref))
                return true;
        }
    }
    return false;
}

} // namespace

void Label::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    const bool tab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (tab && (textInteractionFlags() & Qt::LinksAccessibleByKeyboard) && holdsALink(*this))
        QLabel::focusNextPrevChild(event->reason() == Qt::TabFocusReason);
}

bool Label::focusNextPrevChild(bool next)
{
    // Qt's step back from a link at the text's start finds that same link again, and
    // Shift+Tab would never leave the label: from there it goes on to the stop before.
    if (!next && (textInteractionFlags() & Qt::LinksAccessibleByKeyboard) && selectionStart() == 0)
        return QFrame::focusNextPrevChild(false);
    return QLabel::focusNextPrevChild(next);
}

void Label::keyPressEvent(QKeyEvent* event)
{
    QLabel::keyPressEvent(event);
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && (textInteractionFlags() & Qt::LinksAccessibleByKeyboard) && hasFocus())
        event->accept();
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
