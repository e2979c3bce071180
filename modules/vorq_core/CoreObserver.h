#pragma once

#include "vorq_core_export.h"

#include <QString>

#include <functional>
#include <string>

// Prompts the chat and waiter services raise for the user interface, registered with
// VORQCore::addCoreObserver (the core takes the record over). Members are called on
// the main thread; empty members are skipped.
class VORQ_CORE_EXPORT QCoreObserver
{
public:
    QCoreObserver();
    QCoreObserver(const QCoreObserver& other);
    QCoreObserver(QCoreObserver&& other) noexcept;
    QCoreObserver& operator=(const QCoreObserver& other);
    QCoreObserver& operator=(QCoreObserver&& other) noexcept;
    ~QCoreObserver();

    std::function<void(QString, QString, QString, QString, QString, int, QString)> riskPrompt;
    std::function<void(std::string)> trainingExamPrompt;
    std::function<void(QString, QString, QString, QString, QString, QString, QString, QString)> inspectionPrompt;
    std::function<void(QString, QString, QString, QString, QString, QString)> negativeServicePrompt;
};

// Failures the tracking service reports to the user interface: a network interface
// call that failed, and a failure of the browser engine. Filled by the user interface;
// the tracking service keeps the record it is given and deletes the one it replaces.
class VORQ_CORE_EXPORT ZpqReportObserver
{
public:
    ZpqReportObserver();
    ZpqReportObserver(const ZpqReportObserver& other);
    ZpqReportObserver(ZpqReportObserver&& other) noexcept;
    ZpqReportObserver& operator=(const ZpqReportObserver& other);
    ZpqReportObserver& operator=(ZpqReportObserver&& other) noexcept;
    ~ZpqReportObserver();

    std::function<void(int kind, const QString&, const QString&, const QString&)> reportInterfaceException;
    std::function<void(int kind, const QString&, const QString&, const QString&, const QString&, const QString&)>
        reportCefException;
};
