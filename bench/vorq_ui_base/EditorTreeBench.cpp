/*
 * Times the library's text editor and tree beside plain Qt doing comparable work: pasting text,
 * typing into a long message, loading pictures and rebuilding a tree. Each benchmark prepares its
 * input before the timed loop, and the two sides of a pair draw on the same generators, such as
 * chatText, pictures or groupId and rowId, so that they handle equal data. The picture files are
 * written once and shared by the four picture benchmarks.
 */
#include "EditorBenchSupport.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/inner/TextCopyHelper.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include "vorq_base/JSONUtils.h"

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>

#include <memory>

using namespace vorq;

namespace {

const int kPastedBytes = 100 * 1024;
const int kMessageChars = 5000;
const int kPastedPictures = 30;
// 100 groups with 49 rows each make 100 + 4,900 = 5,000 nodes.
const int kGroups = 100;
const int kRowsPerGroup = 49;
const QSize kDisplaySize(120, 96);

// Chat text: words, a web address now and then, a line break every few sentences.
QString chatText(int chars)
{
    const QString sentence = "Your parcel left the warehouse today, see www.example.com/track for the route. ";
    QString text;
    // The size is taken before the append. A sentence has 79 characters, so the sizes run 0, 80,
    // 159, 238: 0 and 238 divide by 7 and add a break, 80 and 159 do not, and from there every
    // third sentence ends a line.
    while (text.size() < chars)
        text += sentence + (text.size() % 7 == 0 ? "\n" : "");
    // The loop overshoots by up to a sentence; the cut makes the length exactly the one asked for.
    text.truncate(chars);
    return text;
}

// QTextEdit keeps insertFromMimeData protected; the using declaration makes it callable from the
// benchmark.
class PlainEdit : public QTextEdit
{
public:
    using QTextEdit::insertFromMimeData;
};

void BM_Paste100KB_TextEdit(benchmark::State& state)
{
    TextEdit edit;
    QMimeData data;
    data.setText(chatText(kPastedBytes));
    for (auto _ : state) {
        // Emptying the editor is part of the measured time, here and in the plain version. Without
        // it the text would grow by 100 KB at each iteration.
        edit.clearText();
        edit.insertMimeData(&data);
    }
}

void BM_Paste100KB_PlainQTextEdit(benchmark::State& state)
{
    PlainEdit edit;
    QMimeData data;
    data.setText(chatText(kPastedBytes));
    for (auto _ : state) {
        edit.clear();
        edit.insertFromMimeData(&data);
    }
}

// One key typed and taken back at the end of a long message.
void typeInLongMessage(benchmark::State& state, QTextEdit& edit)
{
    // setPlainText is not virtual, so through this reference both editors are filled by
    // QTextEdit's own version.
    edit.setPlainText(chatText(kMessageChars));
    edit.moveCursor(QTextCursor::End);
    typeAKeyAndTakeItBack(state, edit);
}

void BM_Keystroke5000Chars_TextEdit(benchmark::State& state)
{
    TextEdit edit;
    typeInLongMessage(state, edit);
}

void BM_Keystroke5000Chars_PlainQTextEdit(benchmark::State& state)
{
    QTextEdit edit;
    typeInLongMessage(state, edit);
}

// Photos as a camera makes them, and smaller ones as a paste brings them.
struct PictureFiles
{
    QTemporaryDir dir;
    QString large;
    QList<QUrl> pasted;

