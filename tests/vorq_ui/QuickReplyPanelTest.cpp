// The quick-reply side panel over the agent's replies on the stand-in: the groups and
// their phrases, a chosen phrase, searches racing a change of tab, refreshes (offline too),
// the card tab by shop type, the export and the template written and read back, the usage
// events.
#include "GatewayCalls.h"
#include "QuickReplyTestKit.h"
#include "UsageEvents.h"

#include "common/Goldens.h"
#include "common/StandIn.h"
#include "common/Toasts.h"
#include "vorq_base/CsvReader.h"
#include "vorq_base/CsvData.h"
#include "vorq_base/LogCapture.h"
#include "vorq_ui/reception/quickReply/AddQuickReplyDialog.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui/reception/quickReply/QuickReplyCell.h"
#include "vorq_ui/reception/quickReply/QuickReplyDelegate.h"
#include "vorq_ui/reception/quickReply/QuickReplyImporter.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

#include <algorithm>
#include <functional>

using testsupport::toastTexts;
using namespace vorq;

namespace {

class QuickReplyPanelTest : public QuickReplyTest
{
protected:
    void SetUp() override
    {
        QuickReplyTest::SetUp();
        // A case that opens the card tab marks its reminder seen: the later cases' panels show
        // the reminder as this one found it.
        m_seen = seenMarks();
    }
    void TearDown() override
    {
        QuickReplyPanel::setSaveChooser({});
        putBack(m_seen);
        QuickReplyTest::TearDown();
    }

    // Two personal groups: "Greetings" with three phrases, "Shipping" with one.
    void seedPersonal()
    {
        m_greetings = qrkit::addGroup(1, QStringLiteral("Greetings"));
        m_shipping = qrkit::addGroup(1, QStringLiteral("Shipping"));
        ASSERT_NE(m_greetings, 0u);
        ASSERT_NE(m_shipping, 0u);
        ASSERT_EQ(qrkit::addPhrase(1, m_greetings, QStringLiteral("Hello, how can I help?"), QStringLiteral("hi")), 1);
        ASSERT_EQ(qrkit::addPhrase(1, m_greetings, QStringLiteral("Thanks for waiting")), 1);
        ASSERT_EQ(qrkit::addPhrase(1, m_greetings, QStringLiteral("Goodbye and have a nice day"), QStringLiteral("bye")),
                  1);
        ASSERT_EQ(qrkit::addPhrase(1, m_shipping, QStringLiteral("Parcels leave within 24 hours"), QStringLiteral("ship")),
                  1);
    }

    // Exports the panel's phrases through its button and reads the file back through the
    // import button: the importer once its run completed, or null (the failure reported).
    static QPointer<QuickReplyImporter> exportAndReadBack(QuickReplyPanel& panel)
    {
        QTemporaryDir folder;
        const QString target = folder.filePath("export.csv");
        QuickReplyPanel::setSaveChooser([target](QWidget*, const QString&, const QString&, const QString&) {
            return target;
        });
        panel.findChild<PushButton*>("exportQuick")->click();
        if (!testsupport::pumpUntil([&] { return QFileInfo(target).size() > 0; }, 10000)) {
            ADD_FAILURE() << "nothing exported";
            return nullptr;
        }
        testsupport::pumpFor(300);
        panel.findChild<PushButton*>("importQuick")->click();
        QPointer<QuickReplyImporter> importer = panel.findChild<QuickReplyImporter*>();
        if (!importer) {
            ADD_FAILURE() << "no importer";
            return nullptr;
        }
        importer->readFile(target);
        if (!testsupport::pumpUntil([&] { return importer->statusText() == "Import done"; }, 15000)) {
            ADD_FAILURE() << importer->statusText().toStdString();
            return nullptr;
        }
        return importer;
    }

    static bool showsGroups(QuickReplyPanel& panel, int count)
    {
        return testsupport::pumpUntil([&] { return panel.tree()->nodeCount() == count; }, 10000);
    }

    // The group names and phrase counts the tree shows.
    static QStringList shown(QuickReplyPanel& panel)
    {
        QStringList rows;
        for (int i = 0; i < panel.tree()->nodeCount(); ++i) {
            TreeNode* node = panel.tree()->node(i);
            rows << QuickReplyDelegate::groupOf(node)->teamName + QLatin1Char('/') + QString::number(node->childCount());
        }
        return rows;
    }

