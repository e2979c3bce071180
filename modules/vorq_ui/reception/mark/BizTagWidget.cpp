#include "BizTagWidget.h"


#include "vorq_ui/reception/CustomerToolPages.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <json/value.h>

#include <algorithm>

namespace vorq {

namespace {

const int kTagRowHeight = 32;
const int kTagListMaxHeight = 256;
const int kTagPopupWidth = 170;
const int kTagToastMs = 2000;
// A popup opened by the pointer comes up just above-left of it.
const QPoint kTagPointerOffset(-10, -40);

std::vector<QBizTagInfo>& shopBizTags()
{
    static std::vector<QBizTagInfo> tags;
    return tags;
}

BizTagWidget*& openTagPopup()
{
    static BizTagWidget* popup = nullptr;
    return popup;
}

BizTagNodeData* tagDataOf(const TreeNode* node)
{
    return node && node->nodeType() == BizTagDelegate::kTagNode ? static_cast<BizTagNodeData*>(node->userData)
                                                                 : nullptr;
}

std::string tagDeleteParams(const QString& sid, const std::string& venderId)
{
    Json::Value params(Json::objectValue);
    params["sid"] = sid.toStdString();
    params["venderId"] = venderId;
    return JSONUtils::stringFromJSON(params);
}

} // namespace

// --- Delegate and cell ---------------------------------------------------------------------------

BizTagDelegate::BizTagDelegate(std::function<void(const QString&, bool)> clicked)
    : m_clicked(std::move(clicked))
{
}

int BizTagDelegate::cellHeight()
{
    return DpiTool::scaleDefault(kTagRowHeight);
}

QSize BizTagDelegate::cellSizeHint(TreeNode*, const QRect& rect)
{
    return QSize(rect.width(), DpiTool::scaleDefault(kTagRowHeight));
}

ITreeDelegate::Cell BizTagDelegate::createCell(TreeNode*)
{
    return std::make_shared<BizTagCell>();
}

Qt::ItemFlags BizTagDelegate::nodeFlags(TreeNode*)
{
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void BizTagDelegate::releaseNodeData(int nodeType, void* data)
{
    if (nodeType == kTagNode)
        delete static_cast<BizTagNodeData*>(data);
}

QString BizTagDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    const BizTagNodeData* data = tagDataOf(node);
    return data ? data->tagName : QString();
}

void BizTagDelegate::leftClicked(Cell cell, TreeNode* node, int)
{
    BizTagNodeData* data = tagDataOf(node);
    if (!data)
        return;
    data->checked = !data->checked;
    if (auto* tagCell = dynamic_cast<BizTagCell*>(cell.get()))
        tagCell->changed();
    if (m_clicked)
        m_clicked(data->tagId, data->checked);
}

void BizTagCell::setNode(TreeNode* node)
{
    boundNode = node;
    m_data = tagDataOf(node);
}

void BizTagCell::resetNode()
{
    boundNode = nullptr;
    m_data = nullptr;
}

int BizTagCell::drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option)
{
    const BizTagNodeData* data = tagDataOf(node);
    if (!data || !painter)
        return 0;
    const QRect row = option.rect;
    painter->save();
    if (option.hovered)
        painter->fillRect(row, QColor(QStringLiteral("#F6F9FF")));
    painter->setPen(QColor(235, 235, 235));
    painter->drawLine(row.topLeft(), row.bottomLeft());
    painter->drawLine(row.topRight(), row.bottomRight());

    QColor border(QStringLiteral("#8C8C8C"));
    QColor text(QStringLiteral("#333333"));
    if (data->tagLevel == QLatin1String("1")) {
        border = QColor(QStringLiteral("#ADC7FC"));
        text = QColor(QStringLiteral("#3768FA"));
    } else if (data->tagLevel == QLatin1String("2")) {
        border = QColor(QStringLiteral("#FDB1B3"));
        text = QColor(QStringLiteral("#F33B50"));
    }
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const int width = std::min({UiUtils::getTextWidth(data->tagName, font) + DpiTool::scaleDefault(16),
                                DpiTool::scaleDefault(128),
                                std::max(DpiTool::scaleDefault(77), row.width() - DpiTool::scaleDefault(26))});
    const QRect box(row.left() + DpiTool::scaleDefault(12), row.top() + DpiTool::scaleDefault(6), width,
                    DpiTool::scaleDefault(20));
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    const int radius = DpiTool::scaleDefault(4);
    outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->setPen(QPen(border, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
    const int inset = DpiTool::scaleDefault(4);
    const QRect textRect = box.adjusted(inset, 0, -inset, 0);
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(textRect, Qt::AlignCenter,
                      QFontMetrics(font).elidedText(data->tagName, Qt::ElideRight, textRect.width()));
    if (data->checked) {
        const int edge = DpiTool::scaleDefault(14);
        const QRect tick(box.right() + 1 + DpiTool::scaleDefault(10), row.top() + (row.height() - edge) / 2, edge,
                         edge);
        QSvgRenderer(QStringLiteral(":/svg/mark/mark_check.svg")).render(painter, tick);
    }
    painter->restore();
    return 0;
}

int BizTagCell::hitTest(TreeNode*, const QPoint&, const QRect&)
{
    return 0;
}

QString BizTagCell::tooltipText(int)
{
    return QString();
}

// --- The popup -----------------------------------------------------------------------------------

void BizTagWidget::setBizTagInfos(const std::vector<QBizTagInfo>& tags)
{
    shopBizTags() = tags;
}

const std::vector<QBizTagInfo>& BizTagWidget::bizTagInfos()
{
    return shopBizTags();
}

void BizTagWidget::showBizTagWidget(const QString& sid, const QString& customerPin, const QCustomerBizTags& tags,
                                    const QString& skuId, const QString& venderId, QWidget* opener)
{
    closeWidget();
    auto* popup = new BizTagWidget;
    popup->setAttribute(Qt::WA_DeleteOnClose);
    openTagPopup() = popup;
    popup->setTagData(sid, customerPin, tags, shopBizTags(), skuId, venderId, opener);
}

BizTagWidget* BizTagWidget::instance()
{
    return openTagPopup();
}

bool BizTagWidget::isShowing()
{
    return openTagPopup() != nullptr;
}

void BizTagWidget::closeWidget()
{
    BizTagWidget* popup = openTagPopup();
    openTagPopup() = nullptr;
    if (popup)
        popup->close();
}

BizTagWidget::BizTagWidget(QWidget* parent)
    : AutoHideWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , m_alive(std::make_shared<WeakFlag>())
{
    setObjectName(QStringLiteral("BizTagWidget"));
    setMouseTracking(true);
    // Without translucency the shadow would come out black.
    if (BorderUtils::takeTranslucency(this))
        BorderUtils::setDefaultShandow(this, 40, 10);
    initUi();
}

BizTagWidget::~BizTagWidget()
{
    if (openTagPopup() == this)
        openTagPopup() = nullptr;
    // The search field may hold the keyboard: its focus-out as the window goes must not
    // reach this part of the popup, gone before the widget's own teardown.
    disconnect(m_searchFrame, nullptr, this, nullptr);
}

void BizTagWidget::initUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* inner = new BaseWidget(this);
    inner->setObjectName(QStringLiteral("BizTagInnerWidget"));
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(8), DpiTool::scaleDefault(12), 0);
    m_searchFrame = new SearchFrame(inner);
    m_searchFrame->setObjectName(QStringLiteral("BizTagSearchFrame"));
    m_searchFrame->setPlaceholderText(tr("Input search"));
    m_searchFrame->setFixedSize(DpiTool::scaleDefault(QSize(146, 28)));
    searchRow->addWidget(m_searchFrame, 0, Qt::AlignCenter);
    innerLayout->addLayout(searchRow);

    m_stack = new QStackedWidget(inner);
    m_emptyTip = new QLabel(m_stack);
    m_emptyTip->setObjectName(QStringLiteral("BizTagEmptyTip"));
    m_emptyTip->setAlignment(Qt::AlignCenter);
    m_emptyTip->setFixedHeight(DpiTool::scaleDefault(32));
    m_emptyTip->setAttribute(Qt::WA_NoSystemBackground);
    m_emptyTip->setFont(UiUtils::getDefaultFont(12, 50));
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_tree = new TreeWidget(new BizTagDelegate([this, alive](const QString& tagId, bool checked) {
                                if (alive.lock())
                                    onTagClicked(tagId, checked);
                            }),
                            m_stack);
    m_tree->setMaximumHeight(DpiTool::scaleDefault(kTagListMaxHeight));
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Business tags"));
    m_tree->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_emptyTip);
    m_stack->addWidget(m_tree);
    m_stack->setCurrentIndex(1);
    innerLayout->addWidget(m_stack);
    layout->addWidget(inner);

    auto* cancel = new PushButton(tr("Cancel mark"), this);
    cancel->setObjectName(QStringLiteral("BizTagCancelBtn"));
    cancel->setFixedHeight(DpiTool::scaleDefault(36));
    cancel->setFont(UiUtils::getDefaultFont(12, 50));
    layout->addWidget(cancel);

    connect(m_searchFrame, &SearchFrame::sigTextChanged, this, &BizTagWidget::onSearchTextChanged);
    connect(m_searchFrame, &SearchFrame::sigSearchFocus, this, &BizTagWidget::onSearchFocusChanged);
    connect(cancel, &QPushButton::clicked, this, &BizTagWidget::onCancelTagClicked);
}