    PictureFiles()
    {
        // 5000 x 4000 is 20 million pixels. A new QImage has undefined content, so the first fill
        // covers the whole of it.
        QImage photo(5000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        painter.fillRect(photo.rect(), QColor("#2F54EB"));
        painter.fillRect(1000, 800, 3000, 2400, QColor("#FA8C16"));
        painter.end();
        large = dir.filePath("camera.jpg");
        photo.save(large, "JPG", 85);
        // 1600 x 1280 keeps the 5:4 shape of the photo, as does the 120 x 96 display size, so
        // scaling does not distort the picture.
        const QImage small = photo.scaled(1600, 1280);
        for (int i = 0; i < kPastedPictures; ++i) {
            const QString path = dir.filePath(QString("pasted%1.jpg").arg(i));
            small.save(path, "JPG", 85);
            pasted << QUrl::fromLocalFile(path);
        }
    }
};

// The files are made at the first call and stay until the program exits, when the temporary
// directory removes itself. Callers fetch their paths before the timed loop, which keeps the
// encoding out of the measurement.
PictureFiles& pictures()
{
    static PictureFiles files;
    return files;
}

// The scaled size has to be set before read(): the JPEG reader can then decode at a reduced scale
// instead of building all the pixels first. A failed read gives a null image.
QImage readAtDisplaySize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    reader.setScaledSize(kDisplaySize);
    return reader.read();
}

void BM_Picture20MP_TextEdit(benchmark::State& state)
{
    const QString path = pictures().large;
    TextEdit edit(nullptr, false, TextEdit::Picture);
    for (auto _ : state) {
        edit.clearText();
        edit.insertImage(path, QString());
    }
}

void BM_Picture20MP_QImageReader(benchmark::State& state)
{
    const QString path = pictures().large;
    for (auto _ : state)
        benchmark::DoNotOptimize(readAtDisplaySize(path));
}

// Copied from another chat input: the editor's own format.
void BM_Paste30Pictures_TextEdit(benchmark::State& state)
{
    // The clipboard data is a JSON array with one object of type "image" and a local path per
    // picture, stored as Base64 under the editor's own format.
    Json::Value items(Json::arrayValue);
    for (const QUrl& url : pictures().pasted) {
        Json::Value item;
        item["type"] = "image";
        item["path"] = url.toLocalFile().toStdString();
        items.append(item);
    }
    QMimeData data;
    data.setData(TextCopyHelper::kEditFormat, QByteArray::fromStdString(JSONUtils::stringFromJSON(items)).toBase64());
    TextEdit edit(nullptr, false, TextEdit::Picture);
    for (auto _ : state) {
        edit.clearText();
        edit.insertMimeData(&data);
    }
}

void BM_Paste30Pictures_QImageReader(benchmark::State& state)
{
    const QList<QUrl> urls = pictures().pasted;
    for (auto _ : state) {
        // The baseline decodes the same 30 files one after another, with no editor or document
        // involved.
        for (const QUrl& url : urls)
            benchmark::DoNotOptimize(readAtDisplaySize(url.toLocalFile()));
    }
}

// A minimal cell that draws the node's key and reports the same hit value everywhere, so little
// drawing cost is mixed into the tree's own work.
class NameCell : public ITreeCell
{
public:
    void setNode(TreeNode* node) override { boundNode = node; }
    void resetNode() override { boundNode = nullptr; }
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override
    {
        painter->drawText(option.rect, Qt::AlignVCenter, node->nodeKey());
        return 0;
    }
    int hitTest(TreeNode*, const QPoint&, const QRect&) override { return 0; }
    QString tooltipText(int) override { return QString(); }
};

class NameDelegate : public ITreeDelegate
{
public:
    int cellHeight() override { return 32; }
    QSize cellSizeHint(TreeNode*, const QRect& rect) override { return QSize(rect.width(), 32); }
    Cell createCell(TreeNode*) override { return std::make_shared<NameCell>(); }
    Qt::ItemFlags nodeFlags(TreeNode*) override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    // Nothing to release: the benchmark gives its nodes null data.
    void releaseNodeData(int, void*) override {}
};

QString groupId(int group)
{
    return QString("group%1").arg(group);
}

// The group number is part of the id, so ids differ across groups: group 4, row 10 is
// "customer4-10".
QString rowId(int group, int row)
{
    return QString("customer%1-%2").arg(group).arg(row);
}

// 5,000 rows in 100 groups, every other group open and a row current, rebuilt with the
// open groups and the current row kept, and painted.
void BM_ReplaceNodes5000KeepState_TreeWidget(benchmark::State& state)
{
    TreeWidget tree(new NameDelegate);
    tree.resize(300, 600);
    tree.show();
    // Each call allocates new nodes with the same ids. Only the ids link an old row to its
    // successor, and the allocation counts towards the measured time, as it does in the baseline.
    auto build = [] {
        QVector<TreeNode*> groups;
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new TreeNode(TreeNode::kGroupType, groupId(g), nullptr);
            for (int r = 0; r < kRowsPerGroup; ++r)
                group->appendChild(0, rowId(g, r), nullptr);
            groups << group;
        }
        return groups;
    };
    tree.replaceNodes(build(), false);
    // Even groups are opened, 50 in all. Group 4 is among them, so the current row set below lies
    // in an open group.
    for (int g = 0; g < kGroups; g += 2)
        tree.expand(tree.model()->index(g, 0));
    tree.setCurrentNode(QStringList{groupId(4), rowId(4, 10)});
    for (auto _ : state) {
        tree.replaceNodes(build(), true);
        tree.viewport()->repaint();
    }
}

// Clearing the model loses the open groups and the current row, so each iteration restores them by
// position. Row 10 under group 4 is the same row the tree benchmark makes current.
void BM_ReplaceNodes5000KeepState_QStandardItemModel(benchmark::State& state)
{
    QStandardItemModel model;
    QTreeView view;
    view.setModel(&model);
    view.setHeaderHidden(true);
    view.resize(300, 600);
    view.show();
    for (auto _ : state) {
        model.clear();
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new QStandardItem(groupId(g));
            for (int r = 0; r < kRowsPerGroup; ++r)
                group->appendRow(new QStandardItem(rowId(g, r)));
            model.appendRow(group);
        }
        for (int g = 0; g < kGroups; g += 2)
            view.expand(model.index(g, 0));
        view.setCurrentIndex(model.index(10, 0, model.index(4, 0)));
        view.viewport()->repaint();
    }
}

// Registered in pairs with the plain Qt side first, so the two results stand next to each other in
// the report.
BENCHMARK(BM_Paste100KB_PlainQTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste100KB_TextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke5000Chars_PlainQTextEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke5000Chars_TextEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Picture20MP_QImageReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture20MP_TextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste30Pictures_QImageReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste30Pictures_TextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceNodes5000KeepState_QStandardItemModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceNodes5000KeepState_TreeWidget)->Unit(benchmark::kMillisecond);

} // namespace
