#pragma once

#include "vorq_cef_module_export.h"

#include <QObject>
#include <QVariant>

class ZorvanBlockerPrivate;

// Turns an answer that comes later (a signal, from any thread) into a wait on the
// calling thread, which keeps handling its events meanwhile. A wait ends at Continue,
// at its time-out or when the blocker goes; waits nest and one Continue ends them all.
class VORQ_CEF_MODULE_EXPORT ZorvanBlocker : public QObject
{
    Q_OBJECT
public:
    explicit ZorvanBlocker(QObject* parent = nullptr);
    ~ZorvanBlocker() override;

signals:
    void SigPulsed();

public slots:
    // msec 0 or less waits without a time-out.
    void Block(int msec);
    // Emits SigPulsed every pulseInterval milliseconds while it waits.
    void Block(int msec, int pulseInterval);
    // Lost when no wait runs.
    void Continue();
    void ContinueWith(const QVariant& result);
    // Kept across waits; invalid until the first ContinueWith.
    QVariant GetResult() const;

private:
    ZorvanBlockerPrivate* d;
    QVariant m_result;
};
