// The quick-reply tree.
// - Filling the tree with 200 groups of 100 phrases, all open, and its first paint, beside
//   a bare QTreeView over a QStandardItemModel with the same rows. Goal: within 2 times.
// - Scrolling the panel's tree over 1,000 phrases with thumbnails (100 pictures, each
//   shown by ten rows), one step and one paint at a time, beside the same QTreeView.
//   The counter "readsPerPicture" should stay at one.
// Run: vorq_ui_bench --benchmark_filter='QuickReply|QRBaseline'
#include "common/Goldens.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/quickReply/QuickReplyCell.h"
#include "vorq_ui/reception/quickReply/QuickReplyDelegate.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// Filling makes 200 x 100 = 20,000 rows. Scrolling divides 1,000 phrases by 100 pictures into 10
// groups of 100 rows, so the phrase count must stay a multiple of the picture count, or the
// integer division drops the rest.
const int kQRGroups = 200;
const int kQRPhrasesPerGroup = 100;
const int kQRScrollPhrases = 1000;
const int kQRPictures = 100;

QQuickReplyPhrase qrPhraseAt(int group, int row)
{
    QQuickReplyPhrase phrase;
    phrase.qrType = 1;
    phrase.groupID = group + 1;
    // Numbers stay unique while a group has at most 1,000 rows: group 0 row 99 gives 100, group 1
    // row 0 gives 1001.
    phrase.phraseID = group * 1000 + row + 1;
    phrase.quickCode = QStringLiteral("c%1").arg(row);
    phrase.content = QStringLiteral("Phrase %1 of group %2, a courtesy answer to the customer").arg(row).arg(group);
    return phrase;
}

// Returns the group nodes with their phrases already appended, for the caller to hand to a tree.
// An empty picture list leaves url and localName as constructed.
QVector<vorq::TreeNode*> qrNodes(vorq::QuickReplyDelegate& delegate, int groups, int perGroup,
                                 const QStringList& pictures)
{
    QVector<vorq::TreeNode*> nodes;
    for (int g = 0; g < groups; ++g) {
        QTeamInfo group;
        group.teamType = 1;
        // The same number qrPhraseAt puts in groupID, so a phrase and its group agree.
        group.numericID = g + 1;
        group.teamName = QStringLiteral("Group %1").arg(g);
        vorq::TreeNode* node = vorq::QuickReplyDelegate::newGroupNode(group);
        for (int r = 0; r < perGroup; ++r) {
            QQuickReplyPhrase phrase = qrPhraseAt(g, r);
            if (!pictures.isEmpty()) {
                // Address and local file share one index, so a picture keeps the same pair
                // wherever it is shown. With 100 pictures, row 7 of any group gets the picture at
                // index 7.
                phrase.url = QStringLiteral("https://img.example/%1.png").arg(r % pictures.size());
                phrase.localName = pictures.at(r % pictures.size());
            }
            delegate.appendPhraseNode(node, phrase);
        }
        nodes.append(node);
    }
    return nodes;
}

// The caller owns the model. appendRow passes the items to their parents, so deleting the model
// frees them too.
QStandardItemModel* qrBaselineModel(int groups, int perGroup)
{
    auto* model = new QStandardItemModel;
    for (int g = 0; g < groups; ++g) {
        auto* group = new QStandardItem(QStringLiteral("Group %1 (%2/100)").arg(g).arg(perGroup));
        for (int r = 0; r < perGroup; ++r) {
            const QQuickReplyPhrase phrase = qrPhraseAt(g, r);
            group->appendRow(new QStandardItem(phrase.quickCode + QLatin1Char(' ') + phrase.content));
        }
        model->appendRow(group);
    }
    return model;
}

// The time of a turn covers making the delegate, tree and nodes, opening the groups, drawing, and
// destroying the tree at the end of the loop body. The tree is not shown first, as grab() renders
// a hidden widget too.
void QuickReplyFillTree(benchmark::State& state)
{
    // The skin's pictures (the group arrows) drawn as in the workbench.
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    for (auto _ : state) {
        auto* delegate = new vorq::QuickReplyDelegate(nullptr, false, true);
        vorq::TreeWidget tree(delegate);
        tree.resize(300, 700);
        tree.replaceNodes(qrNodes(*delegate, kQRGroups, kQRPhrasesPerGroup, {}), false);
        tree.expandAllNode(true);
        benchmark::DoNotOptimize(tree.grab());
    }
}
BENCHMARK(QuickReplyFillTree)->Unit(benchmark::kMillisecond);

void QRBaselineFillTreeView(benchmark::State& state)
{
    for (auto _ : state) {
        QTreeView view;
        view.resize(300, 700);
        std::unique_ptr<QStandardItemModel> model(qrBaselineModel(kQRGroups, kQRPhrasesPerGroup));
        view.setModel(model.get());
        view.expandAll();
        benchmark::DoNotOptimize(view.grab());
        // The model is declared after the view and so is destroyed before it; detaching it here
        // means the view no longer refers to it by then.
        view.setModel(nullptr);
    }
}
BENCHMARK(QRBaselineFillTreeView)->Unit(benchmark::kMillisecond);

void QuickReplyScrollWithThumbnails(benchmark::State& state)
{
    QTemporaryDir folder;
    QStringList pictures;
    for (int i = 0; i < kQRPictures; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        // Hues run from 0 to 297 in steps of 3, so the 100 pictures differ in colour; the modulo
        // keeps the hue below 360, as fromHsv requires.
        image.fill(QColor::fromHsv(i * 3 % 360, 180, 200));
        pictures << folder.filePath(QStringLiteral("p%1.png").arg(i));
        image.save(pictures.last());
    }
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    // The benchmark library may call this function more than once while the cache instance is
    // shared, so it is cleared before the new tree paints.
    vorq::QRPictureCache::instance().clear();
    auto* delegate = new vorq::QuickReplyDelegate(nullptr, false, true);
    vorq::TreeWidget tree(delegate);
    tree.resize(300, 700);
    tree.replaceNodes(qrNodes(*delegate, kQRScrollPhrases / kQRPictures, kQRPictures, pictures), false);
    tree.expandAllNode(true);
    tree.show();
    QScrollBar* bar = tree.verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        // Moves three single steps a turn and starts over once the end is reached. With a maximum
        // of 1000 and a single step of 20, 960 becomes 1020, which the bar clamps to 1000, and the
        // next turn goes back to 0.
        position = position >= bar->maximum() ? 0 : position + bar->singleStep() * 3;
        bar->setValue(position);
        tree.repaint();
        QCoreApplication::processEvents();
    }
    // Reads land later; the count is what was started.
    state.counters["readsPerPicture"] =
        double(vorq::QRPictureCache::instance().readCount()) / double(kQRPictures);
}
BENCHMARK(QuickReplyScrollWithThumbnails)->Unit(benchmark::kMicrosecond);

void QRBaselineScrollTreeView(benchmark::State& state)
{
    QTreeView view;
    view.resize(300, 700);
    // The same 10 groups of 100 rows as the panel's tree, but as text without pictures.
    std::unique_ptr<QStandardItemModel> model(qrBaselineModel(kQRScrollPhrases / kQRPictures, kQRPictures));
    view.setModel(model.get());
    view.expandAll();
    view.show();
    QScrollBar* bar = view.verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = position >= bar->maximum() ? 0 : position + bar->singleStep() * 3;
        bar->setValue(position);
        view.repaint();
        QCoreApplication::processEvents();
    }
    view.setModel(nullptr);
}
BENCHMARK(QRBaselineScrollTreeView)->Unit(benchmark::kMicrosecond);

} // namespace
