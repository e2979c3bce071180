#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"

#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;
class WeakFlag;

using QCustomerBizTags = QVector<QCustomerBizTag>;

namespace vorq {

class SearchFrame;
class TreeWidget;

// One row of the tag popup, owned by its node.
struct BizTagNodeData
{
    QString tagId;
    QString tagName;
    bool checked = false;
    QString tagLevel;
};

// Rows of 32: a left click flips the row's tick and reports (tag id, ticked).
class VORQ_UI_EXPORT BizTagDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    static constexpr int kTagNode = 2;

    explicit BizTagDelegate(std::function<void(const QString&, bool)> clicked);

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;
    void leftClicked(Cell cell, TreeNode* node, int area) override;

private:
    std::function<void(const QString&, bool)> m_clicked;
};

// A tag's outlined box in the colours of its level, and the tick of a tag the session
// carries.
class VORQ_UI_EXPORT BizTagCell : public ITreeCell
{
    Q_OBJECT
public:
    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;
    void changed() { emit currentChanged(); }

private:
    BizTagNodeData* m_data = nullptr;
};

// The shop's business tags for one session: search, set one (addMark) or clear the
// session's tags (cancelTagCustomer). One popup at a time, each on a copy of the shop's
// list taken when it opens. A session is marked under its own shop's vender id, the key
// its list row and chat card hear the change under; without one, under the agent's shop.
class VORQ_UI_EXPORT BizTagWidget : public AutoHideWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    static void setBizTagInfos(const std::vector<QBizTagInfo>& tags);
    static const std::vector<QBizTagInfo>& bizTagInfos();
    // Opens at the pointer, or under `opener` (else the keyboard's control) when a key opened it.
    static void showBizTagWidget(const QString& sid, const QString& customerPin, const QCustomerBizTags& tags,
                                 const QString& skuId = QString(), const QString& venderId = QString(),
                                 QWidget* opener = nullptr);
    static BizTagWidget* instance();
    static bool isShowing();
    static void closeWidget();

    explicit BizTagWidget(QWidget* parent = nullptr);
    ~BizTagWidget() override;

    void setTagData(const QString& sid, const QString& customerPin, const QCustomerBizTags& tags,
                    const std::vector<QBizTagInfo>& tagList, const QString& skuId,
                    const QString& venderId = QString(), QWidget* opener = nullptr);
    void refreshTagList(const QCustomerBizTags& tags, const std::vector<QBizTagInfo>& tagList);
    void adjustForDpi() override {}

signals:
    void sigBizTagChanged(QString sid, QCustomerBizTags tags);

public slots:
    void onTagClicked(QString tagId, bool bChecked);
    void onSearchTextChanged(QString text);
    void onCancelTagClicked();
    void onSearchFocusChanged(bool bFocusIn);

protected:
    void closeSelf() override;
    void leaveEvent(QEvent* event) override;

private:
    void initUi();
    // Clears the session's tags; the toast names the way it was asked for.
    void cancelTags(const QString& failureText);
    // The shop the session is marked under.
    std::string markVenderId() const;

    std::shared_ptr<WeakFlag> m_alive;
    QString m_sid;
    QString m_customerPin;
    QString m_skuId;
    QString m_venderId;
    QCustomerBizTags m_selectedTags;
    std::vector<QBizTagInfo> m_tagList;
    QString m_searchText;
    SearchFrame* m_searchFrame = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_emptyTip = nullptr;
    TreeWidget* m_tree = nullptr;
};

} // namespace vorq