    // The tab buttons named "Card".
    static int cardTabs(QuickReplyPanel& panel)
    {
        int count = 0;
        for (QAbstractButton* button : panel.tabBar()->findChildren<QAbstractButton*>())
            count += button->text() == QLatin1String("Card");
        return count;
    }

    unsigned long long m_greetings = 0;
    unsigned long long m_shipping = 0;

private:
    SeenMarks m_seen;
};

TEST_F(QuickReplyPanelTest, ShowsTheGroupsOfEachTabAndHandsAChosenPhraseOn)
{
    seedPersonal();
    const unsigned long long teamGroup = qrkit::addGroup(2, QStringLiteral("Team answers"));
    ASSERT_NE(teamGroup, 0u);
    ASSERT_EQ(qrkit::addPhrase(2, teamGroup, QStringLiteral("Our team is here for you")), 1);

    QuickReplyPanel panel;
    panel.resize(320, 600);
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    EXPECT_EQ(shown(panel), (QStringList{"Greetings/3", "Shipping/1"}));

    // The agent opens the first group and clicks its first phrase.
    QSignalSpy chosen(&panel, &QuickReplyPanel::sigSelectedQuickReply);
    TreeWidget* tree = panel.tree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->isExpanded(tree->model()->index(0, 0)); }, 5000));
    const QModelIndex first = tree->model()->index(0, 0, tree->model()->index(0, 0));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(first).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chosen.count() == 1; }, 5000));
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(chosen.at(0).at(1).toULongLong(), m_greetings);
    EXPECT_EQ(chosen.at(0).at(3).toString(), QStringLiteral("Hello, how can I help?"));

    // The team tab.
    panel.tabBar()->setChecked(2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Team answers/1"}; }, 10000));
    EXPECT_EQ(panel.currentType(), 2);

    // Back on the personal tab the group the agent opened is open again.
    panel.tabBar()->setChecked(1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(panel).size() == 2; }, 10000));
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
    EXPECT_FALSE(tree->isExpanded(tree->model()->index(1, 0)));
}

