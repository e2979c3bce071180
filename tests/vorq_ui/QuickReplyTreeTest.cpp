// The quick-reply rows: what a drop does on the stand-in, the menus by node kind and
// rights, the popup's digits, thumbnails read once; the search popup over the stand-in's
// phrases (its heights, keys, digits and the card preview) and the one hover preview.
#include "OutsidePictures.h"
#include "QuickReplyTestKit.h"

#include "common/Languages.h"
#include "common/Pictures.h"

#include "vorq_ui/reception/quickReply/QRPreviewDialog.h"
#include "vorq_ui/reception/quickReply/QuickReplyCell.h"
#include "vorq_ui/reception/quickReply/QuickReplyDelegate.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui/reception/quickReply/QuickReplyPopup.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace vorq;

namespace {

class QuickReplyTreeTest : public QuickReplyTest
{
protected:
    void TearDown() override
    {
        QRPreviewDialog::closePreview();
        testsupport::pumpFor(20);
        QuickReplyTest::TearDown();
    }

    static bool showsGroups(QuickReplyPanel& panel, int count)
    {
        return testsupport::pumpUntil([&] { return panel.tree()->nodeCount() == count; }, 10000);
    }
};

TEST_F(QuickReplyTreeTest, DropsMovePhrasesAndSortGroupsOnTheStandIn)
{
    const unsigned long long first = qrkit::addGroup(1, QStringLiteral("First"));
    const unsigned long long second = qrkit::addGroup(1, QStringLiteral("Second"));
    ASSERT_EQ(qrkit::addPhrase(1, first, QStringLiteral("one")), 1);
    ASSERT_EQ(qrkit::addPhrase(1, first, QStringLiteral("two")), 1);
    ASSERT_EQ(qrkit::addPhrase(1, second, QStringLiteral("three")), 1);
    const unsigned long long team = qrkit::addGroup(2, QStringLiteral("Team"));
    ASSERT_EQ(qrkit::addPhrase(2, team, QStringLiteral("team phrase")), 1);

    QuickReplyPanel panel;
    panel.show();
    ASSERT_TRUE(showsGroups(panel, 2));
    QuickReplyDelegate* delegate = panel.delegate();
    TreeWidget* tree = panel.tree();
    const auto drag = [&](TreeNode* node) { return std::unique_ptr<QMimeData>(delegate->mimeData(node)); };

    TreeNode* firstGroup = tree->node(0);
    TreeNode* secondGroup = tree->node(1);
    TreeNode* one = firstGroup->child(0);
    TreeNode* three = secondGroup->child(0);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile("/tmp/a.csv")});

    // What may land where.
    EXPECT_FALSE(delegate->canDropMimeData(drag(one).get(), firstGroup)); // its own group
    EXPECT_TRUE(delegate->canDropMimeData(drag(one).get(), secondGroup));
    EXPECT_TRUE(delegate->canDropMimeData(drag(one).get(), three));
    EXPECT_TRUE(delegate->canDropMimeData(drag(secondGroup).get(), firstGroup));
    EXPECT_FALSE(delegate->canDropMimeData(drag(secondGroup).get(), one)); // a group onto a phrase
    EXPECT_FALSE(delegate->canDropMimeData(&file, firstGroup));
    EXPECT_FALSE(delegate->dropMimeData(&file, firstGroup));
    EXPECT_EQ(drag(one)->data("QRMimeType"), QByteArray("QRPhrase"));
    EXPECT_EQ(drag(one)->data("QRGroupID"), QByteArray::number(first));
    EXPECT_FALSE(drag(firstGroup)->hasFormat("QRPhraseID"));

    // A phrase onto the other group moves it there.
    ASSERT_TRUE(delegate->dropMimeData(drag(one).get(), secondGroup));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return tree->nodeCount() == 2 && tree->node(0)->childCount() == 1 && tree->node(1)->childCount() == 2; },
        10000));
    EXPECT_EQ(qrkit::stored(1).contents.value(second), (QStringList{"three", "one"}));

    // The second group onto the first takes its place.
    ASSERT_TRUE(delegate->dropMimeData(drag(tree->node(1)).get(), tree->node(0)));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return tree->nodeCount() == 2 && QuickReplyDelegate::groupOf(tree->node(0))->numericID == second; },
        10000));
    const qrkit::Listed sorted = qrkit::stored(1);
    ASSERT_EQ(sorted.groups.size(), 2);
    EXPECT_EQ(sorted.groups.at(0).numericID, second);

    // A team phrase dropped on a personal phrase names a group the personal list lacks:
    // refused by the server, nothing moves.
    QuickReplyDelegate teamDelegate(nullptr, false, true);
    teamDelegate.setQRType(2);
    QQuickReplyPhrase teamPhrase;
    teamPhrase.qrType = 2;
    teamPhrase.groupID = team;
    teamPhrase.phraseID = qrkit::stored(2).phraseIds.value(team).value(0);
    std::unique_ptr<TreeNode> teamNode(QuickReplyDelegate::newPhraseNode(teamPhrase));
    std::unique_ptr<QMimeData> teamDrag(teamDelegate.mimeData(teamNode.get()));
    TreeNode* target = tree->node(0)->child(0);
    ASSERT_TRUE(delegate->canDropMimeData(teamDrag.get(), target));
    ASSERT_TRUE(delegate->dropMimeData(teamDrag.get(), target));
    testsupport::pumpFor(500);
    EXPECT_EQ(qrkit::stored(1).contents.value(second), (QStringList{"three", "one"}));
    EXPECT_EQ(qrkit::stored(2).contents.value(team), QStringList{"team phrase"});
    delete static_cast<QRPhraseItem*>(teamNode->userData);

    // Without the rights nothing drags or drops.
    delegate->setEditable(false);
    EXPECT_EQ(delegate->mimeData(tree->node(0)), nullptr);
    EXPECT_FALSE(delegate->canDropMimeData(drag(tree->node(0)).get(), tree->node(1)));
}

