#include "GatewayCalls.h"
#include "SettingsPanelFixture.h"
#include "PutBack.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/title/DataSortDialog.h"
#include "vorq_ui/title/MainDataWidget.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"

#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <vector>

using vorq::DataLabel;
using vorq::DataSortDialog;
using vorq::MainDataWidget;

namespace {

// The sixteen known keys in the workbench's default order.
const QStringList kKeys = {
    "consultNum",  "avgResponseTime", "response30Rate", "orderOutAmount", "negativeEvaluationRate",
    "positiveEvaluationRate", "responseRate", "evaluationRate", "orderNum", "orderWareNum",
    "consultNoOrder", "orderNoPay", "phaseNoMore180sResponseRate", "kcSaleNum", "kcTotalMoney", "kcPreCommission",
};

QReceptionData item(const QString& key, const QString& value)
{
    QReceptionData data;
    data.key = key;
    data.value = value;
    data.tip = key + " tip";
    return data;
}

// n figures: the known keys in order, then unknown ones.
std::vector<QReceptionData> figures(int n)
{
    std::vector<QReceptionData> items;
    for (int i = 0; i < n; ++i)
        items.push_back(item(i < kKeys.size() ? kKeys[i] : QString("extra%1").arg(i), QString::number(i)));
    return items;
}

QString titleOf(DataLabel* label)
{
    const auto* title = label->findChild<QLabel*>("DataText");
    return title ? title->text() : QString();
}

QString numberOf(DataLabel* label)
{
    const auto* number = label->findChild<QLabel*>("DataNumber");
    return number ? number->text() : QString();
}

class ReceptionDataTest : public WorkbenchTest
{
protected:
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The later cases of the process find the figures in the program's own order.
        uitest::storeFigureOrder("");
    }

    // All sixteen figures from the stand-in's gateway, through the core's cache.
    static void serveSixteenFigures()
    {
        serveReceptionFigures(standIn(), false);
        const auto waiter = VORQCore::shareInstance()->waiterService();
        waiter->queryWaiterReceptionData(true);
        ASSERT_TRUE(testsupport::pumpUntil([waiter] { return cachedKeys(waiter).size() == 16; }, 15000))
            << cachedKeys(waiter).join(",").toStdString();
    }

    static QStringList cachedKeys(const std::shared_ptr<WaiterService>& waiter)
    {
        auto keys = std::make_shared<QStringList>();
        auto answered = std::make_shared<bool>(false);
        waiter->queryWaiterReceptionData([keys, answered](int, const std::vector<QReceptionData>& items) {
            for (const QReceptionData& data : items)
                *keys << data.key;
            *answered = true;
        });
        EXPECT_TRUE(testsupport::pumpUntil([answered] { return *answered; }, 10000));
        return *keys;
    }

    static QStringList shownKeys(const DataSortDialog& dialog)
    {
        QStringList keys;
        for (DataLabel* label : dialog.dataLabels())
            if (!label->isHidden())
                keys << label->dataKey();
        return keys;
    }

    static std::unique_ptr<DataSortDialog> openSort(int expected)
    {
        auto dialog = std::make_unique<DataSortDialog>();
        dialog->show();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return shownKeys(*dialog).size() == expected; }, 10000))
            << shownKeys(*dialog).size();
        return dialog;
    }
};

TEST_F(ReceptionDataTest, ThePanelShowsFiguresFiveToSixteen)
{
    struct Row
    {
        int length;
        int shown;
    };
    for (const Row& row : std::vector<Row>{{4, 0}, {10, 6}, {16, 12}, {20, 12}}) {
        MainDataWidget panel;
        EXPECT_EQ(panel.size(), vorq::DpiTool::scaleDefault(QSize(452, 273)));
        panel.updateReceptionData(0, figures(row.length));
        const QList<DataLabel*>& labels = panel.dataLabels();
        ASSERT_EQ(labels.size(), 12);
        for (int k = 0; k < 12; ++k) {
            SCOPED_TRACE(QString("length %1 label %2").arg(row.length).arg(k).toStdString());
            EXPECT_EQ(!labels[k]->isHidden(), k < row.shown);
            if (k < row.shown) {
                EXPECT_EQ(labels[k]->dataKey(), kKeys[k + 4]);
                EXPECT_EQ(titleOf(labels[k]), MainDataWidget::dataItemName(kKeys[k + 4]));
                EXPECT_EQ(numberOf(labels[k]), QString::number(k + 4)) << "the value exactly as it came";
            }
        }
    }
    EXPECT_EQ(MainDataWidget::dataItemName("orderNoPay"), "Not paid");
    EXPECT_EQ(MainDataWidget::dataItemName("kcPreCommission"), "Commission");
    EXPECT_EQ(MainDataWidget::dataItemName("ordernopay"), "") << "keys compare case-sensitively";

    // A key nobody knows: an empty name above its value.
    MainDataWidget panel;
    std::vector<QReceptionData> items = figures(5);
    items[4] = item("somethingNew", "7%");
    panel.updateReceptionData(0, items);
    EXPECT_EQ(titleOf(panel.dataLabels()[0]), "");
    EXPECT_EQ(numberOf(panel.dataLabels()[0]), "7%");
}