// A search answer for the tab the agent left is dropped; an empty search shows the tip.
TEST_F(QuickReplyPanelTest, DropsASearchAnswerForTheTabLeft)
{
    seedPersonal();
    const unsigned long long teamGroup = qrkit::addGroup(2, QStringLiteral("Team answers"));
    ASSERT_EQ(qrkit::addPhrase(2, teamGroup, QStringLiteral("Parcels of the team")), 1);

    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));

    panel.slotDoSerach(QStringLiteral("Parcels"));
    panel.slotQuickReplyTypeSwitch(2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Team answers/1"}; }, 10000));
    testsupport::pumpFor(500);
    EXPECT_EQ(shown(panel), QStringList{"Team answers/1"});

    panel.slotQuickReplyTypeSwitch(1);
    panel.slotDoSerach(QStringLiteral("Parcels"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Shipping/1"}; }, 10000));
    EXPECT_TRUE(panel.tree()->isExpanded(panel.tree()->model()->index(0, 0)));
    auto* noResult = panel.findChild<QLabel*>("NoSearchReusltTip");
    EXPECT_TRUE(noResult->isHidden());

    panel.slotDoSerach(QStringLiteral("no such words anywhere"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !noResult->isHidden(); }, 10000));
    EXPECT_EQ(panel.tree()->nodeCount(), 0);

    panel.slotDoSerach(QString());
    ASSERT_TRUE(showsGroups(panel, 2));
    EXPECT_TRUE(noResult->isHidden());
}

// Keys typed in a row: the tree only ever shows the latest key's answer, never an older
// one that arrives after it was asked.
TEST_F(QuickReplyPanelTest, TheLatestSearchWins)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));

    QList<QStringList> fills;
    // Goes before the list does: the panel's own teardown changes the model again.
    QObject watcher;
    QAbstractItemModel* model = panel.tree()->model();
    const auto record = [&] { fills << shown(panel); };
    QObject::connect(model, &QAbstractItemModel::modelReset, &watcher, record);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &watcher, record);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &watcher, record);
    panel.slotDoSerach(QStringLiteral("Parcels"));
    panel.slotDoSerach(QStringLiteral("Hello"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Greetings/1"}; }, 10000));
    testsupport::pumpFor(300);
    EXPECT_EQ(shown(panel), QStringList{"Greetings/1"});
    for (const QStringList& fill : fills)
        EXPECT_FALSE(fill.contains(QStringLiteral("Shipping/1"))) << fill.join(',').toStdString();
}

// A search result follows the phrases: one edited from the result shows its new text, one
// deleted leaves it, and a click hands on what is stored, not what was.
TEST_F(QuickReplyPanelTest, ASearchResultFollowsAnEditAndADeletion)
{
    seedPersonal();
    ASSERT_EQ(qrkit::addPhrase(1, m_shipping, QStringLiteral("Thanks, your parcel is on its way")), 1);
    QuickReplyPanel panel;
    panel.resize(320, 600);
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    QTest::keyClicks(panel.findChild<SearchFrame*>("quickSearch")->findChild<LineEdit*>(), QStringLiteral("Thanks"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Greetings/1", "Shipping/1"}; }, 10000))
        << shown(panel).join(',').toStdString();

    const qrkit::Listed listed = qrkit::stored(1);
    QQuickReplyPhrase edited;
    edited.qrType = 1;
    edited.groupID = m_greetings;
    edited.phraseID = listed.phraseIds.value(m_greetings).value(1);
    edited.content = QStringLiteral("Thanks, all sorted now");
    auto answered = std::make_shared<int>(0);
    qrkit::waiter()->editQRPhrase(edited, false, [answered](int code, QString) { *answered = code; });
    ASSERT_TRUE(testsupport::pumpUntil([answered] { return *answered != 0; }, 10000));
    ASSERT_EQ(*answered, 1);
    const auto firstShown = [&] {
        TreeNode* group = panel.tree()->nodeCount() > 0 ? panel.tree()->node(0) : nullptr;
        const QQuickReplyPhrase* phrase =
            group && group->childCount() > 0 ? QuickReplyDelegate::phraseOf(group->child(0)) : nullptr;
        return phrase ? phrase->content : QString();
    };
    EXPECT_TRUE(testsupport::pumpUntil([&] { return firstShown() == QStringLiteral("Thanks, all sorted now"); }, 10000))
        << firstShown().toStdString();
    // The term is still the box's, and so is the filter.
    EXPECT_EQ(shown(panel), (QStringList{"Greetings/1", "Shipping/1"}));

    QQuickReplyPhrase deleted;
    deleted.qrType = 1;
    deleted.groupID = m_shipping;
    deleted.phraseID = listed.phraseIds.value(m_shipping).value(1);
    *answered = 0;
    qrkit::waiter()->deleteQRPhrase(deleted,
                                    [answered](int code, QString, const QQuickReplyPhrase&) { *answered = code; });
    ASSERT_TRUE(testsupport::pumpUntil([answered] { return *answered != 0; }, 10000));
    ASSERT_EQ(*answered, 1);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Greetings/1"}; }, 10000))
        << shown(panel).join(',').toStdString();
}

// The term typed stays in the box over a change of tab: each tab shows what matches it,
// never its unfiltered list under the no-result tip.
TEST_F(QuickReplyPanelTest, ATermTypedFiltersEachTabItIsTakenTo)
{
    seedPersonal();
    const unsigned long long teamGroup = qrkit::addGroup(2, QStringLiteral("Team answers"));
    ASSERT_EQ(qrkit::addPhrase(2, teamGroup, QStringLiteral("Parcels of the team")), 1);
    ASSERT_EQ(qrkit::addPhrase(2, teamGroup, QStringLiteral("Our team is here for you")), 1);
    QuickReplyPanel panel;
    panel.resize(320, 600);
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    auto* noResult = panel.findChild<QLabel*>("NoSearchReusltTip");
    QTest::keyClicks(panel.findChild<SearchFrame*>("quickSearch")->findChild<LineEdit*>(), QStringLiteral("Parcels"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Shipping/1"}; }, 10000));
    // By the tab's text in the screen's language.
    const auto clickTab = [&](const char* source) {
        const QString text = QCoreApplication::translate("vorq::QuickReplyPanel", source);
        for (QAbstractButton* button : panel.tabBar()->findChildren<QAbstractButton*>())
            if (button->text() == text)
                QTest::mouseClick(button, Qt::LeftButton);
    };
    clickTab("team");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Team answers/1"}; }, 10000))
        << shown(panel).join(',').toStdString();
    testsupport::pumpFor(300);
    EXPECT_EQ(shown(panel), QStringList{"Team answers/1"});
    EXPECT_TRUE(noResult->isHidden());
    clickTab("person");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Shipping/1"}; }, 10000))
        << shown(panel).join(',').toStdString();
    EXPECT_TRUE(noResult->isHidden());
}

// A double click on a phrase row chooses the phrase once: its second release ends the
// double click and is no click of its own. A click after it chooses again.
TEST_F(QuickReplyPanelTest, ADoubleClickOnAPhraseChoosesItOnce)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.resize(320, 600);
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    panel.slotExpandAll();
    QSignalSpy chosen(&panel, &QuickReplyPanel::sigSelectedQuickReply);
    TreeWidget* tree = panel.tree();
    const QPoint at = tree->visualRect(tree->model()->index(0, 0, tree->model()->index(0, 0))).center();
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    };
    // A double click as the window system delivers it, then a later single click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
        send(type);
    testsupport::pumpFor(200);
    EXPECT_EQ(chosen.count(), 1);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    testsupport::pumpFor(200);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(3).toString(), QStringLiteral("Hello, how can I help?"));
}

// A double click whose second release goes off the row (the pointer slid away) leaves the
// next single click a click: it chose nothing, swallowed as the double click's end.
TEST_F(QuickReplyPanelTest, ADoubleClickReleasedOffTheRowLeavesTheNextClickAClick)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.resize(320, 600);
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    panel.slotExpandAll();
    QSignalSpy chosen(&panel, &QuickReplyPanel::sigSelectedQuickReply);
    TreeWidget* tree = panel.tree();
    const QPoint at = tree->visualRect(tree->model()->index(0, 0, tree->model()->index(0, 0))).center();
    const QPoint off(at.x(), tree->viewport()->height() - 2);
    ASSERT_FALSE(tree->indexAt(off).isValid()) << "no empty room under the rows";
    const auto send = [&](QEvent::Type type, const QPoint& where) {
        QMouseEvent event(type, where, tree->viewport()->mapToGlobal(where), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonRelease, at);
    send(QEvent::MouseButtonDblClick, at);
    send(QEvent::MouseButtonRelease, off);
    testsupport::pumpFor(200);
    EXPECT_EQ(chosen.count(), 1);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonRelease, at);
    testsupport::pumpFor(200);
    EXPECT_EQ(chosen.count(), 2) << "the click after the double click chose nothing";
}

// The nodes hold copies of the records: reloads rebuild the tree while a phrase's text is
// drawn, and the text derived for drawing stays with the node.
TEST_F(QuickReplyPanelTest, ReloadsRebuildTheTreeFromCopies)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.resize(320, 600);
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    panel.slotExpandAll();
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(qrkit::addPhrase(1, m_shipping, QStringLiteral("Extra [微笑] %1").arg(round)), 1);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return panel.tree()->nodeCount() == 2 && panel.tree()->node(1)->childCount() == round + 2; }, 10000));
        panel.grab();
    }
    TreeNode* last = panel.tree()->node(1)->child(5);
    ASSERT_NE(last, nullptr);
    auto* item = static_cast<QRPhraseItem*>(last->userData);
    EXPECT_TRUE(item->displayDerived);
    EXPECT_TRUE(item->displayText.startsWith(QStringLiteral("Extra"))) << item->displayText.toStdString();
    EXPECT_EQ(item->phrase.content, QStringLiteral("Extra [微笑] 4"));
    EXPECT_TRUE(panel.tree()->isExpanded(panel.tree()->model()->index(1, 0)));
}

