#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QVector>
#include <QWidget>

#include <cstdint>
#include <memory>

class QApplyRoster;
class QRosterListObserver;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class ApplyRosterDelegate;
class TreeWidget;

// The "New Friends" page: the applications received and sent, as the user
// service reports them; "Agree" and "Refuse" answer a received one.
class VORQ_UI_EXPORT ApplyRosterWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ApplyRosterWidget(QWidget* parent = nullptr);
    ~ApplyRosterWidget() override;

    void init();
    void adjustForDpi() override;
    TreeWidget* tree() const { return m_tree; }
    // Takes every record.
    void showApplyRosterUsers(const QVector<QApplyRoster*>& applies, int count);

private slots:
    void slotConfirmRequest(uint64_t reqID, const QString& appID, const QString& pin, int status);

private:
    void initUi();
    void loadApplyRosters();
    void showConfirmResult(int code, const QString& message);

    ApplyRosterDelegate* m_delegate = nullptr; // the tree's
    TreeWidget* m_tree = nullptr;
    QVBoxLayout* m_layout = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
    QRosterListObserver* m_rosterObserver = nullptr;
};

} // namespace vorq
