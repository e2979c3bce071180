#include "ZorvanBlocker.h"

#include <QEventLoop>
#include <QTimer>

class ZorvanBlockerPrivate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void SigContinue();
};

ZorvanBlocker::ZorvanBlocker(QObject* parent)
    : QObject(parent)
    , d(new ZorvanBlockerPrivate(this))
{
}

ZorvanBlocker::~ZorvanBlocker() = default;

void ZorvanBlocker::Block(int msec)
{
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(d, &ZorvanBlockerPrivate::SigContinue, &loop, &QEventLoop::quit);
    QTimer timeout;
    if (msec > 0) {
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(msec);
    }
    loop.exec(QEventLoop::AllEvents);
}

void ZorvanBlocker::Block(int msec, int pulseInterval)
{
    QTimer pulse;
    pulse.setInterval(pulseInterval);
    connect(&pulse, &QTimer::timeout, this, &ZorvanBlocker::SigPulsed);
    pulse.start();
    Block(msec);
}

void ZorvanBlocker::Continue()
{
    emit d->SigContinue();
}

void ZorvanBlocker::ContinueWith(const QVariant& result)
{
    m_result = result;
    Continue();
}

QVariant ZorvanBlocker::GetResult() const
{
    return m_result;
}

#include "ZorvanBlocker.moc"