TEST_F(QuickReplyTreeTest, MenusFollowTheNodeKindAndTheRights)
{
    QTeamInfo group;
    group.teamType = 1;
    group.teamName = QStringLiteral("G");
    group.numericID = 5;
    QQuickReplyPhrase phrase;
    phrase.qrType = 1;
    phrase.groupID = 5;
    phrase.phraseID = 6;
    struct Case
    {
        bool popup;
        bool editable;
        QVector<QString> groupMenu;
        QVector<QString> phraseMenu;
    };
    const Case cases[] = {
        {false, true, {"Add group", "Edit", "Delete", "Add reply", "Collapse all"}, {"Rename group", "Add reply", "Edit", "Delete"}},
        {false, false, {"Collapse all"}, {}},
        {true, false, {"Collapse all"}, {}},
    };
    for (const Case& c : cases) {
        QuickReplyDelegate delegate(nullptr, c.popup, c.editable);
        auto* treeDelegate = new QuickReplyDelegate(nullptr, c.popup, c.editable);
        TreeWidget tree(treeDelegate);
        TreeNode* groupNode = QuickReplyDelegate::newGroupNode(group);
        treeDelegate->appendPhraseNode(groupNode, phrase);
        tree.replaceNodes({groupNode}, false);
        EXPECT_EQ(delegate.menuEntries(tree.node(0)), c.groupMenu) << c.editable;
        EXPECT_EQ(delegate.menuEntries(tree.node(0)->child(0)), c.phraseMenu) << c.editable;
        EXPECT_EQ(delegate.nodeFlags(tree.node(0)).testFlag(Qt::ItemIsDragEnabled), c.editable);
    }
}

TEST_F(QuickReplyTreeTest, PopupDigitsForTheFirstTenRows)
{
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, -1};
    for (int row = 0; row < 11; ++row)
        EXPECT_EQ(QuickReplyCell::rowDigit(row), expected[row]) << row;
}