void BizTagWidget::setTagData(const QString& sid, const QString& customerPin, const QCustomerBizTags& tags,
                              const std::vector<QBizTagInfo>& tagList, const QString& skuId,
                              const QString& venderId, QWidget* opener)
{
    m_sid = sid;
    m_customerPin = customerPin;
    m_skuId = skuId;
    m_venderId = venderId;
    m_selectedTags = tags;
    m_tagList = tagList;
    m_searchText.clear();
    m_searchFrame->clearSearchText();
    m_searchFrame->clearSearchFocus();
    refreshTagList(m_selectedTags, m_tagList);
    Menu::placePopup(this, opener, kTagPointerOffset);
    show();
    Menu::placePopup(this, opener, kTagPointerOffset);
    activateWindow();
    raise();
}

void BizTagWidget::refreshTagList(const QCustomerBizTags& tags, const std::vector<QBizTagInfo>& tagList)
{
    QVector<TreeNode*> nodes;
    for (const QBizTagInfo& tag : tagList) {
        if (!m_searchText.isEmpty() && !tag.tagName.contains(m_searchText, Qt::CaseInsensitive))
            continue;
        auto* data = new BizTagNodeData;
        data->tagId = tag.tagId;
        data->tagName = tag.tagName;
        data->checked = std::any_of(tags.begin(), tags.end(),
                                    [&](const QCustomerBizTag& selected) { return selected.tagId == tag.tagId; });
        data->tagLevel = tag.tagLevel;
        nodes.append(new TreeNode(BizTagDelegate::kTagNode, tag.tagId, data, nullptr));
    }
    if (nodes.isEmpty())
        m_emptyTip->setText(tagList.empty() ? tr("No select tag") : tr("No find tag"));
    m_stack->setCurrentIndex(nodes.isEmpty() ? 0 : 1);
    const int listHeight = std::min(kTagRowHeight * nodes.size(), kTagListMaxHeight);
    const int stackHeight = nodes.isEmpty() ? 32 : listHeight;
    m_tree->setFixedHeight(DpiTool::scaleDefault(listHeight));
    m_stack->setFixedHeight(DpiTool::scaleDefault(stackHeight));
    setFixedSize(DpiTool::scaleDefault(QSize(kTagPopupWidth, 8 + 28 + 36 + stackHeight)));
    m_tree->replaceNodes(nodes, true);
}