TEST_F(QuickReplyPanelTest, RefreshFailureKeepsTheTree)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    // The personal server fails every call from now on.
    standIn().handleFunction("shortcut_web_api", [](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::json(Json::Value("broken"));
    });
    panel.findChild<PushButton*>("Refresh")->click();
    ASSERT_TRUE(testsupport::pumpUntil(
        [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->inherits("vorq::Toast"))
                    return true;
            return false;
        },
        10000));
    EXPECT_EQ(shown(panel), (QStringList{"Greetings/3", "Shipping/1"}));
}

// Offline, a refresh only tells the agent to go online first and asks the server nothing.
TEST_F(QuickReplyPanelTest, ARefreshWhileOfflineOnlyShowsTheToast)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    testsupport::pumpFor(300);
    const std::size_t before = testsupport::gatewayBodies(standIn(), "shortcut_web_api").size();
    OfflineClient offline(standIn());
    ASSERT_TRUE(offline.offline());
    // The core's logged-in state follows the connection's a little later.
    ASSERT_TRUE(testsupport::pumpUntil([] { return !VORQCore::shareInstance()->isLogged(); }, 10000));
    panel.findChild<PushButton*>("Refresh")->click();
    EXPECT_TRUE(testsupport::pumpUntil(
        [] { return toastTexts().join('|').contains("Go online or away to reload"); }, 5000))
        << toastTexts().join('|').toStdString();
    testsupport::pumpFor(300);
    EXPECT_EQ(testsupport::gatewayBodies(standIn(), "shortcut_web_api").size(), before);
    EXPECT_EQ(shown(panel), (QStringList{"Greetings/3", "Shipping/1"}));
}