// However often the rows are painted and rebound, each picture is read once.
TEST_F(QuickReplyTreeTest, ThumbnailsAreReadOncePerPicture)
{
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 100, 200, 200));
        paths << folder.filePath(QStringLiteral("p%1.png").arg(i));
        ASSERT_TRUE(image.save(paths.last()));
    }
    QRPictureCache::instance().clear();
    auto* delegate = new QuickReplyDelegate(nullptr, false, true);
    TreeWidget tree(delegate);
    tree.resize(300, 600);
    QTeamInfo group;
    group.teamType = 1;
    group.numericID = 1;
    group.teamName = QStringLiteral("Pictures");
    TreeNode* groupNode = QuickReplyDelegate::newGroupNode(group);
    for (int i = 0; i < 12; ++i) {
        QQuickReplyPhrase phrase;
        phrase.qrType = i == 11 ? 3 : 1; // a card never has a thumbnail
        phrase.groupID = 1;
        phrase.phraseID = 100 + i;
        phrase.content = QStringLiteral("phrase %1").arg(i);
        phrase.url = QStringLiteral("https://img.example/%1.png").arg(i % 3);
        phrase.localName = paths.at(i % 3);
        delegate->appendPhraseNode(groupNode, phrase);
    }
    tree.replaceNodes({groupNode}, false);
    tree.expandAllNode(true);
    tree.show();
    for (int round = 0; round < 10; ++round) {
        tree.grab();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            tree.grab();
            return QRPictureCache::instance().picture(paths.at(2), DpiTool::scaleDefault(20))->state == 1;
        },
        5000));
    for (int round = 0; round < 10; ++round)
        tree.grab();
    EXPECT_EQ(QRPictureCache::instance().readCount(), 3);
    const QImage drawn = tree.grab().toImage();
    EXPECT_FALSE(drawn.isNull());

    // A file that cannot be read stays a grey box.
    QRPictureCache::instance().clear();
    QFile::remove(paths.at(0));
    QFile(paths.at(0)).open(QIODevice::WriteOnly);
    AvatarImageCache::shareCache()->forgetPicture(paths.at(0)); // its file was written again
    tree.replaceNodes({}, false);
    TreeNode* broken = QuickReplyDelegate::newGroupNode(group);
    QQuickReplyPhrase phrase;
    phrase.qrType = 1;
    phrase.groupID = 1;
    phrase.url = QStringLiteral("https://img.example/broken.png");
    phrase.localName = paths.at(0);
    delegate->appendPhraseNode(broken, phrase);
    tree.replaceNodes({broken}, false);
    tree.expandAllNode(true);
    tree.grab();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return QRPictureCache::instance().picture(paths.at(0), DpiTool::scaleDefault(20))->state == 2; },
        5000));
    // A failed read repaints nothing, so it does not start the next read itself: a loop
    // would read the file again and again while the row just sits there.
    const int reads = QRPictureCache::instance().readCount();
    testsupport::pumpFor(500);
    EXPECT_LE(QRPictureCache::instance().readCount(), reads + 1);
}

// A phrase's picture of 7000x7000 is read by the shared reader at the thumbnail's size while
// the main thread keeps turning, and the row drawn with it once in.
TEST_F(QuickReplyTreeTest, AHugeThumbnailIsReadOffTheMainThread)
{
    QTemporaryDir folder;
    const QString large = folder.filePath(QStringLiteral("large-7000x7000.png"));
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000));
    QRPictureCache::instance().clear();
    auto* delegate = new QuickReplyDelegate(nullptr, false, true);
    TreeWidget tree(delegate);
    tree.resize(300, 200);
    QTeamInfo group;
    group.teamType = 1;
    group.numericID = 1;
    group.teamName = QStringLiteral("Pictures");
    TreeNode* groupNode = QuickReplyDelegate::newGroupNode(group);
    QQuickReplyPhrase phrase;
    phrase.qrType = 1;
    phrase.groupID = 1;
    phrase.phraseID = 100;
    phrase.content = QStringLiteral("a large picture");
    phrase.url = QStringLiteral("https://img.example/large.png");
    phrase.localName = large;
    delegate->appendPhraseNode(groupNode, phrase);
    outsidepictures::Reads reads;
    reads.hold();
    tree.replaceNodes({groupNode}, false);
    tree.expandAllNode(true);
    tree.show();
    tree.grab();
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    const int edge = DpiTool::scaleDefault(20);
    const std::shared_ptr<QRPictureInfo> thumbnail = QRPictureCache::instance().picture(large, edge);
    EXPECT_EQ(thumbnail->state, 1);
    EXPECT_EQ(thumbnail->pixmap.size(), QSize(edge, edge));
    QRPictureCache::instance().clear();
}

// Phrases by the tens of thousands change their pictures and users change: the cache keeps
// the pictures asked for last, a bounded number, and forgets the oldest.
TEST_F(QuickReplyTreeTest, TheThumbnailCacheForgetsTheOldestBeyondItsBound)
{
    QRPictureCache& cache = QRPictureCache::instance();
    cache.clear();
    const int edge = DpiTool::scaleDefault(20);
    const auto path = [](int i) { return QStringLiteral("/nowhere/picture-%1.png").arg(i); };
    const std::shared_ptr<QRPictureInfo> oldest = cache.picture(path(0), edge);
    std::shared_ptr<QRPictureInfo> newest;
    const int asked = 4 * QRPictureCache::kPicturesHeld;
    for (int i = 1; i < asked; ++i)
        newest = cache.picture(path(i), edge);
    EXPECT_LE(cache.heldCount(), QRPictureCache::kPicturesHeld);
    EXPECT_EQ(cache.picture(path(asked - 1), edge), newest) << "the newest is still held";
    EXPECT_NE(cache.picture(path(0), edge), oldest) << "the oldest was forgotten";
    cache.clear();
}

