#include "ToolsSettingDialog.h"

#include "ToolSettingInfo.h"
#include "ToolsSettingDelegate.h"
#include "vorq_base/Logger.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

using OpenToolsSetting = SingleDialog<ToolsSettingDialog>;

QLabel* styledLabel(const QString& text, const QString& style, int pixelSize, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(style);
    label->setFont(UiUtils::getDefaultFont(pixelSize, bold ? 75 : 50));
    return label;
}

} // namespace

ToolItemWidget::ToolItemWidget(ToolSettingInfo* info, QWidget* parent)
    : QWidget(parent)
{
    // Room for the longest description of the two languages beside the icon and the switch.
    setFixedSize(DpiTool::scaleDefault(360), DpiTool::scaleDefault(44));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* iconBox = new QFrame(this);
    iconBox->setFixedSize(DpiTool::scaleDefault(44), DpiTool::scaleDefault(44));
    iconBox->setStyleSheet(QStringLiteral("border-radius:8px;background-color:#F2F4F7;"));
    auto* iconLayout = new QHBoxLayout(iconBox);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    m_icon = new PushButton(iconBox);
    m_icon->setFixedSize(DpiTool::scaleDefault(26), DpiTool::scaleDefault(26));
    m_icon->setEnabled(false);
    m_icon->setFlat(true);
    m_icon->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    // The tool's picture beside its name: no control of its own.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setFocusPolicy(Qt::NoFocus);
    iconLayout->addWidget(m_icon, 0, Qt::AlignCenter);
    layout->addWidget(iconBox);
    layout->addSpacing(DpiTool::scaleDefault(7));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(DpiTool::scaleDefault(4));
    texts->setContentsMargins(0, 0, 0, 0);
    m_name = styledLabel(QString(), QStringLiteral("color:#262626;"), 14, true, this);
    m_descr = styledLabel(QString(), QStringLiteral("color:#8C8C8C;"), 12, false, this);
    texts->addWidget(m_name);
    texts->addWidget(m_descr);
    layout->addLayout(texts);
    layout->addStretch();
    m_switch = new SwitchButton(this);
    m_switch->setFixedSize(DpiTool::scaleDefault(40), DpiTool::scaleDefault(20));
    m_switch->setChecked(true);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &SwitchButton::statusChanged, this, &ToolItemWidget::statusChangedSlot);
    setToolInfo(info);
}

void ToolItemWidget::setToolInfo(ToolSettingInfo* info)
{
    m_info = info;
    if (!info)
        return;
    QSvgRenderer renderer(info->icon);
    if (renderer.isValid()) {
        const QSize size = DpiTool::scaleDefault(renderer.defaultSize());
        const qreal ratio = devicePixelRatioF();
        QPixmap picture(size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        QIcon icon;
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Disabled);
        m_icon->setIcon(icon);
        m_icon->setIconSize(size);
    }
    UiUtils::setPlainText(m_name, info->name);
    UiUtils::setPlainText(m_descr, info->descr);
    // The switch is heard by the tool it shows or hides.
    m_switch->setAccessibleName(info->name);
    m_switch->setChecked(info->visible);
}

void ToolItemWidget::statusChangedSlot(bool bChecked)
{
    if (m_info)
        m_info->visible = bChecked;
}

void ToolItemWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

ToolsSettingDialog* ToolsSettingDialog::showDialog(QWidget* parent)
{
    if (ToolsSettingDialog* open = OpenToolsSetting::current())
        open->close();
    auto* dialog = new ToolsSettingDialog(parent);
    connect(dialog->m_delegate, &ToolsSettingDelegate::sigRefreshSettingInfos, dialog,
            &ToolsSettingDialog::refershSettingInfos);
    OpenToolsSetting::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    return dialog;
}

ToolsSettingDialog* ToolsSettingDialog::openDialog()
{
    return OpenToolsSetting::current();
}