// The card tab is there for shop types 22, 33 and 44 only, added when the shop's real type
// comes to one of them and never twice.
TEST_F(QuickReplyPanelTest, TheCardTabFollowsTheShopType)
{
    // The stand-in's shop starts as type 44.
    ASSERT_EQ(qrkit::waiter()->mallType(), 44);
    {
        QuickReplyPanel panel;
        EXPECT_EQ(cardTabs(panel), 1);
    }
    ASSERT_TRUE(qrkit::useShopRealType(standIn(), 5, 0));
    QuickReplyPanel panel;
    panel.show();
    EXPECT_EQ(cardTabs(panel), 0);
    ASSERT_TRUE(qrkit::useShopRealType(standIn(), 1, 33));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return cardTabs(panel) == 1; }, 5000));
    ASSERT_TRUE(qrkit::useShopRealType(standIn(), 2, 44));
    testsupport::pumpFor(300);
    EXPECT_EQ(cardTabs(panel), 1);
    // The tab shows the card phrases.
    for (QAbstractButton* button : panel.tabBar()->findChildren<QAbstractButton*>()) {
        if (button->text() == QLatin1String("Card"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(panel.currentType(), 3);
}

// The export and the template are GBK comma-separated files under the four titles.
TEST_F(QuickReplyPanelTest, ExportsAndWritesTheTemplateInTheFileForm)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    QTemporaryDir folder;
    QString target;
    QString proposed;
    QuickReplyPanel::setSaveChooser([&](QWidget*, const QString&, const QString& name, const QString&) {
        proposed = name;
        return target;
    });
    const auto read = [](const QString& path) {
        csv::StringData rows;
        EXPECT_TRUE(csv::Reader::readToData(path, rows, QStringLiteral(","), QStringLiteral("\""),
                                            QTextCodec::codecForName("GBK")));
        return rows;
    };
    const QStringList titles{QStringLiteral("快捷短语编码"), QStringLiteral("快捷短语"), QStringLiteral("快捷短语分组"),
                             QStringLiteral("快捷短语图片")};

    target = folder.filePath("export.csv");
    panel.findChild<PushButton*>("exportQuick")->click();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QFileInfo(target).size() > 0; }, 10000));
    EXPECT_EQ(proposed, QStringLiteral("Personal quick replies"));
    testsupport::pumpFor(300);
    const csv::StringData exported = read(target);
    ASSERT_EQ(exported.rowCount(), 5);
    EXPECT_EQ(exported.rowValues(0), titles);
    EXPECT_EQ(exported.rowValues(1).mid(0, 3),
              (QStringList{"hi", "Hello, how can I help?", "Greetings"}));
    EXPECT_EQ(exported.rowValues(4).mid(0, 3), (QStringList{"ship", "Parcels leave within 24 hours", "Shipping"}));

    target = folder.filePath("template.csv");
    panel.findChild<PushButton*>("downQuick")->click();
    const csv::StringData sample = read(target);
    ASSERT_EQ(sample.rowCount(), 22);
    EXPECT_EQ(sample.rowValues(0), titles);
    int presale = 0, aftersale = 0, enterprise = 0;
    for (int row = 2; row < sample.rowCount(); ++row) {
        const QStringList values = sample.rowValues(row);
        ASSERT_EQ(values.size(), 3);
        EXPECT_LE(values.at(1).size(), 700);
        presale += values.at(2) == QStringLiteral("售前");
        aftersale += values.at(2) == QStringLiteral("售后");
        enterprise += values.at(2) == QStringLiteral("企业用户相关") && values.at(0) == QStringLiteral("企业客户");
    }
    EXPECT_EQ(presale, 10);
    EXPECT_EQ(aftersale, 6);
    EXPECT_EQ(enterprise, 4);

    // A cancelled save writes nothing.
    target.clear();
    QFile::remove(folder.filePath("template.csv"));
    panel.findChild<PushButton*>("downQuick")->click();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("template.csv")));
}