TEST_F(QuickReplyTreeTest, PopupHeights)
{
    struct Case
    {
        int results;
        int tips;
        int height;
    };
    const Case cases[] = {{0, 0, 26},  {1, 0, 52},  {3, 0, 104}, {10, 0, 286}, {11, 0, 286},
                          {0, 1, 54},  {1, 1, 80},  {10, 1, 314}, {11, 2, 342}, {1, 2, 108}};
    for (const Case& c : cases)
        EXPECT_EQ(QuickReplyPopup::popupHeight(c.results, c.tips), c.height) << c.results << " " << c.tips;
}

// Eleven phrases match "qa"; the agent moves with the arrows, chooses with Enter and
// with the digits typed after the key.
TEST_F(QuickReplyTreeTest, PopupKeysAndDigits)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Answers"));
    for (int i = 1; i <= 11; ++i)
        ASSERT_EQ(qrkit::addPhrase(1, group, QStringLiteral("answer %1").arg(i), QStringLiteral("qa-%1").arg(i)), 1);
    qrkit::stored(1);

    QuickReplyPopup popup(QPoint(100, 700), QStringLiteral("sid-1"));
    QSignalSpy chosen(&popup, &QuickReplyPopup::sigSelQuickReply);
    QSignalSpy closed(&popup, &QuickReplyPopup::sigCloseSelf);
    popup.search(QPoint(100, 700), 60, false, QStringLiteral("qa"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup.isVisible() && popup.tree()->nodeCount() == 11; }, 10000));
    const int tips = popup.searchTip() && !popup.searchTip()->isHidden() ? 1 : 0;
    EXPECT_EQ(popup.height(), DpiTool::scaleDefault(QuickReplyPopup::popupHeight(11, tips)));
    // Taller than the input: it rises so that its bottom ends 20 above the input's.
    EXPECT_EQ(popup.y(), 700 + 60 - popup.height() - DpiTool::scaleDefault(20));
    EXPECT_EQ(popup.x(), 100 + DpiTool::scaleDefault(80));
    EXPECT_EQ(popup.width(), DpiTool::scaleDefault(500));

    EXPECT_TRUE(popup.handleKey(Qt::Key_Down));
    EXPECT_TRUE(popup.handleKey(Qt::Key_Return));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(1).toString(), QStringLiteral("qa"));
    EXPECT_EQ(chosen.at(0).at(5).toString(), QStringLiteral("answer 2"));
    EXPECT_TRUE(popup.handleKey(Qt::Key_Up));
    EXPECT_FALSE(popup.handleKey(Qt::Key_A));

    // "qa3" matches nothing: the third row of the list shown is chosen.
    popup.search(QPoint(100, 700), 60, true, QStringLiteral("qa3"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chosen.count() == 2; }, 10000));
    EXPECT_EQ(chosen.at(1).at(5).toString(), QStringLiteral("answer 3"));
    EXPECT_TRUE(chosen.at(1).at(0).toBool());
    EXPECT_EQ(chosen.at(1).at(1).toString(), QStringLiteral("qa3"));
    popup.search(QPoint(100, 700), 60, false, QStringLiteral("qa0"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chosen.count() == 3; }, 10000));
    EXPECT_EQ(chosen.at(2).at(5).toString(), QStringLiteral("answer 10"));
    // Neither a match nor a digit: the popup asks to be closed.
    popup.search(QPoint(100, 700), 60, false, QStringLiteral("qaz"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return closed.count() == 1; }, 10000));
    EXPECT_EQ(chosen.count(), 3);
}

// A short list near the top of the screen stays at the anchor.
TEST_F(QuickReplyTreeTest, PopupOfOneRowStaysAtTheAnchor)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Answers"));
    ASSERT_EQ(qrkit::addPhrase(1, group, QStringLiteral("only one"), QStringLiteral("solo")), 1);
    qrkit::stored(1);
    QuickReplyPopup popup(QPoint(10, 5), QString());
    popup.search(QPoint(10, 5), 400, false, QStringLiteral("solo"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup.isVisible() && popup.tree()->nodeCount() == 1; }, 10000));
    EXPECT_EQ(popup.y(), 5);
}

// The stand-in's quick cards: a card that becomes the current row is previewed 200 ms later.
TEST_F(QuickReplyTreeTest, PopupPreviewsTheCurrentCard)
{
    qrkit::stored(3);
    QuickReplyPopup popup(QPoint(100, 400), QString());
    popup.search(QPoint(100, 400), 60, false, QStringLiteral("c1"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup.isVisible() && popup.tree()->nodeCount() > 0; }, 10000));
    const QQuickReplyPhrase* current = QuickReplyDelegate::phraseOf(popup.tree()->currentNode());
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->qrType, 3);
    EXPECT_EQ(QRPreviewDialog::openPreview(), nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([] { return QRPreviewDialog::openPreview() != nullptr; }, 2000));
    EXPECT_NE(QRPreviewDialog::openPreview()->findChild<QWidget*>("CardWidget"), nullptr);
}

