#include "Calculator.h"

#include "vorq_base/ConcurrentQueue.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"

#include <QStandardPaths>
#include <QStringList>

#include <memory>

namespace vorq {

namespace {

// How long a start is watched for an end at once.
constexpr int kStartWatchMs = 1000;

// The watch blocks its worker: a pool of its own leaves the shared workers to others.
std::shared_ptr<ConcurrentQueue> startQueue()
{
    static const std::shared_ptr<ConcurrentQueue> queue = std::make_shared<ConcurrentQueue>(1, "calculator start");
    return queue;
}

} // namespace

QString calculatorProgram()
{
    if (auto core = VORQCore::shareInstance()) {
        const std::string configured = core->getCoreConfig().calculatorProgram;
        if (!configured.empty())
            return QStandardPaths::findExecutable(QString::fromStdString(configured));
    }
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

void startCalculator(std::function<void(CalculatorStart)> answer)
{
    const QString program = calculatorProgram();
    if (program.isEmpty()) {
        LOG_WARN("no calculator started, none found");
        if (answer)
            answer(CalculatorStart::NotFound);
        return;
    }
    startQueue()->dispatchAsync([program, answer] {
        std::string error;
        const bool started = OSUtils::startDetached(program, QStringList(), &error, kStartWatchMs);
        if (!started)
            LOG_WARN("no calculator started, " << error);
        MainQueue::asyncDispatch([answer, started] {
            if (answer)
                answer(started ? CalculatorStart::Started : CalculatorStart::EndedAtOnce);
        });
    });
}

} // namespace vorq