// Each figure the day can send names itself whole in the panel, in either language: a name
// cut to "Consulted, no …" says nothing a keyboard agent can read elsewhere.
TEST_F(ReceptionDataTest, EveryFigureShowsItsWholeNameInEitherLanguage)
{
    for (const bool chinese : {false, true}) {
        std::unique_ptr<testsupport::InChinese> inChinese(chinese ? new testsupport::InChinese : nullptr);
        // The first four keys stand in the head; the panel shows the rest, then those four.
        std::vector<QReceptionData> rest = figures(kKeys.size());
        std::vector<QReceptionData> firstFour(rest.begin(), rest.begin() + 4);
        rest.insert(rest.begin() + 4, firstFour.begin(), firstFour.end());
        for (const std::vector<QReceptionData>& items : {figures(kKeys.size()), rest}) {
            MainDataWidget panel;
            panel.show();
            panel.updateReceptionData(0, items);
            for (DataLabel* label : panel.dataLabels()) {
                if (label->isHidden())
                    continue;
                EXPECT_EQ(titleOf(label).toStdString(), MainDataWidget::dataItemName(label->dataKey()).toStdString())
                    << (chinese ? "in Chinese" : "in English");
            }
        }
    }
}

TEST_F(ReceptionDataTest, OnlyTheTwoSessionFiguresAreClickableWhereverTheyStand)
{
    MainDataWidget panel;
    panel.show();
    const auto sessions = VORQCore::shareInstance()->sessionService();
    auto kinds = std::make_shared<std::vector<int>>();
    auto* observer = new QSessionSwitchObserver;
    observer->panelSwitched = [kinds](int kind, const QSessionInfo&) { kinds->push_back(kind); };
    sessions->addSwitchObserver(observer);
    // As the reception screen's top bar turns the clicks into the two switches.
    QObject::connect(&panel, &MainDataWidget::sigDataClicked, [sessions](DataLabel* label) {
        if (label->dataKey() == "consultNoOrder")
            sessions->switchConsultNoOrderSession();
        else if (label->dataKey() == "orderNoPay")
            sessions->switchOrderNoPaySession();
    });
    auto clicks = std::make_shared<int>(0);
    QObject::connect(&panel, &MainDataWidget::sigDataClicked, [clicks](DataLabel*) { ++*clicks; });

    panel.updateReceptionData(0, figures(16));
    const QList<DataLabel*>& labels = panel.dataLabels();
    // Items 11 and 12 of the list ("consultNoOrder", "orderNoPay") are labels 6 and 7.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(labels[k]->clickable(), k == 6 || k == 7) << k;
    QTest::mouseClick(labels[0], Qt::LeftButton);
    EXPECT_EQ(*clicks, 0) << "a plain figure emits nothing";
    QTest::mouseClick(labels[6], Qt::LeftButton);
    QTest::mouseClick(labels[7], Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return kinds->size() == 2; }, 5000));
    EXPECT_EQ(*kinds, (std::vector<int>{7, 8}));
    EXPECT_EQ(*clicks, 2);

    // A new list moves "orderNoPay" to the first label of the panel.
    std::vector<QReceptionData> moved = figures(16);
    std::swap(moved[4], moved[11]);
    panel.updateReceptionData(0, moved);
    EXPECT_TRUE(labels[0]->clickable());
    EXPECT_FALSE(labels[7]->clickable()) << "the old place is a plain figure now";
    *clicks = 0;
    QTest::mouseClick(labels[7], Qt::LeftButton);
    EXPECT_EQ(*clicks, 0);
    QTest::mouseClick(labels[0], Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return kinds->size() == 3; }, 5000));
    EXPECT_EQ(kinds->back(), 8);
    sessions->remvoeSwitchObserver(observer);
}

TEST_F(ReceptionDataTest, SeeMoreSendsDataAndSortAsksForTheDialog)
{
    for (int length : {0, 10}) {
        MainDataWidget panel;
        panel.updateReceptionData(0, figures(length));
        panel.show();
        QSignalSpy more(&panel, &MainDataWidget::sigSeeMoreData);
        QSignalSpy sort(&panel, &MainDataWidget::sigSortData);
        QTest::mouseClick(panel.findChild<QPushButton*>("SeeMoreBtn"), Qt::LeftButton);
        ASSERT_EQ(more.count(), 1);
        EXPECT_EQ(more.at(0).at(0).toString(), "Data");
        QTest::mouseClick(panel.findChild<QPushButton*>("SortBtn"), Qt::LeftButton);
        EXPECT_EQ(sort.count(), 1);
    }
}