// The search tip's dismissal holds for the rest of the process, and no popup made after it
// can show the tip again: the case runs in a process of its own.
class QuickReplySearchTipTest : public QuickReplyTreeTest
{
};

// The search tip's "setting" link opens the agent settings, dismisses the tip for the
// whole process and closes the popup; later popups have no tip.
TEST_F(QuickReplySearchTipTest, TheSettingLinkDismissesTheSearchTip)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Answers"));
    ASSERT_EQ(qrkit::addPhrase(1, group, QStringLiteral("tip phrase"), QStringLiteral("tp")), 1);
    qrkit::stored(1);
    QuickReplyPopup popup(QPoint(100, 400), QString());
    popup.search(QPoint(100, 400), 60, false, QStringLiteral("tp"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return popup.isVisible() && popup.tree()->nodeCount() == 1; }, 10000));
    ASSERT_NE(popup.searchTip(), nullptr);
    ASSERT_FALSE(popup.searchTip()->isHidden());
    QSignalSpy settings(AppSetting::instance(), &AppSetting::sigWaiterSettings);
    QSignalSpy closed(&popup, &QuickReplyPopup::sigCloseSelf);
    emit popup.searchTip()->linkActivated(QStringLiteral("https://elsewhere.example"));
    EXPECT_EQ(closed.count(), 0);
    emit popup.searchTip()->linkActivated(QStringLiteral("vorq://goto_setting"));
    ASSERT_EQ(settings.count(), 1);
    EXPECT_EQ(settings.at(0).at(0).toInt(), 7);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(QuickReplyPopup::searchTipState(), 1);
    QuickReplyPopup later(QPoint(100, 400), QString());
    EXPECT_EQ(later.searchTip(), nullptr);
}

// Only a shop of type 33 has the quick-card tip: shown above the rows while the core says it
// is due, counted in the height, and once the agent closes it later popups keep it hidden.
TEST_F(QuickReplyTreeTest, OnlyShopTypeThirtyThreeHasTheCardTip)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Answers"));
    ASSERT_EQ(qrkit::addPhrase(1, group, QStringLiteral("card tip phrase"), QStringLiteral("ct")), 1);
    qrkit::stored(1);
    const auto searched = [](QuickReplyPopup& popup) {
        popup.search(QPoint(100, 400), 60, false, QStringLiteral("ct"));
        return testsupport::pumpUntil([&] { return popup.isVisible() && popup.tree()->nodeCount() == 1; }, 10000);
    };
    ASSERT_EQ(qrkit::waiter()->mallType(), 44);
    {
        QuickReplyPopup popup(QPoint(100, 400), QString());
        ASSERT_TRUE(searched(popup));
        EXPECT_EQ(popup.cardTip(), nullptr);
    }
    ASSERT_TRUE(qrkit::useShopRealType(standIn(), 1, 33));
    {
        QuickReplyPopup popup(QPoint(100, 400), QString());
        ASSERT_NE(popup.cardTip(), nullptr);
        EXPECT_TRUE(popup.cardTip()->isHidden()) << "hidden until an answer says it is due";
        ASSERT_TRUE(searched(popup));
        ASSERT_FALSE(popup.cardTip()->isHidden());
        auto* text = popup.cardTip()->findChild<QPushButton*>("InfoBtn");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->text().startsWith("Add card replies")) << text->text().toStdString();
        const int tips = popup.searchTip() && !popup.searchTip()->isHidden() ? 2 : 1;
        EXPECT_EQ(popup.height(), DpiTool::scaleDefault(QuickReplyPopup::popupHeight(1, tips)));
        auto* close = popup.cardTip()->findChild<QPushButton*>("CloseBtn");
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(popup.cardTip()->isHidden());
    }
    {
        QuickReplyPopup popup(QPoint(100, 400), QString());
        ASSERT_NE(popup.cardTip(), nullptr);
        ASSERT_TRUE(searched(popup));
        testsupport::pumpFor(100);
        EXPECT_TRUE(popup.cardTip()->isHidden()) << "closed once, no longer due";
    }
    ASSERT_TRUE(qrkit::useShopRealType(standIn(), 2, 44));
}