ToolsSettingDialog::ToolsSettingDialog(QWidget* parent)
    : DialogBase(parent)
{
    setWindowFlag(Qt::Tool);
    loadSettingInfos();
    initUi();
}

ToolsSettingDialog::~ToolsSettingDialog()
{
    OpenToolsSetting::leave(this);
    // The tree goes with the dialog's widgets; its nodes point to the records.
    if (m_tree)
        m_tree->removeAll();
}

void ToolsSettingDialog::loadSettingInfos()
{
    const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>();
    for (const ToolSettingInfo& tool : ToolSettingInfo::listed(settings ? settings->getChatSettingInfo() : std::string()))
        m_tools.push_back(std::make_unique<ToolSettingInfo>(tool));
}

void ToolsSettingDialog::initUi()
{
    setTitleName(tr("Chat tools settings"), 14);
    setFixedSize(DpiTool::scaleDefault(625), DpiTool::scaleDefault(478));

    auto* content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(16), 0, 0);
    left->setSpacing(DpiTool::scaleDefault(16));
    left->addWidget(styledLabel(tr("Set tools and their order in the list below"), QStringLiteral("color:#595959;"),
                                14, false, this));
    for (const std::unique_ptr<ToolSettingInfo>& tool : m_tools) {
        auto* item = new ToolItemWidget(tool.get(), this);
        m_items.push_back(item);
        left->addWidget(item);
    }
    left->addStretch();
    content->addLayout(left);
    content->addSpacing(DpiTool::scaleDefault(24));

    auto* right = new QFrame(this);
    right->setObjectName(QStringLiteral("rContentWidget"));
    right->setFixedSize(DpiTool::scaleDefault(196), DpiTool::scaleDefault(284));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(DpiTool::scaleDefault(16), DpiTool::scaleDefault(8), DpiTool::scaleDefault(16), DpiTool::scaleDefault(12));
    rightLayout->setSpacing(0);
    QLabel* fixedLabel = styledLabel(tr("fixed tools"), QStringLiteral("color:#595959;"), 14, false, right);
    fixedLabel->setFixedHeight(DpiTool::scaleDefault(22));
    rightLayout->addWidget(fixedLabel);
    rightLayout->addSpacing(DpiTool::scaleDefault(10));
    auto* fixedRow = new QHBoxLayout;
    fixedRow->setContentsMargins(0, 0, 0, 0);
    fixedRow->setSpacing(DpiTool::scaleDefault(11));
    const auto fixedButton = [right](const char* name, int w, int h) {
        auto* button = new PushButton(right);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(DpiTool::scaleDefault(w), DpiTool::scaleDefault(h));
        button->setEnabled(false);
        return button;
    };
    // The fixed tools' pictures say which tool each is, as the input box's buttons do, in
    // the bar's order.
    const std::pair<const char*, const char*> fixedTools[] = {
        {"emojiBtn", QT_TR_NOOP("select face")},
        {"sendImgBtn", QT_TR_NOOP("send image")},
        {"sendVideoBtn", QT_TR_NOOP("send video")},
        {"sendFileBtn", QT_TR_NOOP("send file")},
    };
    for (const auto& [name, tool] : fixedTools) {
        PushButton* button = fixedButton(name, 18, 18);
        button->setToolTip(tr(tool));
        if (qstrcmp(name, "sendFileBtn") == 0)
            button->setIcon(QIcon());
        fixedRow->addWidget(button);
    }
    auto* screenBox = new QHBoxLayout;
    screenBox->setContentsMargins(1, 1, 1, 1);
    screenBox->setSpacing(1);
    PushButton* screenButton = fixedButton("screenBtn", 18, 18);
    screenButton->setToolTip(tr("screen shot"));
    screenBox->addWidget(screenButton);
    PushButton* screenMenuButton = fixedButton("screenMenuBtn", 7, 5);
    screenMenuButton->setToolTip(tr("screen shot menu"));
    screenBox->addWidget(screenMenuButton);
    fixedRow->addLayout(screenBox);
    fixedRow->addStretch();
    rightLayout->addLayout(fixedRow);
    rightLayout->addSpacing(DpiTool::scaleDefault(20));
    QLabel* dragLabel = styledLabel(tr("Tools can be dragged, or moved by Ctrl+Up and Ctrl+Down, to adjust display order"),
                                    QString(), 12, false, right);
    // Two lines in the narrow panel.
    dragLabel->setMinimumHeight(DpiTool::scaleDefault(18));
    dragLabel->setWordWrap(true);
    rightLayout->addWidget(dragLabel);
    rightLayout->addSpacing(DpiTool::scaleDefault(10));
    m_delegate = new ToolsSettingDelegate;
    m_tree = new TreeWidget(m_delegate, right);
    m_tree->setObjectName(QStringLiteral("ToolsTree"));
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Order of the tools"));
    m_tree->setFixedWidth(DpiTool::scaleDefault(164));
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDragDropOverwriteMode(true);
    m_tree->setMouseTracking(true);
    m_tree->installEventFilter(this);
    rightLayout->addWidget(m_tree);
    content->addWidget(right, 0, Qt::AlignTop);
    content->addSpacing(DpiTool::scaleDefault(19));
    content->addStretch();
    addContentLayout(content);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    bottom->addStretch();
    m_save = new PushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("confirmBtn"));
    // Its own font: the application's changes once the main window is built.
    UiUtils::sizeTextButton(m_save, 88, 32, 14);
    bottom->addWidget(m_save);
    addBottomLayout(66, bottom);
    connect(m_save, &QPushButton::clicked, this, &ToolsSettingDialog::saveSettings);
    refershSettingInfos();
}

