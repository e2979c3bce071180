#include "UiTestSupport.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

using namespace vorq;

namespace {

QWidget* dialogButtons()
{
    auto* row = new QHBoxLayout;
    auto* cancel = new PushButton("Cancel");
    auto* confirm = new PushButton("Confirm");
    confirm->setObjectName("PrimaryBtn");
    auto* inbox = new ReadDotButton("Inbox");
    inbox->changeShowDot(true);
    for (PushButton* button : {cancel, confirm, static_cast<PushButton*>(inbox)}) {
        button->setFont(UiUtils::getDefaultFont(12, 50));
        button->setFixedSize(DpiTool::scaleDefault(QSize(72, 28)));
        row->addWidget(button);
    }
    auto* on = new RadioButton("On");
    on->setChecked(true);
    auto* off = new RadioButton("Off");
    for (RadioButton* radio : {on, off}) {
        radio->setFont(UiUtils::getDefaultFont(12, 50));
        radio->changeStyleSize(DpiTool::scaleDefault(16), DpiTool::scaleDefault(16));
        row->addWidget(radio);
    }
    QWidget* panel = goldenPanel(row);
    testsupport::picturedWithoutFocus(panel);
    return panel;
}

// The toast on show: made through the one way there is, then handed over.
QWidget* toast(int level, const QString& text)
{
    Toast::show(level, text, nullptr, false, 60000);
    const QList<Toast*> toasts = visibleToasts();
    return toasts.size() == 1 ? toasts.first() : nullptr;
}

QWidget* menu()
{
    auto* menu = new Menu(120, 14);
    menu->setAction(":/images/menu/copy.png", "Copy", nullptr);
    menu->setAction(":/images/menu/paste.png", "Paste", nullptr);
    menu->setAction(":/images/menu/cut.png", "Cut", nullptr);
    menu->addSeparator();
    menu->setAction(":/images/menu/forward.png", "Forward", nullptr);
    menu->setAction(":/images/menu/save.png", "Save as", nullptr);
    menu->setAction(":/images/menu/delete.png", "Delete", nullptr);
    return menu;
}

QWidget* lineEdits()
{
    auto* column = new QVBoxLayout;
    auto* empty = new LineEdit;
    empty->setPlaceholderText("Search customers");
    auto* filled = new LineEdit;
    filled->setText("Order 20231102-0042");
    auto* readOnly = new LineEdit;
    readOnly->setText("Read only");
    readOnly->setReadOnly(true);
    // Named as the windows that place them name them, by the label beside or their own name.
    empty->setAccessibleName("Search customers");
    filled->setAccessibleName("Order number");
    readOnly->setAccessibleName("Remark");
    for (LineEdit* edit : {empty, filled, readOnly}) {
        edit->setFont(UiUtils::getDefaultFont(12, 50));
        edit->setFixedSize(DpiTool::scaleDefault(QSize(200, 30)));
        column->addWidget(edit);
    }
    // A focused field would draw its caret into the picture.
    QWidget* panel = goldenPanel(column);
    testsupport::picturedWithoutFocus(panel);
    return panel;
}

// Unread badges of both forms for 9, 10 and 100 on cells of a list.
class Badges : public QWidget
{
public:
    Badges() { setFixedSize(DpiTool::scaleDefault(QSize(180, 120))); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int row = height() / 3;
        const int counts[] = {9, 10, 100};
        for (int i = 0; i < 3; ++i) {
            CustomPainter cell(&painter, QRect(0, i * row, width(), row));
            cell.drawUnreadCount(QRect(0, 0, width() / 2, row), DpiTool::scaleDefault(8), DpiTool::scaleDefault(16),
                                 counts[i]);
            cell.drawUnreadCount(DpiTool::scaleDefault(18), width() - DpiTool::scaleDefault(8), counts[i]);
        }
    }
};

class GoldensTest : public testsupport::InEachLanguage, public UiTest
{
    // What a check of the language leaves out: the texts the test gives the widgets.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Cancel"), QStringLiteral("Confirm"), QStringLiteral("Inbox"), QStringLiteral("On"),
        QStringLiteral("Off"), QStringLiteral("Saved"), QStringLiteral("The file could not be sent"),
        QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Cut"), QStringLiteral("Forward"),
        QStringLiteral("Save as"), QStringLiteral("Delete"), QStringLiteral("Search customers"),
        QStringLiteral("Order 2023"), QStringLiteral("Read only"),
        QStringLiteral("Order number"), QStringLiteral("Remark")}};
};