// One preview at a time; one gone with its anchor leaves no key behind.
TEST_F(QuickReplyTreeTest, OnePreviewAtATimeAndAgainAfterItsAnchorWent)
{
    auto anchor = std::make_unique<QWidget>();
    anchor->resize(300, 400);
    anchor->show();
    QRPreviewDialog::showPreview(anchor.get(), QPoint(300, 10), 1, 5, 6, "hi", "Hello", QString(), false);
    QPointer<QRPreviewDialog> first = QRPreviewDialog::openPreview();
    ASSERT_TRUE(first);
    EXPECT_NE(first->findChild<QWidget*>("QuickCodeLbl"), nullptr);
    QRPreviewDialog::showPreview(anchor.get(), QPoint(300, 10), 1, 5, 6, "hi", "Hello", QString(), false);
    EXPECT_EQ(QRPreviewDialog::openPreview(), first.data());
    QRPreviewDialog::showPreview(anchor.get(), QPoint(300, 40), 1, 5, 7, "", "Other", QString(), false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    ASSERT_NE(QRPreviewDialog::openPreview(), nullptr);
    EXPECT_EQ(QRPreviewDialog::openPreview()->findChild<QWidget*>("QuickCodeLbl"), nullptr);

    anchor.reset();
    EXPECT_EQ(QRPreviewDialog::openPreview(), nullptr);
    auto second = std::make_unique<QWidget>();
    second->show();
    QRPreviewDialog::showPreview(second.get(), QPoint(0, 0), 1, 5, 7, "", "Other", QString(), false);
    EXPECT_NE(QRPreviewDialog::openPreview(), nullptr);
}

// A phrase whose picture does not come (the address serves nothing) shows a marked
// placeholder in its row, not a plain grey square, and its preview says the picture could
// not be loaded beside the placeholder, where it showed nothing; in either language.
TEST_F(QuickReplyTreeTest, APictureThatCannotBeLoadedIsAMarkedPlaceholderInTheRowAndThePreview)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("With a picture"));
    QQuickReplyPhrase phrase;
    phrase.qrType = 1;
    phrase.groupID = group;
    phrase.content = QStringLiteral("See the size chart");
    phrase.url = QStringLiteral("https://img10.zorvanimg.com/never/served.png");
    auto saved = std::make_shared<int>(0);
    qrkit::waiter()->editQRPhrase(phrase, true, [saved](int code, QString) { *saved = code == 1 ? 1 : -1; });
    ASSERT_TRUE(testsupport::pumpUntil([saved] { return *saved != 0; }, 10000));
    ASSERT_EQ(*saved, 1);
    QRPictureCache::instance().clear();
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        QuickReplyPanel panel;
        panel.resize(DpiTool::scaleDefault(QSize(300, 400)));
        panel.show();
        ASSERT_TRUE(showsGroups(panel, 1));
        TreeWidget* tree = panel.tree();
        tree->expandAllNode(true);
        ASSERT_EQ(tree->node(0)->childCount(), 1);
        // Taken anew each time: the list is filled again once the download gave up.
        const auto phraseRow = [tree] { return tree->model()->index(0, 0, tree->model()->index(0, 0)); };
        ASSERT_TRUE(phraseRow().isValid());
        // Told missing once its download gave up.
        const QString missing = chinese ? QStringLiteral("See the size chart，图片无法加载")
                                        : QStringLiteral("See the size chart, the picture could not be loaded");
        ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->accessibleText(phraseRow()) == missing; }, 30000))
            << tree->accessibleText(phraseRow()).toStdString();
        testsupport::pumpFor(300);
        const QModelIndex row = phraseRow();
        const QRect rect = tree->visualRect(row);
        const int edge = DpiTool::scaleDefault(20);
        // The thumbnail's place at the row's right end.
        const QRect box(rect.right() - DpiTool::scaleDefault(6) - edge, rect.top() + (rect.height() - edge) / 2, edge,
                        edge);
        const QImage picture = tree->viewport()->grab(box).toImage();
        int marks = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                marks += qGray(picture.pixel(x, y)) < 170;
        EXPECT_GT(marks, edge / 2) << "a plain square where the picture should be";

        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseMove(tree->viewport(), QPoint(1, 1));
        QTest::mouseMove(tree->viewport(), rect.center());
        ASSERT_TRUE(testsupport::pumpUntil([] { return QRPreviewDialog::openPreview() != nullptr; }, 5000))
            << "no preview on hover";
        QRPreviewDialog* preview = QRPreviewDialog::openPreview();
        testsupport::pumpFor(200);
        auto* shown = preview->findChild<QLabel*>(QStringLiteral("PictureLbl"));
        ASSERT_NE(shown, nullptr) << "the preview shows nothing of the picture";
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(shown->pixmap(Qt::ReturnByValue).isNull());
        auto* said = preview->findChild<QLabel*>(QStringLiteral("PictureMissingLbl"));
        ASSERT_NE(said, nullptr);
        EXPECT_TRUE(said->isVisible());
        EXPECT_FALSE(said->text().isEmpty());
        const QStringList faults =
            testsupport::languageFaults(preview, {QStringLiteral("See the size chart")});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
        QRPreviewDialog::closePreview();
        testsupport::pumpFor(20);
    }
}

