/*
 * Shows a notice strip of icon, elided text, link and close button, and paints a red alert dot.
 * The constructor builds the strip's children once and then applies the scaled sizes; a DPI change
 * repeats only the sizing. Text and state arrive together through setInfo, which also hides the
 * link, so setLinkUrl has to follow it. Clicks on the link or the close button leave as signals,
 * and closing hides the strip before its signal goes out.
 */
#include "InfoTipWidget.h"

#include "Accessibility.h"
#include "CustomPainter.h"
#include "DpiTool.h"
#include "Label.h"
#include "PushButton.h"
#include "UiUtils.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vorq {

namespace {

// The bar's text: a server's message of any length gives way to the link and the close
// button and is drawn cut at a whole character with "…"; text() keeps it whole, as the
// tooltip shows it.
class ElidedTextButton : public PushButton
{
public:
    explicit ElidedTextButton(QWidget* parent)
        : PushButton(parent)
    {
        // A Preferred width may shrink below the size hint, which QPushButton's default Minimum
        // policy does not allow. The vertical policy stays as PushButton left it.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    }

    QSize minimumSizeHint() const override { return QSize(0, PushButton::minimumSizeHint().height()); }

    QString shownText() const
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        return elided(option);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text = elided(option);
        painter.drawControl(QStyle::CE_PushButton, option);
    }

private:
    // The style reports the contents rectangle, so borders and padding are already left out of the
    // room for the text. paintEvent and shownText both get their text here, so what is reported is
    // what is painted at the current width.
    QString elided(const QStyleOptionButton& option) const
    {
        const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
        return fontMetrics().elidedText(text(), Qt::ElideRight, room);
    }
};

} // namespace

InfoAlertDot::InfoAlertDot(QWidget* parent)
    : QWidget(parent)
{
}

void InfoAlertDot::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.save();
    CustomPainter dot(&painter, rect());
    QRect whole(QPoint(0, 0), size());
    dot.drawSvgImage(":/svg/base/red_dot.svg", whole);
    painter.restore();
}

InfoTipWidget::InfoTipWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

void InfoTipWidget::init()
{
    // m_layout doubles as the mark that the children exist. Building twice would add a second set
    // of widgets and connect the signals again.
    if (!m_layout) {
        initUi();
        initConnectSignals();
    }
    initForDpi();
}

void InfoTipWidget::initUi()
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_StyledBackground);
    m_iconLabel = new Label(this);
    m_iconLabel->setObjectName("warningIcon");
    m_textButton = new ElidedTextButton(this);
    m_textButton->setObjectName("InfoBtn");
    m_textButton->setCursor(Qt::ArrowCursor);
    m_linkLabel = new Label(this);
    m_linkLabel->setTextFormat(Qt::RichText);
    m_linkLabel->setOpenExternalLinks(false);
    // Tab reaches the link and Return opens it.
    m_linkLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_linkLabel->setObjectName("DetailWebUrl");
    m_linkLabel->setAlignment(Qt::AlignCenter);
    m_closeButton = new PushButton(this);
    m_closeButton->setObjectName("CloseBtn");
    Accessibility::nameTranslated(m_closeButton, staticMetaObject.className(), QT_TR_NOOP("Close"));

    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_iconLabel, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_textButton, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_linkLabel, 0, Qt::AlignVCenter);
    m_layout->addStretch();
    m_layout->addWidget(m_closeButton, 0, Qt::AlignVCenter);
}

void InfoTipWidget::initConnectSignals()
{
    connect(m_closeButton, &QPushButton::clicked, this, &InfoTipWidget::slotClose);
    connect(m_linkLabel, &QLabel::linkActivated, this, &InfoTipWidget::linkActivated);
}

// Each size starts from an unscaled constant and is scaled afresh, so repeated calls do not add
// up. The children and the layout must exist before this runs.
void InfoTipWidget::initForDpi()
{
    m_iconLabel->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    const QFont font = UiUtils::getDefaultFont(12, 50);
    m_textButton->setFont(font);
    m_linkLabel->setFont(font);
    m_closeButton->setFixedSize(DpiTool::scaleDefault(QSize(15, 15)));
    m_layout->setSpacing(DpiTool::scaleDefault(7));
    m_layout->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
}

void InfoTipWidget::setInfo(QString text, const QString& state)
{
    m_textButton->setText(text);
    m_textButton->setToolTip(UiUtils::plainToolTip(text));
    m_linkLabel->hide();
    changeDrawState(state);
}

QString InfoTipWidget::shownText() const
{
    // The cast holds because initUi is the one place that sets m_textButton, and it creates an
    // ElidedTextButton.
    return static_cast<const ElidedTextButton*>(m_textButton)->shownText();
}

void InfoTipWidget::setLinkUrl(QString url, QString linkText)
{
    if (url.isEmpty()) {
        m_linkLabel->hide();
        return;
    }
    const QString text = linkText.isEmpty() ? tr("view detail") : linkText;
    // Escaping the address keeps a quote in it from ending the href attribute. The two-argument
    // arg() fills both places in one pass, so a "%2" inside the address stays literal instead of
    // being replaced by the link text.
    m_linkLabel->setText(
        QString("<a style='text-decoration: none; color: rgb(55, 104, 250);' href=\"%1\">%2</a>")
            .arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
    m_linkLabel->show();
}

void InfoTipWidget::setIconName(const QString& name)
{
    m_iconLabel->setObjectName(name);
    if (name == QLatin1String("newIcon"))
        m_iconLabel->setFixedSize(DpiTool::scaleDefault(QSize(27, 14)));
}

void InfoTipWidget::setIconVisible(bool visible)
{
    m_iconLabel->setVisible(visible);
}

void InfoTipWidget::setCloseVisible(bool visible)
{
    m_closeButton->setVisible(visible);
}

void InfoTipWidget::setTextFontSize(int size)
{
    const QFont font = UiUtils::getDefaultFont(size, 50);
    m_textButton->setFont(font);
    m_linkLabel->setFont(font);
}

void InfoTipWidget::adjustForDpi()
{
    initForDpi();
}

void InfoTipWidget::slotClose()
{
    // The flag is cleared and the strip hidden before the signal, so a directly connected slot
    // already finds needDisplay() false and may show the strip again without this method undoing
    // it.
    m_needDisplay = false;
    hide();
    emit sigCloseClicked();
}

void InfoTipWidget::changeDrawState(const QString& state)
{
    // The same state name again does no work. m_state starts out empty, so an empty name before
    // any other one also returns here.
    if (state == m_state)
        return;
    m_state = state;
    UiUtils::updateState(this, state);
    for (QWidget* child : {static_cast<QWidget*>(m_textButton), static_cast<QWidget*>(m_linkLabel),
                           static_cast<QWidget*>(m_closeButton)})
        UiUtils::updateState(child, state);
}

} // namespace vorq
