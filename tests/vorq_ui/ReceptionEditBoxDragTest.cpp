// The reception input box under the real pointer, under a virtual X server: xdotool
// presses, moves and releases as the agent's hand does, so drags run their own loop over
// real drag-and-drop events.
#include "RealPointer.h"
#include "ReceptionEditBoxTest.h"

#include "common/TestSupport.h"
#include "vorq_ui/reception/chat/ToolsSettingDialog.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDrag>
#include <QGraphicsView>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace vorq;

namespace editboxdragtest {

const int kWaitMs = 20000;

// A file manager's row: pressed and moved, it drags the file's address.
class FileSource : public QWidget
{
public:
    explicit FileSource(const QString& path)
        : m_path(path)
    {
        resize(120, 60);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->pos(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->pos() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_path)});
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString m_path;
    QPoint m_pressedAt;
};

class RealWindowsEditBoxDragTest : public ReceptionEditBoxTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs a window system";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_FAIL() << "xdotool is missing";
        ReceptionEditBoxTest::SetUp();
    }

    static QPoint centre(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    static int messagesOfType(const char* type)
    {
        int count = 0;
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == "chat_message" && packet["body"]["type"].asString() == type)
                ++count;
        return count;
    }
};

// A picture dragged from another window onto the text goes out as a picture, a text file
// as a file; neither leaves its address in the text.
TEST_F(RealWindowsEditBoxDragTest, AFileDroppedOnTheTextGoesOutByItsKind)
{
    ReceptionEditBoxWidget* box = makeBox(open("realdrop1"));
    box->move(420, 120);
    QTemporaryDir folder;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    const QString image = folder.filePath("dragged.png");
    ASSERT_TRUE(picture.save(image));
    const QString text = folder.filePath("notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a few notes");
    }
    const struct
    {
        QString path;
        const char* type;
    } rows[] = {{image, "image"}, {text, "file"}};
    for (const auto& row : rows) {
        FileSource source(row.path);
        source.move(60, 120);
        source.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
        testsupport::pumpFor(200);
        const int before = messagesOfType(row.type);
        uitest::drag(centre(&source), centre(box->textEdit()));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return messagesOfType(row.type) == before + 1; }, kWaitMs))
            << row.type;
        EXPECT_FALSE(plainText(box).contains(QLatin1String("file:"))) << row.type;
    }
}

// A tool's row dragged by its handle onto another row swaps the two, as the agent sees
// them in the list.
TEST_F(RealWindowsEditBoxDragTest, AToolRowDraggedOntoAnotherSwapsThem)
{
    storeToolsSetting("");
    ReceptionEditBoxWidget* box = makeBox(open("realtools1"));
    QTest::mouseClick(box->toolButton("Setting"), Qt::LeftButton);
    ToolsSettingDialog* dialog = ToolsSettingDialog::openDialog();
    ASSERT_NE(nullptr, dialog);
    dialog->move(200, 150);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    testsupport::pumpFor(300);
    TreeWidget* tree = dialog->orderList();
    const auto listed = [&] {
        QStringList keys;
        for (int i = 0; i < tree->nodeCount(); ++i)
            keys << tree->node(i)->nodeKey();
        return keys;
    };
    ASSERT_EQ(QStringList({"font_setting", "calc_setting", "red_packet_setting", "invite_order_setting"}), listed());
    const auto rowCentre = [&](int row) {
        return tree->viewport()->mapToGlobal(tree->visualRect(tree->model()->index(row, 0)).center());
    };
    uitest::drag(rowCentre(3), rowCentre(0));
    EXPECT_EQ(QStringList({"invite_order_setting", "calc_setting", "red_packet_setting", "font_setting"}), listed());
    dialog->close();
}

// The screenshot tool itself (no stand-in for it): the agent drags a selection and takes
// it with Return. One of 20 x 20 pixels goes into the text as a picture, one of 19 x 19 is
// refused with its toast.
TEST_F(RealWindowsEditBoxDragTest, TheScreenshotToolsSelectionGoesIntoTheTextOrIsTooSmall)
{
    ReceptionEditBoxWidget* box = makeBox(open("realshot1"));
    box->move(300, 300);
    const auto takeSelection = [](QSize size) {
        auto taken = std::make_shared<bool>(false);
        QTimer::singleShot(0, qApp, [size, taken] {
            // The tool's dialog, known by its class (the tool is linked into the library only).
            QPointer<QDialog> dialog;
            testsupport::pumpUntil(
                [&] {
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* shown = qobject_cast<QDialog*>(widget))
                            if (shown->inherits("ZorvanScreenShotDialog") && shown->isVisible()
                                && shown->windowHandle() && shown->windowHandle()->isExposed()
                                && QApplication::activeWindow() == shown)
                                dialog = shown;
                    return !dialog.isNull();
                },
                kWaitMs);
            if (!dialog)
                return;
            // The view over the whole desktop.
            auto* graphics = dialog->findChild<QGraphicsView*>();
            if (!graphics)
                return;
            // The hand ends one pixel right of its target.
            const QPoint from = graphics->viewport()->mapToGlobal(QPoint(100, 100));
            uitest::drag(from, from + QPoint(size.width() - 1, size.height()));
            QTest::keyClick(graphics, Qt::Key_Return);
            *taken = true;
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        return taken;
    };
    const auto hasPicture = [box] {
        Json::Value content;
        bool image = false;
        box->textEdit()->content2Json(content, image);
        return image;
    };

    std::shared_ptr<bool> taken = takeSelection(QSize(19, 19));
    QTest::mouseClick(box->toolButton("ScreenShot"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *taken; }, kWaitMs));
    EXPECT_TRUE(toastShows(box, QStringLiteral("The screenshot is too small")));
    EXPECT_FALSE(hasPicture());

    taken = takeSelection(QSize(20, 20));
    QTest::mouseClick(box->toolButton("ScreenShot"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *taken; }, kWaitMs));
    EXPECT_TRUE(testsupport::pumpUntil(hasPicture, kWaitMs));
    EXPECT_EQ(QSize(20, 20), QGuiApplication::clipboard()->image().size());
    box->textEdit()->clearText();
}

} // namespace editboxdragtest