TEST_F(ReceptionDataTest, BadFiguresAreBounded)
{
    MainDataWidget panel;
    std::vector<QReceptionData> items = figures(6);
    items[4] = item(QString(50000, 'k'), QString(50000, '9'));
    items[5].tip = QString(50000, 't');
    panel.updateReceptionData(0, items);
    panel.show();
    testsupport::pumpFor(50);
    EXPECT_EQ(titleOf(panel.dataLabels()[0]), "");
    EXPECT_EQ(panel.dataLabels()[0]->size(), vorq::DpiTool::scaleDefault(QSize(96, 39)));
    EXPECT_EQ(panel.size(), vorq::DpiTool::scaleDefault(QSize(452, 273)));
}

TEST_F(ReceptionDataTest, AFiguresAnswerThatIsNoJsonKeepsWhatWasShown)
{
    serveSixteenFigures();
    const size_t calls = size_t(standIn().gatewayCalls("getWaiterReceptionRealTimeData"));
    standIn().handleFunction("getWaiterReceptionRealTimeData", [](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::text("<html>busy</html>", 200, "text/html");
    });
    const auto waiter = VORQCore::shareInstance()->waiterService();
    waiter->queryWaiterReceptionData(true);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return size_t(standIn().gatewayCalls("getWaiterReceptionRealTimeData")) > calls; }, 10000));
    testsupport::pumpFor(200);
    auto dialog = openSort(16);
    EXPECT_EQ(shownKeys(*dialog), kKeys) << "the figures before the refusal";
}

TEST_F(ReceptionDataTest, TheDropRuleMovesAnItemJustBeforeItsTarget)
{
    struct Row
    {
        int from;
        int onto;
        QString expected;
        bool moved;
    };
    const std::vector<Row> rows = {
        {0, 4, "BCDAEF", true},  // first onto fifth: fourth
        {4, 0, "EABCDF", true},  // fifth onto first: first
        {2, 2, "ABCDEF", false}, // onto itself
        {5, 0, "FABCDE", true},
        {0, 5, "BCDEAF", true},
        {-1, 2, "ABCDEF", false}, // a key that was not found
        {1, 6, "ABCDEF", false},
    };
    for (const Row& row : rows) {
        QList<QChar> items;
        for (QChar c : QString("ABCDEF"))
            items << c;
        EXPECT_EQ(DataSortDialog::moveOnto(items, row.from, row.onto), row.moved) << row.from << "->" << row.onto;
        QString order;
        for (QChar c : items)
            order += c;
        EXPECT_EQ(order, row.expected) << row.from << "->" << row.onto;
    }
}

TEST_F(ReceptionDataTest, SortShowsTheStoredFiguresAndSavesTheirOrder)
{
    serveSixteenFigures();
    auto dialog = openSort(16);
    EXPECT_EQ(dialog->size(), vorq::DpiTool::scaleDefault(QSize(640, 420)));
    EXPECT_EQ(shownKeys(*dialog), kKeys);
    // Rows of four, left to right.
    const QList<DataLabel*>& labels = dialog->dataLabels();
    EXPECT_EQ(labels[1]->y(), labels[0]->y());
    EXPECT_EQ(labels[1]->x(), labels[0]->x() + labels[0]->width());
    EXPECT_EQ(labels[4]->x(), labels[0]->x());
    EXPECT_EQ(labels[4]->y(), labels[0]->y() + labels[0]->height());

    // A drop from another window, even with a known key, moves nothing.
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << QString("consultNum");
    }
    for (const QString& key : {QString("consultNum"), QString("noSuchKey")}) {
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << key;
        QMimeData mime;
        mime.setData(DataSortDialog::kMimeType, payload);
        const QPoint onto = labels[4]->geometry().center();
        QDragMoveEvent move(onto, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.get(), &move);
        EXPECT_FALSE(move.isAccepted()) << key.toStdString();
        QDropEvent drop(onto, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.get(), &drop);
        EXPECT_FALSE(drop.isAccepted()) << key.toStdString();
        EXPECT_EQ(shownKeys(*dialog), kKeys) << key.toStdString();
    }

    QTest::mouseClick(dialog->findChild<QPushButton*>("confirmBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog->isVisible(); }, 10000)) << "saved: closed";
    const auto waiter = VORQCore::shareInstance()->waiterService();
    EXPECT_EQ(cachedKeys(waiter), kKeys);
}

// By keys alone: Tab reaches the first figure, Ctrl+Right puts it after the second, Ctrl+Down
// a row on, Ctrl+Left at the first place moves nothing, and Save by Space stores the order.
TEST_F(ReceptionDataTest, TheFiguresMoveByCtrlAndTheArrowsAndSaveStoresTheOrder)
{
    serveSixteenFigures();
    auto dialog = openSort(16);
    dialog->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == dialog.get(); }));
    const auto tab = [&](QWidget* to) {
        for (int press = 0; press < 40 && QApplication::focusWidget() != to; ++press)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_Tab);
        return QApplication::focusWidget() == to;
    };
    DataLabel* first = dialog->dataLabels().first();
    DataLabel* second = dialog->dataLabels().at(1);
    const QPoint secondPlace = second->pos();
    ASSERT_TRUE(tab(first)) << "Tab never reached the first figure";
    QStringList expected = kKeys;
    QTest::keyClick(first, Qt::Key_Right, Qt::ControlModifier);
    expected.move(0, 1);
    EXPECT_EQ(shownKeys(*dialog), expected);
    EXPECT_EQ(first->pos(), secondPlace) << "the figure is drawn in its new place";
    QTest::keyClick(first, Qt::Key_Down, Qt::ControlModifier);
    expected.move(1, 5);
    EXPECT_EQ(shownKeys(*dialog), expected);
    EXPECT_EQ(QApplication::focusWidget(), first) << "the keyboard stays on the figure it moves";
    QTest::keyClick(second, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(shownKeys(*dialog), expected) << "the first place is the first";

    auto* save = dialog->findChild<QPushButton*>("confirmBtn");
    ASSERT_TRUE(tab(save)) << "Tab never reached Save";
    QTest::keyClick(save, Qt::Key_Space);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog->isVisible(); }, 10000)) << "saved: closed";
    EXPECT_EQ(cachedKeys(VORQCore::shareInstance()->waiterService()), expected);
}

