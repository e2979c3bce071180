#include "TodoReminderDialog.h"

#include "TrayTimings.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace vorq {

namespace {
using OpenCard = SingleDialog<TodoReminderDialog>;

Label* label(const QString& objectName, QWidget* parent)
{
    auto* made = new Label(parent);
    made->setObjectName(objectName);
    return made;
}
} // namespace

TodoReminderDialog* TodoReminderDialog::instance(QWidget* mainWindow)
{
    if (!OpenCard::current())
        OpenCard::hold(new TodoReminderDialog(mainWindow));
    OpenCard::current()->moveToCorner();
    return OpenCard::current();
}

void TodoReminderDialog::hideDialog()
{
    if (OpenCard::current())
        OpenCard::current()->hide();
}

bool TodoReminderDialog::isShowing()
{
    return OpenCard::current() && OpenCard::current()->isVisible();
}

TodoReminderDialog::TodoReminderDialog(QWidget* mainWindow)
    : BaseWidget(nullptr, Qt::FramelessWindowHint), m_mainWindow(mainWindow)
{
    setWindowFlags(windowFlags() | Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    setWindowModality(Qt::NonModal);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);

    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setMargin(translucent ? DpiTool::scaleDefault(8) : 0);
    auto* inner = new BaseWidget(this);
    inner->setObjectName(QStringLiteral("DlgInnerWidget"));
    outer->addWidget(inner);

    auto* row = new QHBoxLayout(inner);
    row->setSpacing(DpiTool::scaleDefault(15));
    row->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(12), DpiTool::scaleDefault(15),
                            DpiTool::scaleDefault(12));
    Label* icon = label(QStringLiteral("TalloIcon"), inner);
    icon->setFixedSize(DpiTool::scaleDefault(QSize(40, 40)));
    row->addWidget(icon);

    auto* column = new QVBoxLayout;
    column->setSpacing(DpiTool::scaleDefault(8));
    column->setMargin(0);
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(DpiTool::scaleDefault(15));
    firstLine->setMargin(0);
    m_title = label(QStringLiteral("TitleLbl"), inner);
    m_titleText = tr("The to-do list is about to expire");
    m_title->setFont(UiUtils::getDefaultFont(16, 57));
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->installEventFilter(this);
    firstLine->addWidget(m_title, 1);
    // The clock has a line of its own under the description: beside the title it took a
    // third of the line, and a reminder of a dozen characters was cut.
    auto* clockLine = new QHBoxLayout;
    clockLine->setSpacing(DpiTool::scaleDefault(5));
    clockLine->setMargin(0);
    m_clockIcon = label(QStringLiteral("ClockIcon"), inner);
    m_clockIcon->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_remaining = label(QStringLiteral("ExpireLbl"), inner);
    m_remaining->setText(tr("Remaining:30 minutes"));
    m_remaining->setFont(UiUtils::getDefaultFont(14, 50));
    // The time stays whole.
    m_remaining->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    clockLine->addWidget(m_clockIcon);
    clockLine->addWidget(m_remaining);
    column->addLayout(firstLine);
    m_description = label(QStringLiteral("DescLbl"), inner);
    m_description->setFont(UiUtils::getDefaultFont(14, 50));
    m_description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_description->installEventFilter(this);
    column->addWidget(m_description);
    column->addLayout(clockLine);
    // Nothing of the line is counted while the clock is hidden.
    column->setAlignment(clockLine, Qt::AlignLeft);
    row->addLayout(column);

    if (translucent)
        BorderUtils::setDefaultShandow(inner, 40, 10);
    // 420 by 82 at the least, and as tall as its lines need in the skin's fonts: a fixed 82
    // clipped the title's descenders.
    setFixedSize(DpiTool::scaleDefault(420), qMax(DpiTool::scaleDefault(82), sizeHint().height()));

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void TodoReminderDialog::showReminder(int type, const std::string& title, const std::string& content)
{
    m_titleText = QString::fromStdString(title);
    m_descriptionText = QString::fromStdString(content);
    const bool withClock = type != 1;
    m_clockIcon->setVisible(withClock);
    m_remaining->setVisible(withClock);
    // As tall as its lines, the clock's counted only while it shows.
    // (each layout's kept hint forgotten: a hidden child does not tell the lines around it)
    const std::function<void(QLayout*)> forget = [&forget](QLayout* lines) {
        lines->invalidate();
        for (int i = 0; i < lines->count(); ++i)
            if (QLayout* inner = lines->itemAt(i)->layout())
                forget(inner);
    };
    forget(m_clockIcon->parentWidget()->layout());
    m_clockIcon->parentWidget()->updateGeometry();
    layout()->invalidate();
    setFixedSize(DpiTool::scaleDefault(420), qMax(DpiTool::scaleDefault(82), sizeHint().height()));
    showElided(m_title);
    showElided(m_description);
    moveToCorner();
    show();
    m_hideTimer->start(TrayTimings::current().todoReminderShow);
}

void TodoReminderDialog::moveToCorner()
{
    QScreen* screen = m_mainWindow && m_mainWindow->screen() ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    move(area.right() + 1 - width(), area.top() + height());
}

void TodoReminderDialog::showElided(Label* label)
{
    const QString& text = label == m_title ? m_titleText : m_descriptionText;
    const QString whole = UiUtils::boundedText(text);
    const QString shown = label->fontMetrics().elidedText(whole, Qt::ElideRight, label->width());
    label->setText(shown);
    // A shortened text shows whole on hover.
    label->setToolTip(shown == whole ? QString() : UiUtils::plainToolTip(text));
}

bool TodoReminderDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_title || watched == m_description))
        showElided(static_cast<Label*>(watched));
    return BaseWidget::eventFilter(watched, event);
}

void TodoReminderDialog::mouseReleaseEvent(QMouseEvent* event)
{
    BaseWidget::mouseReleaseEvent(event);
    emit SignalCenter::instance()->sigSwitchLeftBar(QStringLiteral("Todo"));
    m_hideTimer->stop();
    hide();
}

} // namespace vorq
