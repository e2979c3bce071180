#pragma once

#include "vorq_ui_export.h"

#include "vorq_base/Types.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DialogBase.h"

#include <memory>

class QLabel;
class WeakFlag;

namespace vorq {

class LoadingWidget;
class PushButton;

// One result of the performance test: its title, a message and, when something should be
// done, a button that opens the disk or the cache folder or leads to the clean-up setting.
class VORQ_UI_EXPORT PTResultWidget : public BaseWidget
{
    Q_OBJECT
public:
    // 0 nothing to do, 1 little free disk space, 2 the cache folder not writable, 3 the
    // cache should be cleaned, 4 another program holds the chat history (no button: the
    // check is tried again, nothing is cleared).
    enum State
    {
        Normal = 0,
        LowDiskSpace = 1,
        NotWritable = 2,
        CleanCache = 3,
        InUse = 4
    };

    PTResultWidget(const QString& title, QWidget* parent = nullptr);

    void setResult(const QString& message, int state);
    void setPath(const QString& path) { m_path = path; }
    int state() const { return m_state; }

private:
    void slotAction();

    QLabel* m_message = nullptr;
    PushButton* m_action = nullptr;
    int m_state = Normal;
    QString m_path;
};

// Checks whether the machine is fit for receiving: the data disk (space, writable) and the
// message cache, each ending in a result row.
class VORQ_UI_EXPORT PerformanceTesting : public DialogBase
{
    Q_OBJECT
public:
    // A new window-modal dialog that deletes itself when closed.
    static void showDialog(QWidget* parent);

    explicit PerformanceTesting(QWidget* parent = nullptr);
    ~PerformanceTesting() override;

private:
    void startTesting();
    void diskResult(const QString& path, bool writable, double freeGiB);
    void cacheResult(int state, u64 messages, int days);

    std::shared_ptr<WeakFlag> m_life;
    BaseWidget* m_startPage = nullptr;
    BaseWidget* m_resultPage = nullptr;
    QLabel* m_resultIcon = nullptr;
    QLabel* m_status = nullptr;
    LoadingWidget* m_loading = nullptr;
    PushButton* m_retest = nullptr;
    PTResultWidget* m_diskRow = nullptr;
    PTResultWidget* m_cacheRow = nullptr;
    int m_found = 0;
};

} // namespace vorq