void ToolsSettingDialog::refershSettingInfos()
{
    // Tools of equal order ids both stay, in list order.
    const int count = static_cast<int>(m_tools.size());
    std::vector<ToolSettingInfo*> listed;
    for (const std::unique_ptr<ToolSettingInfo>& tool : m_tools)
        if (tool->orderId >= 1 && tool->orderId <= count)
            listed.push_back(tool.get());
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ToolSettingInfo* a, const ToolSettingInfo* b) { return a->orderId < b->orderId; });
    QVector<TreeNode*> nodes;
    for (ToolSettingInfo* tool : listed)
        nodes.append(new TreeNode(ToolsSettingDelegate::kToolNode, tool->toolKey, tool, nullptr));
    m_tree->removeAll();
    m_tree->replaceNodes(nodes, true);
}

bool ToolsSettingDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier
            && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveCurrentTool(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

void ToolsSettingDialog::moveCurrentTool(int step)
{
    // The keyboard's way of the drag: the current row changes places with its neighbour
    // and stays the current row.
    TreeNode* current = m_tree->currentNode();
    const int row = m_tree->currentIndex().row();
    TreeNode* neighbour = current ? m_tree->node(row + step) : nullptr;
    auto* moved = current ? static_cast<ToolSettingInfo*>(current->userData) : nullptr;
    auto* other = neighbour ? static_cast<ToolSettingInfo*>(neighbour->userData) : nullptr;
    if (!moved || !other)
        return;
    std::swap(moved->orderId, other->orderId);
    const QString key = moved->toolKey;
    refershSettingInfos();
    m_tree->setCurrentNode(QStringList{key});
}

void ToolsSettingDialog::saveSettings()
{
    QVector<const ToolSettingInfo*> tools;
    for (const std::unique_ptr<ToolSettingInfo>& tool : m_tools)
        tools.append(tool.get());
    const std::string text = ToolSettingInfo::toJson(tools);
    if (const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>())
        settings->setChatSettingInfo(text);
    LOG_INFO("tools setting saved");
    emit sigConfirm(text);
    close();
}

} // namespace vorq
