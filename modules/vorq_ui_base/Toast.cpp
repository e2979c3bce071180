#include "Toast.h"

#include "DpiTool.h"
#include "PushButton.h"
#include "UiUtils.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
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

} // namespace

Toast::Toast(int level, const QString& text, QWidget* parent)
    : BaseWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                             // Not even a window manager or a caller that activates it moves the focus here.
                             | Qt::WindowDoesNotAcceptFocus)
{
    setMaximumWidth(DpiTool::scaleDefault(800));
    setAttribute(Qt::WA_TranslucentBackground);
    BorderUtils::setDefaultShandow(this, 40, 10, false);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int margin = DpiTool::scaleDefault(4);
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
    label->setWordWrap(true);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    label->setFont(font);
    label->setText(text);
    label->setFixedWidth(std::min(UiUtils::getTextWidth(text, font) + DpiTool::scaleDefault(10),
                                  DpiTool::scaleDefault(700)));
    row->addWidget(label, 0, Qt::AlignTop);

    auto* close = new PushButton(inner);
    close->setObjectName("CloseBtn");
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
        const QPoint cursor = QCursor::pos();
        toast->move(cursor.x(), cursor.y() - DpiTool::scaleDefault(50));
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

void Toast::showToast(int durationMs)
{
    raise();
    QWidget::show();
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
