/*
 * Lets the user put the reception figures in a new order and saves it. loadData fills the labels
 * from the waiter service's list, and placeLabels sets them out in rows of four. A drag runs from
 * startDrag through the drag events to dropEvent, and the keyboard comes in by moveByKeys; both
 * paths reorder m_labels and then call placeLabels, so the list must be changed before the labels
 * are moved. confirmAction reads the keys back in list order. Service replies arrive later and
 * first check that the dialog still exists.
 */
#include "DataSortDialog.h"

#include "MainDataWidget.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QVBoxLayout>

namespace vorq {

DataSortDialog::DataSortDialog(QWidget* parent)
    : DialogBase(false, parent, true)
    , m_life(std::make_shared<WeakFlag>())
{
    setTitleName(tr("Custom Sorting"), 14);
    for (int i = 0; i < kLabelCount; ++i) {
        auto* label = new DataLabel(this, true);
        // Room for the longest figure name of both languages ("average response time").
        label->setFixedSize(DpiTool::scaleDefault(QSize(136, 50)));
        connect(label, &DataLabel::sigDrag, this, &DataSortDialog::startDrag);
        connect(label, &DataLabel::sigMoveBy, this, &DataSortDialog::moveByKeys);
        m_labels << label;
    }

    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(10));
    content->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(10), DpiTool::scaleDefault(15),
                                DpiTool::scaleDefault(3));
    auto* hint = new Label;
    hint->setAlignment(Qt::AlignLeft);
    hint->setWordWrap(true);
    hint->setFont(UiUtils::getDefaultFont(12, 50));
    hint->setText(
        tr("You can drag to sort, and the top 4 items of data will be displayed by default at the top of the workbench"));
    content->addWidget(hint);
    m_centre = new BaseWidget;
    m_centre->setObjectName(QStringLiteral("CenterWidget"));
    m_centre->setFixedSize(DpiTool::scaleDefault(QSize(580, 252)));
    auto* centreLayout = new QVBoxLayout(m_centre);
    centreLayout->setSpacing(0);
    const int margin = DpiTool::scaleDefault(20);
    centreLayout->setContentsMargins(margin, margin, margin, margin);
    auto* datas = new BaseWidget;
    datas->setObjectName(QStringLiteral("DatasWidget"));
    centreLayout->addWidget(datas);
    content->addWidget(m_centre);
    content->addStretch();
    addContentLayout(content);
    addBottomBar(ConfirmCancelButtons);
    setBottomBtnTxt(tr("Cancel"), tr("Save"));
    setFixedSize(DpiTool::scaleDefault(QSize(640, 420)));
    update();
    setAcceptDrops(true);
    // Shown above the centre widget, which the layout placed first.
    for (DataLabel* label : m_labels) {
        label->hide();
        label->raise();
    }
    // Comes last: the reply handler uses the labels and the centre widget, which must exist even
    // if the service answers at once.
    loadData();
}

DataSortDialog::~DataSortDialog()
{
    // Expires the weak flag held by pending replies before the members and base classes go. The
    // QPointer beside it is cleared only later, in the base destructors.
    m_life.reset();
}

void DataSortDialog::adjustForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(640, 420)));
    update();
}

void DataSortDialog::loadData()
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<DataSortDialog> self(this);
    waiter->queryWaiterReceptionData([life, self](int, const std::vector<QReceptionData>& items) {
        if (life.expired() || !self)
            return;
        for (int i = 0; i < self->m_labels.size(); ++i) {
            DataLabel* label = self->m_labels[i];
            // A short list blanks the rest: with 10 items, labels 10 to 15 get an empty key and
            // are hidden. startDrag, moveByKeys and confirmAction take an empty key to mean that a
            // label holds no figure.
            if (size_t(i) < items.size()) {
                const QReceptionData& item = items[size_t(i)];
                label->changeData(item.key, MainDataWidget::dataItemName(item.key), item.value, item.tip);
                label->show();
            } else {
                label->changeData(QString(), QString(), QString(), QString());
                label->hide();
            }
        }
        self->placeLabels();
    });
}

void DataSortDialog::placeLabels()
{
    // The labels are children of the dialog and in no layout, so their places are worked out from
    // where the centre widget lies. At design size four labels take 4 x 136 = 544 of its 580
    // width.
    const QPoint origin = m_centre->pos() + DpiTool::scaleDefault(QPoint(18, 36));
    QPoint at = origin;
    for (int i = 0; i < m_labels.size(); ++i) {
        DataLabel* label = m_labels[i];
        label->move(at);
        at.rx() += label->width();
        if ((i + 1) % kPerRow == 0) {
            at.setX(origin.x());
            at.ry() += label->height();
        }
        // Tab walks the figures in the order shown.
        if (i > 0)
            setTabOrder(m_labels[i - 1], label);
    }
}

