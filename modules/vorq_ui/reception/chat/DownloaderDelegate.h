#pragma once

#include "vorq_base/Types.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <memory>
#include <vector>

class QAttachmentDownload;
class QWidget;
class WeakFlag;

namespace vorq {

// The download manager's rows: one node of type kRecordNode per record (key: the decimal
// downloadID, data: the record, which the node owns), the row actions and the selection.
// The selection only ever holds listed ids.
class VORQ_UI_EXPORT DownloaderDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kRecordNode = 2;
    static constexpr int kRowHeight = 60;

    // The record of a row, null for other nodes.
    static QAttachmentDownload* recordOf(TreeNode* node);

    DownloaderDelegate(int sessionType, QWidget* window);
    ~DownloaderDelegate() override;

    void setSessionType(int sessionType) { m_sessionType = sessionType; }
    void setSelectedIds(const std::vector<u64>& ids) { m_selectedIds = ids; }
    // Drops the selected ids that are no longer listed.
    void keepListed(const std::vector<u64>& listedIds);
    const std::vector<u64>& selectedIds() const { return m_selectedIds; }
    int selectedCount() const { return int(m_selectedIds.size()); }
    bool isSelected(u64 downloadID) const;
    void cancelSelected();
    void retrySelected();
    void deleteSelected();
    // Shows the record's file in the file manager, or toasts why it cannot.
    void openFileLocation(const QAttachmentDownload& record);
    // Asks first; on confirm the ids leave the selection and the records are deleted.
    void confirmDelete(const std::vector<u64>& ids);

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void beforeDrawCell(Cell cell, TreeNode* node) override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;
    // Return on a finished row opens its folder as its "open" does; Space ticks it.
    void returnPressed(Cell cell, TreeNode* node) override;

signals:
    // The agent ticked or unticked one row.
    void sigSelectChanged(int count);

private:
    std::shared_ptr<WeakFlag> m_alive;
    int m_sessionType;
    QWidget* m_window;
    std::vector<u64> m_selectedIds;
};

} // namespace vorq
