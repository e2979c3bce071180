#include "PushButton.h"

#include "DpiTool.h"
#include "UiUtils.h"

#include "vorq_base/ImageUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace vorq {

namespace {

const char kReturnInstalled[] = "vorqReturnPressesInstalled";

// Return on the push or tool button the keyboard is on presses that button, in a window as
// in a dialog, as Space does, where the button lets it go by: Qt presses on Return only an
// auto-default or default push button (one of a dialog), and a control that takes Return
// itself (a header's arrow, a button with Return disabled) keeps it. The key is given to the
// button as a copy first; a copy that goes on to the button's parent (a dialog would press
// its default there) is stopped, and the button pressed.
class ReturnPresses : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == m_copy) {
            if (watched == m_button)
                return false;
            m_passedOn = true;
            return true;
        }
        QAbstractButton* button = qobject_cast<QPushButton*>(watched);
        if (!button)
            button = qobject_cast<QToolButton*>(watched);
        if (!button || m_copy || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        const QPointer<QAbstractButton> guard(button);
        m_copy = &copy;
        m_button = button;
        m_passedOn = false;
        QCoreApplication::sendEvent(button, &copy);
        m_copy = nullptr;
        m_button = nullptr;
        if (m_passedOn && guard && guard->isEnabled() && !key->isAutoRepeat())
            guard->click();
        key->setAccepted(m_passedOn || copy.isAccepted());
        return true;
    }

private:
    // The copy on its way, and the button it was given to.
    const QKeyEvent* m_copy = nullptr;
    const QObject* m_button = nullptr;
    bool m_passedOn = false;
};

void installReturnPresses()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Once, though a test may hold the library twice.
    if (!qobject_cast<QApplication*>(application) || application->property(kReturnInstalled).toBool())
        return;
    application->setProperty(kReturnInstalled, true);
    application->installEventFilter(new ReturnPresses(application));
}

} // namespace

PushButton::PushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    tellKeyClicks();
}

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(UiUtils::getDefaultFont(12, 50));
    tellKeyClicks();
}

void PushButton::tellKeyClicks()
{
    // A click by Space or Return (or the program's) is the left button's release too.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_inRelease)
            emit buttonClicked(true);
    });
}

void PushButton::SetEnterKeyDisable(bool disable)
{
    m_enterKeyDisabled = disable;
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit buttonClicked(true);
    else if (event->button() == Qt::RightButton)
        emit buttonClicked(false);
    m_inRelease = true;
    QPushButton::mouseReleaseEvent(event);
    m_inRelease = false;
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    if (m_enterKeyDisabled && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return;
    QPushButton::keyPressEvent(event);
}

void PushButton::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_hovered) {
        m_hovered = true;
        emit hovered();
    }
}

void PushButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    QPushButton::leaveEvent(event);
}

void PushButton::moveEvent(QMoveEvent* event)
{
    QPushButton::moveEvent(event);
    emit sigMove();
}

void PushButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    emit sigMove();
}

TextButton::TextButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

TextButton::TextButton(QWidget* parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(UiUtils::getDefaultFont(12, 50));
}

void TextButton::enterEvent(QEvent* event)
{
    emit hovered();
    QWidget::enterEvent(event);
}

ReadDotButton::ReadDotButton(const QString& text, QWidget* parent)
    : PushButton(text, parent)
{
}

ReadDotButton::ReadDotButton(QWidget* parent)
    : PushButton(parent)
{
}

void ReadDotButton::changeShowDot(bool show)
{
    m_showDot = show;
    update();
}

void ReadDotButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!m_showDot)
        return;
    const int d = DpiTool::scaleDefault(8);
    if (m_dot.isNull())
        ::ImageUtils::readImage(":/svg/base/red_dot.svg", d, m_dot);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.drawPixmap(QRect(width() - d, 0, d, d), m_dot);
}

RadioButton::RadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

RadioButton::RadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}

void RadioButton::changeStyleSize(int width, int height)
{
    setStyleSheet(QString("QRadioButton::indicator{width: %1px; height: %2px;}").arg(width).arg(height));
}

} // namespace vorq

namespace {

void installReturnPressesAtStart()
{
    vorq::installReturnPresses();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installReturnPressesAtStart)