void DataSortDialog::moveByKeys(DataLabel* label, int places, bool rows)
{
    const int from = m_labels.indexOf(label);
    int shown = 0;
    // loadData fills the labels from the front, so the first empty key ends the shown figures.
    while (shown < m_labels.size() && !m_labels[shown]->dataKey().isEmpty())
        ++shown;
    // One row down from index 2 is 2 + 1 * 4 = 6, refused below when only six figures are shown. A
    // single step right from index 3 gives 4, the start of the next row.
    const int to = from + places * (rows ? kPerRow : 1);
    if (from < 0 || from >= shown || to < 0 || to >= shown)
        return;
    m_labels.move(from, to);
    placeLabels();
    label->setFocus(Qt::OtherFocusReason);
}

void DataSortDialog::startDrag(DataLabel* label)
{
    if (!label || label->dataKey().isEmpty())
        return;
    const QPixmap picture = label->grab();
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << label->dataKey();
    }
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kMimeType), bytes);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    NestedLoop loop(this);
    // Blocks in its own event loop until the drag ends. The reordering is done by dropEvent
    // meanwhile, so the returned action is not needed.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    drag->deleteLater();
}

DataLabel* DataSortDialog::labelAt(const QPoint& position) const
{
    QWidget* child = childAt(position);
    if (!child)
        return nullptr;
    if (auto* label = qobject_cast<DataLabel*>(child))
        return label;
    // childAt gives the deepest widget, which may be a part inside a label; one level up is looked
    // at, no further.
    return qobject_cast<DataLabel*>(child->parentWidget());
}

int DataSortDialog::indexOfKey(const QString& key) const
{
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < m_labels.size(); ++i) {
        if (m_labels[i]->dataKey() == key)
            return i;
    }
    return -1;
}

void DataSortDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kMimeType))) {
        event->ignore();
        return;
    }
    if (event->source() == this && qobject_cast<DataLabel*>(childAt(event->pos()))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        // Accepted over a gap too: Qt sends no move events to a widget that refused the enter, and
        // dragMoveEvent makes the choice for each position.
        event->acceptProposedAction();
    }
}

void DataSortDialog::dragMoveEvent(QDragMoveEvent* event)
{
    DataLabel* target = labelAt(event->pos());
    if (event->mimeData()->hasFormat(QLatin1String(kMimeType)) && event->source() == this && target
        && !target->dataKey().isEmpty()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DataSortDialog::dropEvent(QDropEvent* event)
{
    DataLabel* target = labelAt(event->pos());
    // Only this dialog's own drags: another window's bytes may name any key, or none.
    if (!event->mimeData()->hasFormat(QLatin1String(kMimeType)) || !target || event->source() != this) {
        event->ignore();
        return;
    }
    QString key;
    {
        QByteArray bytes = event->mimeData()->data(QLatin1String(kMimeType));
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        stream >> key;
    }
    const int from = indexOfKey(key);
    // Dropping index 0 of A, B, C, D on C takes A out and inserts it before C: B, A, C, D. Bytes
    // that give no known key leave `from` at -1, which is tested before moveOnto runs.
    if (target->dataKey() == key || from < 0 || !moveOnto(m_labels, from, m_labels.indexOf(target))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    placeLabels();
}

void DataSortDialog::confirmAction()
{
    Json::Value keys(Json::arrayValue);
    for (DataLabel* label : m_labels) {
        if (!label->dataKey().isEmpty())
            keys.append(label->dataKey().toStdString());
    }
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter) {
        LOG_ERROR("no waiter service to store the figures' order");
        return;
    }
    const std::string order = keys.empty() ? std::string() : JSONUtils::stringFromJSON(keys);
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<DataSortDialog> self(this);
    // Code 1 closes the dialog; with another code it stays open with the order as arranged, ready
    // for another Save.
    waiter->sortWaiterReceptionData(order, [life, self](int code) {
        if (life.expired() || !self)
            return;
        if (code == 1)
            self->close();
        else
            Toast::show(Toast::Error, tr("Setting failed, please try again later"), self, false, 2000);
    });
}

} // namespace vorq