// A phrase the file's encoding cannot hold is written with substitutes: the agent is told
// how many characters were replaced, not that the export succeeded.
TEST_F(QuickReplyPanelTest, ALossyExportIsNotReportedAsSuccess)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Faces"));
    ASSERT_EQ(qrkit::addPhrase(1, group, QStringLiteral("Thanks \U0001F60A see you")), 1);
    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 1));
    QTemporaryDir folder;
    const QString target = folder.filePath("export.csv");
    QuickReplyPanel::setSaveChooser([target](QWidget*, const QString&, const QString&, const QString&) {
        return target;
    });
    panel.findChild<PushButton*>("exportQuick")->click();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts().join('|').contains("Export"); }, 10000))
        << toastTexts().join('|').toStdString();
    const QString told = toastTexts().join('|');
    EXPECT_FALSE(told.contains("Export shortcut phrase succeeded")) << told.toStdString();
    EXPECT_TRUE(told.contains("Export incomplete: ")) << told.toStdString();
    EXPECT_TRUE(told.contains("characters the file's encoding cannot hold were replaced")) << told.toStdString();
}

// The team tab offers editing only to an agent the server allows; refresh stays.
TEST_F(QuickReplyPanelTest, TheTeamTabFollowsThePermission)
{
    Json::Value denied(Json::objectValue);
    denied["hasAuth"] = 0;
    const auto auth = GatewayCalls::answer(standIn(), "hasAuthQR", gatewayBody(denied));
    QuickReplyPanel panel;
    panel.show();
    auto* add = panel.findChild<PushButton*>("addQuick");
    auto* refresh = panel.findChild<PushButton*>("Refresh");
    EXPECT_TRUE(add->isVisible());
    panel.tabBar()->setChecked(2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return auth->count() >= 1; }, 10000));
    testsupport::pumpFor(300);
    EXPECT_FALSE(add->isVisible());
    EXPECT_FALSE(panel.findChild<PushButton*>("exportQuick")->isVisible());
    EXPECT_TRUE(refresh->isVisible());
    EXPECT_FALSE(panel.delegate()->editable());

    Json::Value allowed(Json::objectValue);
    allowed["hasAuth"] = 1;
    const auto granted = GatewayCalls::answer(standIn(), "hasAuthQR", gatewayBody(allowed));
    panel.tabBar()->setChecked(2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return add->isVisible(); }, 10000));
    EXPECT_TRUE(panel.delegate()->editable());
}

// A phrase whose image file is missing is still chosen.
TEST_F(QuickReplyPanelTest, ChoosesAPhraseWhoseImageIsMissing)
{
    QuickReplyPanel panel;
    QSignalSpy chosen(&panel, &QuickReplyPanel::sigSelectedQuickReply);
    panel.slotQuickReplyClick(1, 7, 8, QStringLiteral("With a picture"), QStringLiteral("https://img.example/p.png"),
                              QStringLiteral("/nonexistent/p.png"));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(5).toString(), QStringLiteral("/nonexistent/p.png"));
}

// A phrase whose picture is missing, its address (with a token in its query) and its path a
// megabyte long: the log keeps the address without its query, and LogMask's share of both.
TEST_F(QuickReplyPanelTest, AMissingPicturesAddressAndPathAreLoggedCut)
{
    LogCapture log;
    QuickReplyPanel panel;
    const std::size_t before = log.text().size();
    panel.slotQuickReplyClick(1, 7, 8, QStringLiteral("With a picture"),
                              QStringLiteral("https://img.example/p.png?token=s3cret&pad=") + QString(1 << 20, 'Q'),
                              QStringLiteral("/nonexistent/") + QString(1 << 20, 'P'));
    const std::string text = log.text();
    EXPECT_NE(text.find("image not exists https://img.example/p.png"), std::string::npos) << text.substr(before, 2000);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_LT(text.size() - before, 4096u) << text.substr(before, 2000);
}