// A phrase's picture still on its way from the file service is told as loading, in its
// row (drawn, and named where the keys reach it) and in its open preview, which shows the
// picture once it came; one whose download fails is told it could not be loaded; in either
// language.
TEST_F(QuickReplyTreeTest, APictureOnItsWayIsToldAsLoadingThenShownAndAFailedOneAsMissing)
{
    standIn().putFile("qr-slow.png", testsupport::pngBytes(40, 40));
    const auto cyan = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() < 40 && c.green() > 100 && c.blue() > 100;
            }
        return count;
    };
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        ASSERT_TRUE(qrkit::removeAll());
        QRPictureCache::instance().clear();
        const QString slowText = chinese ? QStringLiteral("尺码表") : QStringLiteral("See the size chart");
        const QString lostText = chinese ? QStringLiteral("色卡") : QStringLiteral("See the colours");
        // Each language downloads anew: the address differs, so the cache has neither.
        const std::string hold = chinese ? "qr-slow-zh" : "qr-slow-en";
        const QString base = QString::fromStdString(standIn().httpBase());
        const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Pictures"));
        for (const auto& [text, url] :
             {std::pair<QString, QString>{slowText, base + "/file/download?name=qr-slow.png&lang="
                                                        + QString::fromStdString(hold) + "&hold="
                                                        + QString::fromStdString(hold)},
              std::pair<QString, QString>{lostText, base + "/file/download?name=qr-gone.png&status=404&lang="
                                                        + QString::fromStdString(hold)}}) {
            QQuickReplyPhrase phrase;
            phrase.qrType = 1;
            phrase.groupID = group;
            phrase.content = text;
            phrase.url = url;
            auto saved = std::make_shared<int>(0);
            qrkit::waiter()->editQRPhrase(phrase, true, [saved](int code, QString) { *saved = code == 1 ? 1 : -1; });
            ASSERT_TRUE(testsupport::pumpUntil([saved] { return *saved != 0; }, 10000));
            ASSERT_EQ(*saved, 1);
        }

        QuickReplyPanel panel;
        panel.resize(DpiTool::scaleDefault(QSize(300, 400)));
        panel.show();
        ASSERT_TRUE(showsGroups(panel, 1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        TreeWidget* tree = panel.tree();
        tree->expandAllNode(true);
        const auto rowOf = [tree](const QString& text) {
            const QModelIndex groupRow = tree->model()->index(0, 0);
            for (int i = 0; i < tree->model()->rowCount(groupRow); ++i) {
                const QModelIndex row = tree->model()->index(i, 0, groupRow);
                if (tree->accessibleText(row).startsWith(text))
                    return row;
            }
            return QModelIndex();
        };
        const auto named = [&](const QString& text) { return tree->accessibleText(rowOf(text)); };
        const auto thumbnail = [&](const QString& text) {
            const QRect rect = tree->visualRect(rowOf(text));
            const int edge = DpiTool::scaleDefault(20);
            return tree->viewport()
                ->grab(QRect(rect.right() - DpiTool::scaleDefault(6) - edge, rect.top() + (rect.height() - edge) / 2,
                             edge, edge))
                .toImage();
        };
        const QString loading = chinese ? QStringLiteral("，图片加载中") : QStringLiteral(", the picture is loading");
        const QString failed =
            chinese ? QStringLiteral("，图片无法加载") : QStringLiteral(", the picture could not be loaded");
        ASSERT_TRUE(testsupport::pumpUntil([&] { return named(lostText) == lostText + failed; }, 15000))
            << named(lostText).toStdString();
        EXPECT_EQ(named(slowText).toStdString(), (slowText + loading).toStdString());
        testsupport::pumpFor(100);
        EXPECT_NE(thumbnail(slowText), thumbnail(lostText)) << "a picture on its way drawn as a missing one";
        EXPECT_EQ(cyan(thumbnail(slowText)), 0);

        // By keys: the row the keys reach is heard with its picture loading.
        const auto focusTree = [&] {
            panel.activateWindow();
            tree->setFocus(Qt::TabFocusReason);
            return testsupport::pumpUntil([tree] { return tree->hasFocus() && tree->currentIndex().isValid(); });
        };
        ASSERT_TRUE(focusTree());
        const auto heard = [tree] {
            QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(tree)->focusChild();
            return focused ? focused->text(QAccessible::Name) : QString();
        };
        const auto reach = [&](const QString& text) {
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up})
                for (int step = 0; step < 3 && !heard().startsWith(text); ++step)
                    QTest::keyClick(tree, key);
            return heard().toStdString();
        };
        EXPECT_EQ(reach(slowText), (slowText + loading).toStdString());
        EXPECT_EQ(reach(lostText), (lostText + failed).toStdString());

        // The preview of the picture on its way says so, and shows it once it came.
        QTest::mouseMove(tree->viewport(), QPoint(1, 1));
        QTest::mouseMove(tree->viewport(), tree->visualRect(rowOf(slowText)).center());
        ASSERT_TRUE(testsupport::pumpUntil([] { return QRPreviewDialog::openPreview() != nullptr; }, 5000))
            << "no preview on hover";
        QPointer<QRPreviewDialog> preview = QRPreviewDialog::openPreview();
        auto* picture = preview->findChild<QLabel*>(QStringLiteral("PictureLbl"));
        auto* saysLoading = preview->findChild<QLabel*>(QStringLiteral("PictureLoadingLbl"));
        auto* saysMissing = preview->findChild<QLabel*>(QStringLiteral("PictureMissingLbl"));
        ASSERT_TRUE(picture && saysMissing);
        EXPECT_FALSE(saysMissing->isVisible()) << "a picture on its way told it could not be loaded";
        ASSERT_NE(saysLoading, nullptr) << "a picture on its way not told as loading";
        EXPECT_TRUE(saysLoading->isVisible());
        EXPECT_EQ(saysLoading->text(), chinese ? QStringLiteral("图片加载中") : QStringLiteral("The picture is loading"));
        EXPECT_EQ(picture->accessibleName(), saysLoading->text());
        const QStringList faults = testsupport::languageFaults(preview, {slowText});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();

        standIn().release(hold);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return preview && picture->isVisible(); }, 15000))
            << "the preview did not show the picture that came";
        EXPECT_FALSE(saysLoading->isVisible());
        EXPECT_FALSE(saysMissing->isVisible());
        EXPECT_GT(cyan(picture->pixmap(Qt::ReturnByValue).toImage()), 0);
        EXPECT_EQ(named(slowText).toStdString(), slowText.toStdString());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return cyan(thumbnail(slowText)) > 0; }, 5000))
            << "the row does not show the picture that came";
        // The offscreen platform activates each window it shows, the preview too; the
        // list was filled anew since.
        ASSERT_TRUE(focusTree());
        EXPECT_EQ(reach(slowText), slowText.toStdString());

        // The failed one's preview says it could not be loaded, never that it is loading.
        QTest::mouseMove(tree->viewport(), tree->visualRect(rowOf(lostText)).center());
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return QRPreviewDialog::openPreview() && QRPreviewDialog::openPreview() != preview.data(); }, 5000));
        QRPreviewDialog* lost = QRPreviewDialog::openPreview();
        auto* lostSays = lost->findChild<QLabel*>(QStringLiteral("PictureMissingLbl"));
        ASSERT_NE(lostSays, nullptr);
        EXPECT_TRUE(lostSays->isVisible());
        EXPECT_FALSE(lost->findChild<QLabel*>(QStringLiteral("PictureLoadingLbl"))->isVisible());
        QRPreviewDialog::closePreview();
        testsupport::pumpFor(20);
    }
}

