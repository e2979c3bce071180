/*
 * Fills a popup with the reception figures that follow the top bar's four. init builds the widgets
 * once and then calls applySizes, which adjustForDpi also calls, so sizes that depend on the
 * screen belong there. updateReceptionData passes each new list to the labels, naming the figures
 * through the table behind dataItemName; that lookup is static, so the sorting dialog uses it too.
 * Clicks on figures, on Sort and on "see more" leave as signals for the owner to act on.
 */
#include "MainDataWidget.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vorq {

namespace {

// The first four figures belong to the top bar.
constexpr int kFirstItem = 4;

struct ItemName
{
    const char* key;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it as it is;
// dataItemName translates it with the same context. A new figure needs a row here, or its name
// stays empty.
const ItemName kItemNames[] = {
    {"consultNum", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "today's reception")},
    {"avgResponseTime", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "average response time")},
    {"response30Rate", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "30s response rate")},
    {"orderOutAmount", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "today order amount")},
    {"negativeEvaluationRate", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "consult bad rate")},
    {"positiveEvaluationRate", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "satisfied rate")},
    {"responseRate", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "response rate")},
    {"evaluationRate", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "evaluation rate")},
    {"orderNum", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "order num")},
    {"orderWareNum", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "order ware num")},
    {"consultNoOrder", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "consult no order")},
    {"orderNoPay", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "order no pay")},
    {"phaseNoMore180sResponseRate", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "3 min reply rate")},
    {"kcSaleNum", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "promotion number")},
    {"kcTotalMoney", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "promotion amount")},
    {"kcPreCommission", QT_TRANSLATE_NOOP("vorq::MainDataWidget", "promotion kickback")},
};

// The line between the first row of figures and the others, above the inner panel that
// covers the window.
class SeparatorLine : public QWidget
{
public:
    explicit SeparatorLine(QWidget* parent)
        : QWidget(parent)
    {
        // The line lies over the inner panel, so clicks must pass through it to what is beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor(55, 104, 250, 30));
        painter.drawLine(0, 0, width(), 0);
    }
};

QLabel* iconLabel(const QString& path, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    const int edge = DpiTool::scaleDefault(15);
    icon->setFixedSize(edge, edge);
    icon->setPixmap(QPixmap::fromImage(::ImageUtils::readImage(path, edge)));
    return icon;
}

} // namespace

MainDataWidget::MainDataWidget(QWidget* parent)
    : PopupWidget(parent, true, false, true)
{
    init();
}

QString MainDataWidget::dataItemName(const QString& key)
{
    for (const ItemName& name : kItemNames) {
        // The key must match in full, letter case included. The text is translated at each call,
        // so the name comes in the language installed at that moment.
        if (key == QLatin1String(name.key))
            return QCoreApplication::translate("vorq::MainDataWidget", name.text);
    }
    return QString();
}

