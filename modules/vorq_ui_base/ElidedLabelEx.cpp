/*
 * Shows a text cut to the label's width, and builds the picture and text of an empty state.
 * Changes of text, elide mode, size and DPI end in resetText, which derives the shown text, tool
 * tip and accessible name again from the stored full text, so a widened label gets its whole text
 * back. EmptyWidget is laid out once, in its constructor.
 */
#include "ElidedLabelEx.h"

#include "DpiTool.h"
#include "UiUtils.h"

#include "vorq_base/ImageUtils.h"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace vorq {

ElidedLabelEx::ElidedLabelEx(int fontSize, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(UiUtils::getDefaultFont(fontSize, 50));
}

void ElidedLabelEx::setLabelText(const QString& text, const QString& toolTip)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    m_toolTip = toolTip;
    resetText();
}

int ElidedLabelEx::fullWidth() const
{
    return QFontMetrics(font()).horizontalAdvance(UiUtils::boundedText(m_fullText));
}

// The stored text goes too, or the next resize would bring it back through resetText.
void ElidedLabelEx::clear()
{
    m_fullText.clear();
    QLabel::clear();
}

void ElidedLabelEx::setTextElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    resetText();
}

void ElidedLabelEx::adjustForDpi()
{
    resetText();
}

void ElidedLabelEx::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    resetText();
}

void ElidedLabelEx::resetText()
{
    if (m_fullText.isEmpty()) {
        setText(m_fullText);
        setToolTip(QString());
        // Clears only a name that resetText gave; one set by the caller on a label never shortened
        // stays.
        if (m_namedWhole)
            setAccessibleName(QString());
        m_namedWhole = false;
        return;
    }
    const QString shown = UiUtils::boundedText(m_fullText);
    const bool shortened = fullWidth() > width();
    if (shortened) {
        setText(QFontMetrics(font()).elidedText(shown, m_elideMode, width()));
        if (m_showToolTip)
            setToolTip(UiUtils::plainToolTip(m_fullText));
    } else {
        setText(shown);
        setToolTip(QString());
    }
    // The agent by keys sees no tool tip: a reader says the whole text.
    if (shortened)
        setAccessibleName(shown);
    else if (m_namedWhole)
        setAccessibleName(QString());
    m_namedWhole = shortened;
    // Last, so that the caller's tool tip replaces whatever was set or cleared above.
    if (!m_toolTip.isEmpty())
        setToolTip(UiUtils::plainToolTip(m_toolTip));
}

EmptyWidget::EmptyWidget(const QString& text, int imageHeight, const QString& imagePath, QWidget* parent)
    : QWidget(parent)
    , m_textLabel(new QLabel(this))
{
    m_textLabel->setTextFormat(Qt::PlainText);
    auto* column = new QVBoxLayout(this);
    auto* image = new QLabel(this);
    image->setObjectName("EmptyImage");
    image->setAlignment(Qt::AlignCenter);
    // Scaled once here: this widget is not an IDpiAdapter, so a later DPI change leaves the height
    // as it is.
    const int height = DpiTool::scaleDefault(imageHeight);
    image->setFixedHeight(height);
    QPixmap picture;
    // A failed read leaves the label empty at its fixed height, so the text keeps its place.
    if (::ImageUtils::readImage(imagePath, height, picture))
        image->setPixmap(picture);
    m_textLabel->setObjectName("EmptyText");
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet("color:#BFBFBF;");
    m_textLabel->setText(text);
    column->addStretch();
    column->addWidget(image);
    column->addWidget(m_textLabel);
    column->addStretch();
}

void EmptyWidget::setText(const QString& text)
{
    m_textLabel->setText(text);
    m_textLabel->update();
}

QString EmptyWidget::text() const
{
    return m_textLabel->text();
}

} // namespace vorq