// A card's or a phrase's picture of 7000x7000 is read by the shared reader at the size shown
// while the main thread keeps turning; the preview shows it once in.
TEST_F(QuickReplyTreeTest, APreviewsHugePictureIsReadOffTheMainThread)
{
    QTemporaryDir dir;
    const QString large = dir.filePath("large-7000x7000.png");
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000));
    auto anchor = std::make_unique<QWidget>();
    anchor->resize(300, 400);
    anchor->show();
    struct Case
    {
        int kind;
        const char* label;
        int edge;
    };
    int reads = 0;
    for (const Case c : {Case{3, "CardLbl", 290}, Case{1, "PictureLbl", 80}}) {
        SCOPED_TRACE(c.label);
        outsidepictures::Reads held;
        held.hold();
        QRPreviewDialog::showPreview(anchor.get(), QPoint(300, 10), c.kind, 5, 9 + c.kind, "", "Look", large, false);
        ASSERT_NE(QRPreviewDialog::openPreview(), nullptr);
        ASSERT_TRUE(outsidepictures::answersWhileHeld(held, 0, 1));
        EXPECT_EQ(held.onMainThread(), 0);
        reads += held.of(large);
        auto* label = QRPreviewDialog::openPreview()->findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr);
        const int side = vorq::DpiTool::scaleDefault(c.edge);
        EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(side, side));
        QRPreviewDialog::closePreview();
    }
    EXPECT_EQ(reads, 2) << "once at each size";
}

} // namespace