void MainDataWidget::init()
{
    // init is public and also run by the constructor: a repeated call must not add a second set of
    // labels and connections, and only sets the sizes again.
    if (!m_built) {
        m_built = true;
        for (int i = 0; i < kLabelCount; ++i) {
            auto* label = new DataLabel(this, false);
            // Connected once for each label; updateReceptionData decides with every list which of
            // them may send clicks.
            connect(label, &DataLabel::sigClicked, this, &MainDataWidget::sigDataClicked);
            m_labels << label;
        }
        m_grid = new QGridLayout;
        // Index 5 goes to row 5 / 4 = 1, column 5 % 4 = 1, so the figures read left to right in
        // the order of the list.
        for (int i = 0; i < kLabelCount; ++i)
            m_grid->addWidget(m_labels[i], i / 4, i % 4);

        m_seeMore = new PushButton(tr("see more"), this);
        m_seeMore->setObjectName(QStringLiteral("SeeMoreBtn"));
        m_seeMore->setCursor(Qt::PointingHandCursor);
        connect(m_seeMore, &PushButton::clicked, this, &MainDataWidget::slotSeeMoreData);
        auto* seeMoreRow = new QHBoxLayout;
        seeMoreRow->setSpacing(DpiTool::scaleDefault(2));
        seeMoreRow->setContentsMargins(0, 0, 0, 0);
        seeMoreRow->addWidget(m_seeMore);
        seeMoreRow->addWidget(iconLabel(QStringLiteral(":/svg/base/arrow_right_blue.svg"), this), 0, Qt::AlignCenter);

        auto* sort = new PushButton(tr("Sort"), this);
        sort->setObjectName(QStringLiteral("SortBtn"));
        sort->setCursor(Qt::PointingHandCursor);
        connect(sort, &PushButton::clicked, this, &MainDataWidget::sigSortData);
        auto* sortRow = new QHBoxLayout;
        sortRow->setSpacing(DpiTool::scaleDefault(2));
        sortRow->setContentsMargins(0, 0, 0, 0);
        sortRow->addWidget(iconLabel(QStringLiteral(":/svg/base/sort.svg"), this), 0, Qt::AlignCenter);
        sortRow->addWidget(sort);

        auto* bottom = new QHBoxLayout;
        bottom->setContentsMargins(0, 0, 0, 0);
        bottom->addLayout(sortRow);
        bottom->addStretch();
        bottom->addLayout(seeMoreRow);

        innerLayout()->addLayout(m_grid);
        innerLayout()->addStretch();
        innerLayout()->addLayout(bottom);
        // In no layout, so applySizes gives it its place by hand and raises it.
        m_separator = new SeparatorLine(this);
    }
    // Must follow the build, as it uses the grid, the button and the separator without testing
    // them.
    applySizes();
}

void MainDataWidget::applySizes()
{
    setFixedSize(DpiTool::scaleDefault(QSize(452, 273)));
    for (DataLabel* label : m_labels)
        label->setFixedSize(DpiTool::scaleDefault(QSize(96, 39)));
    m_seeMore->setFont(UiUtils::getDefaultFont(12, 50));
    // The design width, or the text's when the translation is longer.
    m_seeMore->setFixedSize(qMax(DpiTool::scaleDefault(48), m_seeMore->fontMetrics().horizontalAdvance(m_seeMore->text()) + 2),
                            DpiTool::scaleDefault(17));
    m_grid->setVerticalSpacing(DpiTool::scaleDefault(45));
    innerLayout()->setSpacing(DpiTool::scaleDefault(19));
    innerLayout()->setContentsMargins(DpiTool::scaleDefault(16), DpiTool::scaleDefault(20),
                                      DpiTool::scaleDefault(16), DpiTool::scaleDefault(12));
    // By the design sizes the first row ends at 20 + 39 = 59 and the second starts 45 lower at
    // 104, so 78 lies in the gap. The length 420 is the width 452 less both margins of 16.
    m_separator->setGeometry(DpiTool::scaleDefault(16), DpiTool::scaleDefault(78), DpiTool::scaleDefault(420) + 1, 1);
    m_separator->raise();
    update();
}

void MainDataWidget::adjustForDpi()
{
    applySizes();
}

void MainDataWidget::updateReceptionData(int, const std::vector<QReceptionData>& items)
{
    for (int k = 0; k < kLabelCount; ++k) {
        DataLabel* label = m_labels[k];
        // Label 0 takes item 4. A list of 10 items fills labels 0 to 5 and hides 6 to 11; a list
        // of four or fewer hides them all.
        const size_t index = size_t(k + kFirstItem);
        if (index >= items.size()) {
            label->hide();
            continue;
        }
        const QReceptionData& item = items[index];
        label->changeData(item.key, dataItemName(item.key), item.value, item.tip);
        // changeData switches clicks off, so this comes after it.
        label->setClickedSignal(item.key == QLatin1String("consultNoOrder") || item.key == QLatin1String("orderNoPay"));
        label->show();
    }
}

void MainDataWidget::slotSeeMoreData()
{
    emit sigSeeMoreData(QStringLiteral("Data"));
    VORQCore::clickBuryingPoint("Tallo_Data_More");
}

void MainDataWidget::changeEvent(QEvent* event)
{
    // The texts keep the language they were built in; names follow at the next list.
    if (event->type() == QEvent::LanguageChange)
        return;
    // Other changes, such as of font or style, still have to reach the base class.
    PopupWidget::changeEvent(event);
}

} // namespace vorq