TEST_P(GoldensTest, WidgetsLookAsTheirGoldens)
{
    const int dpi = GetParam().dpi;
    const auto suffix = QString("_%1").arg(dpi);
    const std::pair<QString, std::function<QWidget*()>> widgets[] = {
        {"buttons", dialogButtons},
        {"toast_success", [] { return toast(Toast::Success, "Saved"); }},
        {"toast_error", [] {
             return toast(Toast::Error, "The file could not be sent: the customer has left the session, the "
                                        "transfer was cancelled by the server, and the copy kept on this computer "
                                        "was removed by the clean-up of old downloads.");
         }},
        {"menu_icons", menu},
        {"line_edits", lineEdits},
        {"badges", [] { return new Badges; }},
    };
    for (const auto& [name, make] : widgets) {
        const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name + suffix, dpi, "geekblue", make);
        EXPECT_TRUE(result.matched) << name.toStdString() << suffix.toStdString() << ": " << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, GoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

TEST(GoldenComparison, TolerancesOfChannelsAndCount)
{
    // However large the picture, 33 differing pixels fail it: a flipped check box or one
    // letter changed in a whole window is no share of it.
    for (const QSize size : {QSize(40, 25), QSize(1920, 1080)}) {
        QImage expected(size, QImage::Format_ARGB32);
        expected.fill(QColor(100, 100, 100, 255));
        QImage actual = expected;
        actual.setPixelColor(0, 0, QColor(108, 92, 100, 247));
        EXPECT_TRUE(testsupport::compareImages(actual, expected).matched);
        for (int i = 0; i < 32; ++i)
            actual.setPixelColor(i, 1, QColor(109, 100, 100));
        EXPECT_TRUE(testsupport::compareImages(actual, expected).matched) << "32 differ";
        actual.setPixelColor(0, 2, QColor(100, 100, 100, 246));
        QImage diff;
        const testsupport::GoldenResult more = testsupport::compareImages(actual, expected, &diff);
        EXPECT_FALSE(more.matched);
        EXPECT_EQ(more.message, "33 of " + std::to_string(size.width() * size.height()) + " pixels differ");
        EXPECT_EQ(diff.pixelColor(0, 2), QColor(255, 0, 0));
        EXPECT_NE(diff.pixelColor(0, 0), QColor(255, 0, 0));
        EXPECT_FALSE(testsupport::compareImages(actual.copy(0, 0, size.width(), size.height() - 1), expected).matched);
    }
}

TEST(GoldenComparison, ADifferentGoldenFailsAndLeavesThePictures)
{
    const QByteArray updating = qgetenv("VORQ_UPDATE_GOLDENS");
    qunsetenv("VORQ_UPDATE_GOLDENS");
    QTemporaryDir folder;
    // The pictures of a mismatch go to the working folder: this test's own.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QImage changed(kGoldens + "/buttons_96.png");
    ASSERT_FALSE(changed.isNull());
    {
        QPainter painter(&changed);
        painter.fillRect(10, 10, 20, 20, Qt::black);
    }
    ASSERT_TRUE(changed.save(folder.filePath("changed.png")));
    const testsupport::GoldenResult result = testsupport::matchesGolden(folder.path(), "changed", 96, "geekblue", dialogButtons);
    EXPECT_FALSE(result.matched) << result.message;
    const QImage actual(QDir::current().filePath("golden-failures/changed.actual.png"));
    const QImage diff(QDir::current().filePath("golden-failures/changed.diff.png"));
    EXPECT_EQ(actual.size(), changed.size());
    EXPECT_EQ(diff.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_FALSE(testsupport::matchesGolden(folder.path(), "missing", 96, "geekblue", dialogButtons).matched);
    QDir::setCurrent(workingFolder);
    if (!updating.isEmpty())
        qputenv("VORQ_UPDATE_GOLDENS", updating);
}

TEST(GoldenComparison, ARecordThatDiffersFailsWhateverThePixels)
{
    const QByteArray updating = qgetenv("VORQ_UPDATE_GOLDENS");
    qunsetenv("VORQ_UPDATE_GOLDENS");
    QTemporaryDir folder;
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    ASSERT_TRUE(QFile::copy(kGoldens + "/buttons_96.png", folder.filePath("same.png")));
    QFile golden(kGoldens + "/buttons_96.record.txt");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray record = golden.readAll();
    const auto writeRecord = [&](const QByteArray& text) {
        QFile file(folder.filePath("same.record.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    writeRecord(record);
    const testsupport::GoldenResult same = testsupport::matchesGolden(folder.path(), "same", 96, "geekblue", dialogButtons);
    EXPECT_TRUE(same.matched) << same.message;
    // One button's text and one enabled state: no pixel budget lets either pass.
    for (const auto& [from, to] : {std::pair<QByteArray, QByteArray>{"text=\"", "text=\"X"}, {"\n", " disabled\n"}}) {
        QByteArray changed = record;
        const int at = changed.indexOf(from);
        ASSERT_GE(at, 0) << from.toStdString();
        changed.replace(at, from.size(), to);
        writeRecord(changed);
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(folder.path(), "same", 96, "geekblue", dialogButtons);
        EXPECT_FALSE(result.matched) << to.toStdString();
        EXPECT_NE(result.message.find("the record differs at line"), std::string::npos) << result.message;
        QFile actual(QDir::current().filePath("golden-failures/same.record.txt"));
        ASSERT_TRUE(actual.open(QIODevice::ReadOnly));
        EXPECT_EQ(actual.readAll(), record);
    }
    QFile::remove(folder.filePath("same.record.txt"));
    const testsupport::GoldenResult missing = testsupport::matchesGolden(folder.path(), "same", 96, "geekblue", dialogButtons);
    EXPECT_FALSE(missing.matched);
    EXPECT_NE(missing.message.find("no record"), std::string::npos) << missing.message;
    QDir::setCurrent(workingFolder);
    if (!updating.isEmpty())
        qputenv("VORQ_UPDATE_GOLDENS", updating);
}

// Two buttons on a line and a third below it, made in another order: the record lists them as drawn, each with its place, so that a record fails
// when a widget moves or two swap, and stays the same when nothing does.
TEST(GoldenComparison, TheRecordListsTheWidgetsAsDrawnEachWithItsPlace)
{
    testsupport::useDpiAndSkin(96, "geekblue");
    auto* line = new QHBoxLayout;
    auto* column = new QVBoxLayout;
    column->addLayout(line);
    const std::unique_ptr<QWidget> panel(goldenPanel(column));
    // Made in an order other than the one drawn: the one below first, then the line's right one.
    auto* below = new PushButton("Below", panel.get());
    auto* right = new PushButton("Right", panel.get());
    auto* left = new PushButton("Left", panel.get());
    line->addWidget(left);
    line->addWidget(right);
    column->addWidget(below);
    for (PushButton* button : {below, left, right})
        button->setFixedSize(DpiTool::scaleDefault(QSize(90, 28)));
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->show();
    QApplication::processEvents();
    const QString record = testsupport::windowRecord(panel.get());
    const QStringList lines = record.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << record.toStdString();
    const auto lineOf = [&](const PushButton* button) {
        const QPoint at = button->mapTo(panel.get(), QPoint());
        return QStringLiteral("  vorq::PushButton @%1,%2 90x28 text=\"%3\"")
            .arg(at.x())
            .arg(at.y())
            .arg(button->text())
            .toStdString();
    };
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("QWidget#GoldenPanel @0,0 "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1].toStdString(), lineOf(left));
    EXPECT_EQ(lines[2].toStdString(), lineOf(right));
    EXPECT_EQ(lines[3].toStdString(), lineOf(below));
    const struct
    {
        const char* change;
        std::function<void()> make;
        bool same;
    } cases[] = {
        {"nothing", [] {}, true},
        {"the two on a line swapped", [&] {
             line->removeWidget(left);
             line->addWidget(left);
         }, false},
        {"one moved by a pixel", [&] { column->setSpacing(column->spacing() + 1); }, false},
        {"one a pixel wider", [&] { below->setFixedWidth(below->width() + 1); }, false},
    };
    for (const auto& [change, make, same] : cases) {
        SCOPED_TRACE(change);
        const QString before = testsupport::windowRecord(panel.get());
        make();
        panel->layout()->activate();
        QApplication::processEvents();
        EXPECT_EQ(testsupport::windowRecord(panel.get()) == before, same) << before.toStdString();
    }
}

// In English a Chinese text fails the window whatever its picture; in Chinese the window is
// compared with its Chinese golden, and without one it is checked for its language alone.
TEST(GoldenComparison, EachLanguageHasItsGoldenAndTheOtherLanguageFailsTheWindow)
{
    const QByteArray updating = qgetenv("VORQ_UPDATE_GOLDENS");
    qunsetenv("VORQ_UPDATE_GOLDENS");
    QTemporaryDir folder;
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    for (const char* file : {".png", ".record.txt"})
        ASSERT_TRUE(QFile::copy(kGoldens + "/buttons_96" + file, folder.filePath(QStringLiteral("same") + file)));
    const testsupport::InEnglish english;
    EXPECT_TRUE(testsupport::matchesGolden(folder.path(), "same", 96, "geekblue", dialogButtons).matched);
    const auto withChinese = [] {
        QWidget* window = dialogButtons();
        window->findChild<PushButton*>()->setToolTip(QString::fromUtf8("取消"));
        return window;
    };
    const testsupport::GoldenResult foreign =
        testsupport::matchesGolden(folder.path(), "same", 96, "geekblue", withChinese);
    EXPECT_FALSE(foreign.matched);
    EXPECT_NE(foreign.message.find("in the other language than English"), std::string::npos) << foreign.message;
    {
        const testsupport::InChinese chinese;
        // No Chinese golden: the English texts alone fail it.
        const testsupport::GoldenResult untranslated =
            testsupport::matchesGolden(folder.path(), "same", 96, "geekblue", dialogButtons);
        EXPECT_FALSE(untranslated.matched);
        EXPECT_NE(untranslated.message.find("has no golden in Chinese"), std::string::npos) << untranslated.message;
        EXPECT_NE(untranslated.message.find("in the other language than Chinese"), std::string::npos)
            << untranslated.message;
        const testsupport::GivenTexts given({"Cancel", "Confirm", "Inbox", "On", "Off"});
        EXPECT_TRUE(testsupport::matchesGolden(folder.path(), "same", 96, "geekblue", dialogButtons).matched);
        // With one, the picture and the record are compared with it.
        for (const char* file : {".png", ".record.txt"})
            ASSERT_TRUE(
                QFile::copy(kGoldens + "/toast_success_96" + file, folder.filePath(QStringLiteral("same_zh") + file)));
        const testsupport::GoldenResult other =
            testsupport::matchesGolden(folder.path(), "same", 96, "geekblue", dialogButtons);
        EXPECT_FALSE(other.matched);
        EXPECT_NE(other.message.find("same_zh"), std::string::npos) << other.message;
    }
    QDir::setCurrent(workingFolder);
    if (!updating.isEmpty())
        qputenv("VORQ_UPDATE_GOLDENS", updating);
}

} // namespace