// An export reads back through the import button: personal phrases import at once by
// appending, team phrases ask for the mode first.
TEST_F(QuickReplyPanelTest, TheImportButtonReadsAnExportBack)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    QPointer<QuickReplyImporter> importer = exportAndReadBack(panel);
    ASSERT_TRUE(importer);
    ASSERT_EQ(importer->model()->rows().size(), 4);
    EXPECT_EQ(importer->model()->groupNames(), (QStringList{"Greetings", "Shipping"}));
    EXPECT_EQ(importer->model()->rows().at(0).quickCode, QStringLiteral("hi"));
    // Appending what is stored already adds nothing.
    const qrkit::Listed listed = qrkit::stored(1);
    EXPECT_EQ(listed.contents.value(m_greetings).size(), 3);
    delete importer.data();

    panel.slotQuickReplyTypeSwitch(2);
    panel.findChild<PushButton*>("importQuick")->click();
    Menu* menu = panel.findChild<Menu*>("importMenu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Add"));
    menu->actions().at(0)->trigger();
    importer = panel.findChild<QuickReplyImporter*>();
    ASSERT_TRUE(importer);
    QStringList labels;
    for (QLabel* label : importer->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.join('|').contains("Replace:")) << labels.join('|').toStdString();
    menu->close();
    delete importer.data();
}

// An export read back gives each phrase and code as the agent typed it, those a spreadsheet
// would run and those that start with an apostrophe included.
TEST_F(QuickReplyPanelTest, AnExportImportsBackAsTyped)
{
    const u64 deals = qrkit::addGroup(1, QStringLiteral("Deals"));
    ASSERT_NE(deals, 0u);
    const std::vector<std::pair<QString, QString>> typed = {
        {QStringLiteral("-50% off today"), QStringLiteral("+1")},
        {QStringLiteral("=2+2 is four"), QStringLiteral("@d")},
        {QStringLiteral("'quoted' on purpose"), QStringLiteral("'q")},
        {QStringLiteral("'-both"), QStringLiteral("-")},
    };
    for (const auto& phrase : typed)
        ASSERT_EQ(qrkit::addPhrase(1, deals, phrase.first, phrase.second), 1) << phrase.first.toStdString();
    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 1));
    QPointer<QuickReplyImporter> importer = exportAndReadBack(panel);
    ASSERT_TRUE(importer);
    std::vector<std::pair<QString, QString>> read;
    for (const auto& row : importer->model()->rows())
        read.emplace_back(row.content, row.quickCode);
    std::sort(read.begin(), read.end());
    std::vector<std::pair<QString, QString>> expected = typed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected);
    delete importer.data();
}

// The usage events of the panel: a click event per tab, a performance event with the type
// for each search, refresh, add, import, export and template.
class QuickReplyEventsTest : public QuickReplyPanelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        QuickReplyPanelTest::SetUp();
        m_reportsBefore = testsupport::gatewayBodies(standIn(), "tallomsReportPerformance").size();
    }

    // "event:value" of each performance record the stand-in took since the case began, in
    // order: each goes out as it is made, an earlier case's of the process before.
    QStringList performances() const
    {
        QStringList records;
        const std::vector<Json::Value> bodies = testsupport::gatewayBodies(standIn(), "tallomsReportPerformance");
        for (std::size_t at = m_reportsBefore; at < bodies.size(); ++at) {
            const Json::Value& body = bodies[at];
            Json::Value list;
            if (!JSONUtils::parseJSON(body["report"].asString(), list) || !list.isArray())
                continue;
            for (const Json::Value& record : list) {
                const QString event = QString::fromStdString(record["requestType"].asString());
                if (event.startsWith(QLatin1String("Tallo_QuickReply_")))
                    records << event + QLatin1Char(':') + QString::fromStdString(record["detail"].asString());
            }
        }
        return records;
    }

    std::size_t m_reportsBefore = 0;
};