void BizTagWidget::onTagClicked(QString tagId, bool bChecked)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    if (!bChecked) {
        cancelTags(QStringLiteral("取消标签失败"));
        return;
    }
    Json::Value params(Json::objectValue);
    params["sid"] = m_sid.toStdString();
    params["venderId"] = VORQCore::shareInstance()->getVenderId();
    params["tagId"] = tagId.toStdString();
    params["customerPin"] = m_customerPin.toStdString();
    VORQCore::cvPoint("Tallo_Shangji_Mark", JSONUtils::stringFromJSON(params), std::string());
    waiter->addMark(markVenderId(), m_sid.toStdString(), m_customerPin.toStdString(), tagId.toStdString(),
                    m_skuId.toStdString(), [](int code, const std::string& message) {
                        if (code == 1)
                            return;
                        Toast::show(Toast::Error, tr("Marking failed"), Menu::openingPoint(), kTagToastMs);
                        LOG_ERROR("addMark failed! code: " << code << " msg: " << LogMask::text(message));
                    });
    closeSelf();
}

void BizTagWidget::onCancelTagClicked()
{
    if (fromCore<&VORQCore::waiterService>())
        cancelTags(QStringLiteral("取消打标失败"));
}

void BizTagWidget::cancelTags(const QString& failureText)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    VORQCore::cvPoint("Tallo_Shangji_Mark_Delete", tagDeleteParams(m_sid, VORQCore::shareInstance()->getVenderId()),
                      std::string());
    std::weak_ptr<WeakFlag> alive = m_alive;
    const QString sid = m_sid;
    waiter->cancelTagCustomer(markVenderId(), sid.toStdString(),
                              [this, alive, sid, failureText](int code, const std::string& message) {
                                  if (!alive.lock())
                                      return;
                                  if (code == 1) {
                                      emit sigBizTagChanged(sid, QCustomerBizTags());
                                  } else {
                                      Toast::show(Toast::Error, failureText, Menu::openingPoint(), kTagToastMs);
                                      LOG_ERROR("cancelTagCustomer failed! code: " << code
                                                << " msg: " << LogMask::text(message));
                                  }
                                  closeSelf();
                              });
}

std::string BizTagWidget::markVenderId() const
{
    return m_venderId.isEmpty() ? VORQCore::shareInstance()->getVenderId() : m_venderId.toStdString();
}

void BizTagWidget::onSearchTextChanged(QString text)
{
    m_searchText = text.trimmed();
    refreshTagList(m_selectedTags, m_tagList);
}

void BizTagWidget::onSearchFocusChanged(bool bFocusIn)
{
    setDeactivateHide(!bFocusIn);
    if (!bFocusIn && !isActiveWindow())
        closeSelf();
}

void BizTagWidget::leaveEvent(QEvent* event)
{
    AutoHideWidget::leaveEvent(event);
    if (deactivateHide() && !m_searchFrame->hasSearchFocus())
        closeSelf();
}

void BizTagWidget::closeSelf()
{
    if (openTagPopup() != this)
        return;
    openTagPopup() = nullptr;
    close();
}

} // namespace vorq
