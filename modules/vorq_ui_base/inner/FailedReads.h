#pragma once

#include <QHash>
#include <QString>

namespace vorq::inner {

// Picture files that did not read, each left alone for UiTimings::failedReadRetry and then
// tried once more. GUI thread only.
class FailedReads
{
public:
    // True while the path's last read failed less than the wait ago; once the wait is
    // over the path is forgotten, so the caller reads it again.
    bool skip(const QString& path);
    void remember(const QString& path);
    void forget(const QString& path);

private:
    QHash<QString, qint64> m_failedAt; // monotonic milliseconds
};

} // namespace vorq::inner