TEST_F(QuickReplyEventsTest, TabsAreClickedAndEachActionIsRecordedWithTheType)
{
    seedPersonal();
    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    ASSERT_EQ(cardTabs(panel), 1);
    for (const char* tab : {"Team", "Card", "Mine"}) {
        for (QAbstractButton* button : panel.tabBar()->findChildren<QAbstractButton*>()) {
            if (button->text() == QLatin1String(tab))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    ASSERT_EQ(panel.currentType(), 1);
    ASSERT_TRUE(showsGroups(panel, 2));

    panel.slotDoSerach(QStringLiteral("Parcels"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(panel) == QStringList{"Shipping/1"}; }, 10000));
    panel.slotDoSerach(QString());
    ASSERT_TRUE(showsGroups(panel, 2));
    panel.findChild<PushButton*>("Refresh")->click();
    // The editor is modal: closed as soon as it is up.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(20);
    panel.findChild<PushButton*>("addQuick")->click();
    closer.stop();
    panel.findChild<PushButton*>("importQuick")->click();
    delete panel.findChild<QuickReplyImporter*>();
    QTemporaryDir folder;
    const QString target = folder.filePath("phrases.csv");
    QuickReplyPanel::setSaveChooser([&](QWidget*, const QString&, const QString&, const QString&) { return target; });
    panel.findChild<PushButton*>("exportQuick")->click();
    panel.findChild<PushButton*>("downQuick")->click();

    // Opening on the person tab is no click of the agent's.
    const QStringList clicks = {"Tallo_QuickReply_Team ", "Tallo_QuickReply_Card ", "Tallo_QuickReply_Own "};
    EXPECT_TRUE(testsupport::pumpUntil([&] { return UsageEvents::clicks().filter("Tallo_QuickReply_") == clicks; },
                                       20000))
        << UsageEvents::clicks().join('|').toStdString();
    // The records go out in batches, separate requests that may reach the stand-in in either order.
    QStringList expected = {"Tallo_QuickReply_Serach:1", "Tallo_QuickReply_Refresh:1", "Tallo_QuickReply_Add:1",
                            "Tallo_QuickReply_Import:1", "Tallo_QuickReply_Export:1", "Tallo_QuickReply_Template:1"};
    expected.sort();
    const auto sortedPerformances = [this] {
        QStringList recorded = performances();
        recorded.sort();
        return recorded;
    };
    EXPECT_TRUE(testsupport::pumpUntil([&] { return sortedPerformances() == expected; }, 20000))
        << performances().join('|').toStdString();
}

// The panel's rows and the phrase editor's content keep their design margins scaled with
// the density: at 144 DPI the search field, the refresh button and the editor's first line
// stand as far from the edges, in scaled pixels, as at 96.
TEST_F(QuickReplyPanelTest, TheMarginsAreScaledWithTheDensity)
{
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
        QuickReplyPanel panel;
        panel.resize(DpiTool::scaleDefault(320), DpiTool::scaleDefault(600));
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        const QWidget* search = panel.findChild<SearchFrame*>(QStringLiteral("quickSearch"));
        const QWidget* refresh = panel.findChild<PushButton*>(QStringLiteral("Refresh"));
        ASSERT_TRUE(search && refresh);
        EXPECT_EQ(search->mapTo(&panel, QPoint()), DpiTool::scaleDefault(QPoint(8, 9)));
        EXPECT_EQ(refresh->mapTo(&panel, QPoint()).x(), DpiTool::scaleDefault(17));
        EXPECT_EQ(panel.height() - refresh->mapTo(&panel, QPoint(0, refresh->height())).y(),
                  DpiTool::scaleDefault(11));

        AddQuickReplyDialog editor(QStringLiteral("quick reply settings"), true, 1);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        const QWidget* content = editor.contentEdit();
        ASSERT_NE(content, nullptr);
        const QWidget* page = content->parentWidget();
        EXPECT_EQ(content->mapTo(page, QPoint()).x(), DpiTool::scaleDefault(25));
        EXPECT_EQ(page->width() - content->mapTo(page, QPoint(content->width(), 0)).x(), DpiTool::scaleDefault(20));
    }
}

// The row menu and the team import menu take their widths and fonts at the design size and
// scale them once, at either density.
TEST_F(QuickReplyPanelTest, TheMenusAreScaledOnceAtEitherDensity)
{
    seedPersonal();
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
        QuickReplyPanel panel;
        panel.resize(320, 600);
        panel.show();
        ASSERT_TRUE(showsGroups(panel, 2));
        const auto opened = [](const std::function<void()>& click) {
            auto sizes = std::make_shared<std::pair<int, int>>(-1, -1);
            QTimer::singleShot(50, [sizes] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    *sizes = {menu->minimumWidth(), menu->font().pixelSize()};
                    menu->close();
                }
            });
            click();
            testsupport::pumpUntil([sizes] { return sizes->first >= 0; });
            return *sizes;
        };
        TreeWidget* tree = panel.tree();
        const auto row = opened([tree] {
            QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
        });
        EXPECT_EQ(row, std::make_pair(DpiTool::scaleDefault(95), DpiTool::scaleDefault(14)));
        panel.slotQuickReplyTypeSwitch(2);
        const auto import = opened([&panel] { panel.findChild<PushButton*>("importQuick")->click(); });
        EXPECT_EQ(import, std::make_pair(DpiTool::scaleDefault(125), DpiTool::scaleDefault(14)));
    }
}

} // namespace