TEST_F(ReceptionDataTest, TheSavedOrderIsTheOneTheNextDialogShows)
{
    serveSixteenFigures();
    const auto waiter = VORQCore::shareInstance()->waiterService();
    QStringList reversed;
    for (const QString& key : kKeys)
        reversed.prepend(key);
    Json::Value order(Json::arrayValue);
    for (const QString& key : reversed)
        order.append(key.toStdString());
    auto stored = std::make_shared<int>(0);
    waiter->sortWaiterReceptionData(JSONUtils::stringFromJSON(order), [stored](int code) { *stored = code; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }, 5000));
    ASSERT_EQ(*stored, 1);
    auto dialog = openSort(16);
    EXPECT_EQ(shownKeys(*dialog), reversed);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cancleBtn"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(cachedKeys(waiter), reversed) << "cancel stores nothing";
}

class ReceptionDataGoldenTest : public testsupport::InEachLanguage, public ReceptionDataTest
{
    // What a check of the language leaves out: the figures' explanations the server sends.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral(" tip")}};
};

TEST_P(ReceptionDataGoldenTest, ThePanelAndTheSortDialogLookAsTheirGoldens)
{
    // The figures as the server gives them (counts, amounts, rates in percent); the panel
    // shows those after the four on the workbench's top, the three with the longest names
    // first.
    serveSixteenFigures();
    auto answered = std::make_shared<std::vector<QReceptionData>>();
    VORQCore::shareInstance()->waiterService()->queryWaiterReceptionData(
        [answered](int, const std::vector<QReceptionData>& items) { *answered = items; });
    ASSERT_TRUE(testsupport::pumpUntil([answered] { return answered->size() == 16; }, 10000));
    const QStringList longest = {"consultNoOrder", "orderNoPay", "phaseNoMore180sResponseRate"};
    std::vector<QReceptionData> top, named, rest;
    for (const QReceptionData& data : *answered)
        (longest.contains(data.key) ? named : top.size() < 4 ? top : rest).push_back(data);
    auto served = std::make_shared<std::vector<QReceptionData>>(top);
    served->insert(served->end(), named.begin(), named.end());
    served->insert(served->end(), rest.begin(), rest.end());
    const testsupport::GoldenResult panel = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", QString("data_panel_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue",
        [served]() -> QWidget* {
            auto* widget = new MainDataWidget;
            widget->updateReceptionData(0, *served);
            widget->move(0, 0);
            widget->show();
            return widget;
        });
    EXPECT_TRUE(panel.matched) << panel.message;

    // The default order, whatever a case before stored.
    uitest::storeFigureOrder("");
    ASSERT_FALSE(HasFatalFailure());
    const testsupport::GoldenResult sort = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", QString("data_sort_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue",
        []() -> QWidget* {
            auto* dialog = new DataSortDialog;
            dialog->move(0, 0);
            dialog->show();
            testsupport::pumpUntil([dialog] { return !dialog->dataLabels()[15]->isHidden(); }, 10000);
            return dialog;
        });
    EXPECT_TRUE(sort.matched) << sort.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, ReceptionDataGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
