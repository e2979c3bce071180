#include "Calculator.h"

#include "vorq_base/Logger.h"
#include "vorq_base/OSUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"

#include <QStandardPaths>
#include <QStringList>

namespace vorq {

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

bool startCalculator()
{
    const QString program = calculatorProgram();
    std::string error = "none found";
    if (!program.isEmpty() && OSUtils::startDetached(program, QStringList(), &error))
        return true;
    LOG_WARN("no calculator started, " << error);
    return false;
}

} // namespace vorq
