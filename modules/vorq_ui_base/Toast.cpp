#include "Toast.h"

#include "Accessibility.h"
#include "BaseWidget.h"
#include "DpiTool.h"
#include "Menu.h"
#include "PushButton.h"
#include "UiUtils.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTextLayout>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace vorq {

namespace {

QString iconOf(int level)
{
    switch (level) {
    case Toast::Success:
        return QStringLiteral(":/svg/toast/toast_success_big.svg");
    case Toast::Warning:
        return QStringLiteral(":/svg/toast/toast_warn_big.svg");
    default:
        return QStringLiteral(":/svg/toast/toast_error_big.svg");
    }
}

// A toast is a glance: a long text (a server's error page) ends with an ellipsis on its
// last line instead of growing the window past the screen.
const int kToastMaxLines = 5;

QString toastLines(QString text, const QFont& font, int width)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    int cut = -1;
    for (int lines = 1;; ++lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines == kToastMaxLines && line.textStart() + line.textLength() < text.size()) {
            cut = line.textStart();
            break;
        }
    }
    layout.endLayout();
    if (cut < 0)
        return text;
    QString last = text.mid(cut);
    last.replace(QChar::LineSeparator, QLatin1Char(' '));
    const QChar ellipsis(0x2026);
    QString elided = QFontMetrics(font).elidedText(last + ellipsis, Qt::ElideRight, width);
    return text.left(cut) + elided;
}

} // namespace

Toast::Toast(int level, const QString& text, QWidget* parent)
    : BaseWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                             // Not even a window manager or a caller that activates it moves the focus here.
                             | Qt::WindowDoesNotAcceptFocus)
{
    setMaximumWidth(DpiTool::scaleDefault(800));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without a compositor the margin the shadow falls in would come out black: the panel
    // fills the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    if (translucent)
        BorderUtils::setDefaultShandow(this, 40, 10, false);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(4) : 0;
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* inner = new BaseWidget(this);
    inner->setObjectName("TDInnerWidget");
    outer->addWidget(inner);

    auto* row = new QHBoxLayout(inner);
    row->setSpacing(DpiTool::scaleDefault(10));

    auto* icon = new QLabel(inner);
    icon->setStyleSheet("padding:2px;");
    icon->setFixedSize(DpiTool::scaleDefault(QSize(18, 18)));
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(iconOf(level)));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* label = new QLabel(inner);
    label->setObjectName("ToastText");
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Texts come from servers too: shown as they stand, never as markup that could load
    // a picture or a link.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    label->setFont(font);
    const int width =
        std::min(UiUtils::getTextWidth(text, font) + DpiTool::scaleDefault(10), DpiTool::scaleDefault(700));
    label->setText(toastLines(text, font, width));
    // The reader is given all of it, not the lines the window cuts.
    setAccessibleName(text);
    label->setFixedWidth(width);
    row->addWidget(label, 0, Qt::AlignTop);

    auto* close = new PushButton(inner);
    close->setObjectName("CloseBtn");
    close->setAccessibleName(tr("Close"));
    close->setFixedSize(DpiTool::scaleDefault(QSize(18, 18)));
    connect(close, &QPushButton::clicked, this, &Toast::closeSelf);
    row->addWidget(close, 0, Qt::AlignTop);
}

void Toast::show(int level, const QString& text, QWidget* parent, bool atCursor, int durationMs)
{
    if (text.isEmpty())
        return;
    auto* toast = new Toast(level, text, parent);
    if (atCursor) {
        toast->move(Menu::openingPoint(parent, QPoint(0, -DpiTool::scaleDefault(50))));
    } else if (parent) {
        // A tool window is placed where the window manager likes, not over its parent.
        toast->adjustSize();
        toast->move(parent->window()->geometry().center() - toast->rect().center());
    }
    toast->showToast(durationMs);
}

void Toast::show(int level, const QString& text, const QPoint& position, int durationMs)
{
    if (text.isEmpty())
        return;
    auto* toast = new Toast(level, text, nullptr);
    toast->move(position - DpiTool::scaleDefault(QPoint(50, 50)));
    toast->showToast(durationMs);
}

void Toast::showAtTop(int level, const QString& text, QWidget* over, int durationMs)
{
    if (text.isEmpty())
        return;
    auto* toast = new Toast(level, text, over);
    if (over) {
        toast->adjustSize();
        toast->move(over->mapToGlobal(QPoint((over->width() - toast->width()) / 2, DpiTool::scaleDefault(8))));
    }
    toast->showToast(durationMs);
}

void Toast::showToast(int durationMs)
{
    raise();
    QWidget::show();
    // It never takes the focus: the reader is told it instead.
    Accessibility::announce(accessibleName());
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = startTimer(durationMs);
}

void Toast::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    closeSelf();
}

void Toast::closeSelf()
{
    if (m_timerId > 0)
        killTimer(m_timerId);
    m_timerId = 0;
    close();
    deleteLater();
}

} // namespace vorq
