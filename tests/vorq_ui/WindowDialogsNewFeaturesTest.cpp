// The new-feature notices beside the left bar, over the core logged in on the stand-in:
// paging, sizes and placement, pictures decoded off the main thread, the idle countdown and
// the read mark the waiter service keeps.
#include "OutsidePictures.h"
#include "RealPointer.h"
#include "WorkbenchTest.h"

#include "agent/AgentKit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/KeyboardSweep.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "devserver/DevServer.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/windows/NewFeaturesDialog.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/PushButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace newfeaturestest {

// The program's Chinese of one of its texts.
QString chineseOf(const char* context, const char* text)
{
    const testsupport::InChinese chinese;
    return QCoreApplication::translate(context, text);
}

const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";
const QPoint kAnchor(300, 600);

QNewFeatureInfo notice(const QString& title, const QString& content = QString(), const QString& url = QString(),
    const QString& picture = QString())
{
    QNewFeatureInfo info;
    info.title = title;
    info.content = content;
    info.url = url;
    info.localPath = picture;
    return info;
}

class NewFeaturesTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        testsupport::useDpiAndSkin(96, "geekblue");
        ASSERT_TRUE(m_pictures.isValid());
        // A close of the cases' own notes marks the stand-in's read too.
        m_seen = seenMarks();
    }
    // The stand-in's notes as the case found them: a later window case of the process still
    // finds them coming up with its window.
    void TearDown() override
    {
        NewFeaturesDialog::tickMs = 1000;
        delete NewFeaturesDialog::current();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        putBack(m_seen);
    }

    // A picture file of that size: two colour bands, so scaling shows.
    QString picture(const char* name, const QSize& size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x2f, 0x6b, 0xff));
        QPainter painter(&image);
        painter.fillRect(0, 0, size.width(), size.height() / 2, QColor(0xff, 0xb0, 0x20));
        painter.end();
        const QString path = m_pictures.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    static NewFeaturesDialog* open(const QVector<QNewFeatureInfo>& notices)
    {
        NewFeaturesDialog::showDialog(nullptr, kAnchor, notices);
        return NewFeaturesDialog::current();
    }

    static PushButton* button(QWidget* dialog, const QString& text)
    {
        for (PushButton* b : dialog->findChildren<PushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    static QLabel* label(QWidget* dialog, const char* name) { return dialog->findChild<QLabel*>(QLatin1String(name)); }

    static bool closed(const QPointer<NewFeaturesDialog>& dialog)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }

    QTemporaryDir m_pictures;
    SeenMarks m_seen;
};

TEST_F(NewFeaturesTest, PagingShowsOneNoticeAtATimeAndTheCloseButtonCloses)
{
    NewFeaturesDialog* single = open({notice("Only one", "Just this")});
    ASSERT_NE(single, nullptr);
    for (const char* hidden : {"Previous", "Next", "Details"})
        EXPECT_FALSE(button(single, QLatin1String(hidden))->isVisible()) << hidden;
    EXPECT_FALSE(label(single, "indexLbl")->isVisible());

    QPointer<NewFeaturesDialog> dialog = open({notice("First", "One", "https://standin/nf/a"), notice("Second"),
        notice("Third", "Three", "https://standin/nf/c")});
    ASSERT_TRUE(closed(single)) << "the new window replaced the old";
    ASSERT_TRUE(dialog);
    auto* title = dialog->findChild<ElidedLabelEx*>(QStringLiteral("titleLbl"));
    PushButton* prev = button(dialog, QStringLiteral("Previous"));
    PushButton* next = button(dialog, QStringLiteral("Next"));
    PushButton* detail = button(dialog, QStringLiteral("Details"));
    const struct
    {
        PushButton* click; // none for the notice first shown
        const char* index;
        const char* title;
        bool prevEnabled;
        bool nextEnabled;
        bool detailShown;
        bool descShown;
    } steps[] = {
        {nullptr, "1/3", "First", false, true, true, true},
        {next, "2/3", "Second", true, true, false, false},
        {next, "3/3", "Third", true, false, true, true},
        {next, "3/3", "Third", true, false, true, true},
        {prev, "2/3", "Second", true, true, false, false},
        {prev, "1/3", "First", false, true, true, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        if (s.click && s.click->isEnabled())
            QTest::mouseClick(s.click, Qt::LeftButton);
        EXPECT_EQ(label(dialog, "indexLbl")->text(), QLatin1String(s.index));
        EXPECT_TRUE(label(dialog, "indexLbl")->isVisible());
        EXPECT_EQ(title->getLabelText(), QLatin1String(s.title));
        EXPECT_TRUE(prev->isVisible() && next->isVisible());
        EXPECT_EQ(prev->isEnabled(), s.prevEnabled);
        EXPECT_EQ(next->isEnabled(), s.nextEnabled);
        EXPECT_EQ(detail->isVisible(), s.detailShown);
        EXPECT_EQ(label(dialog, "descLbl")->isVisible(), s.descShown);
    }
    QTest::mouseClick(dialog->findChild<PushButton*>(QStringLiteral("closeBtn")), Qt::LeftButton);
    EXPECT_TRUE(closed(dialog));
    EXPECT_EQ(NewFeaturesDialog::current(), nullptr);
    NewFeaturesDialog::updatePos(QPoint(10, 10));
    EXPECT_EQ(NewFeaturesDialog::current(), nullptr) << "no window, nothing to place";
}

TEST_F(NewFeaturesTest, TheHeightFollowsTheNoticeAndGrowsUpwardsPastTheAnchoredHeight)
{
    const QString tall = picture("tall.png", QSize(60, 120));
    const QString wide = picture("wide.png", QSize(960, 240));
    const QString broken = m_pictures.filePath(QStringLiteral("broken.png"));
    QFile garbage(broken);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture at all");
    garbage.close();
    const struct
    {
        const char* name;
        QNewFeatureInfo notice;
        QSize picture; // an empty size when none shows
        int height;
    } cases[] = {
        {"title only", notice("Title"), {}, 100},
        {"with a description", notice("Title", "Description"), {}, 142},
        {"a tall picture enlarged to 240", notice("Title", "Description", {}, tall), {120, 240}, 392},
        {"a wide picture fitted to 240", notice("Title", {}, {}, wide), {240, 60}, 170},
        {"an unreadable picture", notice("Title", "Description", {}, broken), {}, 142},
        {"a missing picture", notice("Title", {}, {}, m_pictures.filePath("gone.png")), {}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<NewFeaturesDialog> dialog = open({c.notice});
        QLabel* image = label(dialog, "imgLbl");
        EXPECT_FALSE(image->isVisible()) << "the picture is decoded elsewhere and shown once ready";
        const QPoint at(kAnchor.x(), kAnchor.y() - qMax(0, c.height - 200));
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                return dialog->height() == c.height && dialog->pos() == at
                    && image->isVisible() == !c.picture.isEmpty();
            },
            3000))
            << dialog->height() << " at " << dialog->y();
        testsupport::pumpFor(150);
        EXPECT_EQ(dialog->size(), QSize(290, c.height));
        EXPECT_EQ(dialog->pos(), at);
        if (!c.picture.isEmpty()) {
            EXPECT_EQ(image->pixmap(Qt::ReturnByValue).size(), c.picture);
        }
        // The left bar moves it along with the main window.
        NewFeaturesDialog::updatePos(QPoint(350, 650));
        EXPECT_EQ(dialog->pos(), QPoint(350, 650 - qMax(0, c.height - 200)));
    }
}

// A notice's picture of 7000x7000 is read by the shared reader at its box's size while the
// main thread keeps turning, and shown once in.
TEST_F(NewFeaturesTest, AHugePictureIsReadOffTheMainThread)
{
    const QString large = m_pictures.filePath(QStringLiteral("large-7000x7000.png"));
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000));
    outsidepictures::Reads reads;
    reads.hold();
    QPointer<NewFeaturesDialog> dialog = open({notice("Pictured", {}, {}, large)});
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    QLabel* image = label(dialog, "imgLbl");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return image->isVisible(); }));
    EXPECT_EQ(image->pixmap(Qt::ReturnByValue).size(), QSize(240, 240));
}

TEST_F(NewFeaturesTest, APictureDecodedTooLateForItsNoticeOrItsWindowIsDropped)
{
    const QString big = picture("big.png", QSize(4000, 3000));
    QPointer<NewFeaturesDialog> dialog = open({notice("Pictured", {}, {}, big), notice("Plain")});
    QTest::mouseClick(button(dialog, QStringLiteral("Next")), Qt::LeftButton);
    testsupport::pumpFor(1500);
    EXPECT_FALSE(label(dialog, "imgLbl")->isVisible());
    EXPECT_LT(dialog->height(), 200) << "the 240 by 180 picture would have grown it past 200";

    // A window gone while its picture decodes: the picture goes nowhere.
    delete open({notice("Pictured", {}, {}, big)});
    delete open({notice("Pictured again", {}, {}, big)});
    testsupport::pumpFor(1500);
    EXPECT_EQ(NewFeaturesDialog::current(), nullptr);
}

TEST_F(NewFeaturesTest, TheCountdownRunsOnlyWhileTheCursorIsOutside)
{
    NewFeaturesDialog::tickMs = 30;
    QPointer<NewFeaturesDialog> dialog = open({notice("Title", "Description")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    QLabel* countdown = label(dialog, "countdownLbl");
    EXPECT_EQ(countdown->text(), QStringLiteral("10s"));
    EXPECT_TRUE(countdown->isVisible());

    testsupport::pumpFor(150);
    QCursor::setPos(dialog->frameGeometry().center());
    ASSERT_EQ(QCursor::pos(), dialog->frameGeometry().center());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(dialog.data(), &enter);
    EXPECT_FALSE(countdown->isVisible()) << "held while the cursor is inside";
    testsupport::pumpFor(30 * 25);
    ASSERT_FALSE(closed(dialog)) << "25 ticks with the cursor inside";
    EXPECT_FALSE(countdown->isVisible());

    QCursor::setPos(dialog->frameGeometry().bottomRight() + QPoint(50, 50));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dialog.data(), &leave);
    EXPECT_EQ(countdown->text(), QStringLiteral("10s"));
    EXPECT_TRUE(countdown->isVisible());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return countdown->text() == QLatin1String("5s"); }, 2000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return closed(dialog); }, 2000)) << "ten ticks after leaving";
}

// The notice takes no keyboard as it comes up; F6 in the window beside it takes the keyboard
// there, its paging and "Details" work by Space and Return, the countdown holds meanwhile, F6
// goes back and Escape closes it, the keyboard back where the agent typed.
TEST_F(NewFeaturesTest, F6TakesTheKeyboardToTheNoticeWhosePagingAndDetailsWorkByKeys)
{
    NewFeaturesDialog::tickMs = 30;
    QWidget owner;
    auto* field = new QLineEdit(&owner);
    owner.resize(400, 300);
    owner.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        owner.activateWindow();
        return QApplication::activeWindow() == &owner;
    }));
    field->setFocus();
    QTest::keyClicks(field, "hello");
    const auto keyboardIn = [](QWidget* window) {
        return QApplication::activeWindow() == window && QApplication::focusWidget()
               && QApplication::focusWidget()->window() == window;
    };
    NewFeaturesDialog::showDialog(&owner, kAnchor,
                                  {notice("First", "One", "https://standin/nf/a"), notice("Second"),
                                   notice("Third", "Three", "https://standin/nf/c")});
    QPointer<NewFeaturesDialog> dialog = NewFeaturesDialog::current();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    // The offscreen platform activates every window it shows; a window manager leaves one
    // shown without activating as it is (RealWindowsNewFeaturesTest).
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        owner.activateWindow();
        return keyboardIn(&owner);
    }));
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_F6);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keyboardIn(dialog); }));
    const auto on = [] {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        return button ? button->text().toStdString() : std::string("no button");
    };
    EXPECT_EQ(on(), "Next");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(label(dialog, "indexLbl")->text(), QStringLiteral("2/3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(label(dialog, "indexLbl")->text(), QStringLiteral("3/3"));
    // "Next" is off on the last: the keyboard goes on to "Details"; Shift+Tab back to "Previous".
    EXPECT_EQ(on(), "Details");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(on(), "Previous");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(label(dialog, "indexLbl")->text(), QStringLiteral("2/3"));
    testsupport::pumpFor(30 * 20);
    ASSERT_FALSE(closed(dialog)) << "20 ticks with the keyboard in the notice";

    // F6 back to the field, the notice left up and counting; F6 again to the notice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keyboardIn(&owner); }));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(field, Qt::Key_F6);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keyboardIn(dialog); }));
    EXPECT_EQ(on(), "Previous") << "the keyboard comes back to where it was in the notice";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(on(), "Next");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(label(dialog, "indexLbl")->text(), QStringLiteral("3/3"));

    // "Details" by Return opens the notice's link and closes the notice.
    {
        UrlCatcher browser({QStringLiteral("https"), QStringLiteral("http")});
        ASSERT_EQ(on(), "Details");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !browser.opened.isEmpty(); }, 10000));
        EXPECT_TRUE(browser.opened.first().toString().contains(QLatin1String("standin/nf/c")));
    }
    EXPECT_TRUE(testsupport::pumpUntil([&] { return closed(dialog); }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return keyboardIn(&owner) && QApplication::focusWidget() == field; }))
        << "the keyboard went back to the field";

    // Escape in the notice closes it as its close box does.
    NewFeaturesDialog::showDialog(&owner, kAnchor, {notice("Only one", "Just this")});
    dialog = NewFeaturesDialog::current();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        owner.activateWindow();
        return keyboardIn(&owner);
    }));
    QTest::keyClick(field, Qt::Key_F6);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keyboardIn(dialog); }));
    EXPECT_EQ(testsupport::controlSelector(QApplication::focusWidget()), "vorq::PushButton#closeBtn")
        << "a notice without paging or link has its close box alone";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return closed(dialog); }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return keyboardIn(&owner) && QApplication::focusWidget() == field; }));
    EXPECT_EQ(field->text(), QStringLiteral("hello"));
}

// The stand-in's notice comes once, with the pull after the login, and a close of any note
// (the other cases' own) marks it read: a case in a process of its own.
class NewFeaturesPullTest : public NewFeaturesTest
{
};

TEST_F(NewFeaturesPullTest, ItsOwnClosesMarkTheNoticesReadAndAReplacementDoesNot)
{
    // What the waiter service would show now, delivered at once to a new observer.
    const auto unread = [] {
        auto notices = std::make_shared<QVector<QNewFeatureInfo>>();
        auto delivered = std::make_shared<bool>(false);
        VORQCore::shareInstance()->waiterService()->addNewFeaturesObserver(
            [notices, delivered](const QVector<QNewFeatureInfo>& list) {
                *notices = list;
                *delivered = true;
            });
        EXPECT_TRUE(testsupport::pumpUntil([delivered] { return *delivered; }, 5000));
        return *notices;
    };
    // The stand-in's notice comes with the pull after the login.
    QVector<QNewFeatureInfo> notices;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            notices = unread();
            return !notices.isEmpty();
        },
        30000));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).title, QStringLiteral("全新收件箱"));
    // The note names the order the list opens in (the newest customer on top), in the words
    // of the list's own sort menu: it announced an urgency order the list does not keep.
    EXPECT_EQ(notices.at(0).content,
              chineseOf("vorq::ConsultingWidget", "New users enter from above"));

    QPointer<NewFeaturesDialog> first = open(notices);
    QPointer<NewFeaturesDialog> second = open(notices);
    ASSERT_TRUE(closed(first));
    EXPECT_EQ(unread().size(), 1) << "replaced, not read";

    UrlCatcher browser({QStringLiteral("https"), QStringLiteral("http")});
    QTest::mouseClick(button(second, QStringLiteral("Details")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !browser.opened.isEmpty(); }, 10000));
    EXPECT_TRUE(browser.opened.first().toString(QUrl::FullyDecoded).contains(QLatin1String("standin/nf/1")))
        << browser.opened.first().toString().toStdString();
    EXPECT_TRUE(closed(second));
    EXPECT_TRUE(unread().isEmpty()) << "shown once";
}

// The day scripts/run gives the workbench announces the same order: its notice in the menu's
// words, and the page behind it tells the way to the longest wait by the menu's entry.
TEST_F(NewFeaturesTest, TheDaysNewInboxNoteNamesTheOrderTheListOpensIn)
{
    const QString newestOnTop = chineseOf("vorq::ConsultingWidget", "New users enter from above");
    const QString byWait = chineseOf("vorq::ConsultingWidget", "Sort by wait time");
    CoreConfig config;
    QString subtitle;
    for (const Json::Value& step : agent::dayScript(1767225600000ULL, config))
        if (step["path"].asString() == "/waiter/gateway")
            subtitle = QString::fromStdString(
                step["body"]["answers"]["getResourcesConfigData@platform=7"]["json"]["body"]["data"][0]["subTitle"]
                    .asString());
    EXPECT_EQ(subtitle, newestOnTop);
    devserver::HttpExchange request;
    request.method = "GET";
    request.host = "127.0.0.1";
    const devserver::HttpAnswer page = testsupport::startUiWorkbench().server.answerAs("/day/new-inbox", request);
    ASSERT_EQ(page.status, 200);
    const QString text = QString::fromStdString(page.body);
    EXPECT_TRUE(text.contains(newestOnTop)) << page.body;
    EXPECT_TRUE(text.contains(byWait)) << page.body;
    EXPECT_FALSE(text.contains(QStringLiteral("按紧急程度排序"))) << page.body;
}

// The note's own texts speak the language shown: a note made before a switch of the language,
// one open across it, and one made after it.
TEST_F(NewFeaturesTest, ANoteSpeaksTheLanguageShownBeforeDuringAndAfterASwitch)
{
    const QVector<QNewFeatureInfo> two{notice("First", "One", "https://standin/nf/a"), notice("Second")};
    const auto texts = [](QWidget* dialog) {
        QStringList shown;
        for (const char* name : {"cancleBtn", "confirmBtn"})
            for (PushButton* b : dialog->findChildren<PushButton*>(QLatin1String(name)))
                shown << b->text();
        return shown.join(QLatin1Char('|')).toStdString();
    };
    const std::string english = "Previous|Next|Details";
    const std::string chinese = "上一页|下一页|详情";
    QPointer<NewFeaturesDialog> before = open(two);
    EXPECT_EQ(texts(before), english) << "made in English";
    {
        testsupport::InChinese chineseNow;
        ASSERT_TRUE(before);
        EXPECT_EQ(texts(before), chinese) << "open across the switch to Chinese";
        QPointer<NewFeaturesDialog> during = open(two);
        EXPECT_EQ(texts(during), chinese) << "made in Chinese";
    }
    ASSERT_NE(NewFeaturesDialog::current(), nullptr);
    EXPECT_EQ(texts(NewFeaturesDialog::current()), english) << "open across the switch back to English";
    QPointer<NewFeaturesDialog> after = open(two);
    EXPECT_EQ(texts(after), english) << "made after the switch";
}

// Under the virtual X server: the pointer moved by a hand, its crossings reported by the
// window system.
using RealWindowsNewFeaturesTest = NewFeaturesTest;

TEST_F(RealWindowsNewFeaturesTest, TheRealPointerOverTheWindowHoldsTheCountdown)
{
    NewFeaturesDialog::tickMs = 100;
    uitest::hover(QPoint(1500, 100));
    QPointer<NewFeaturesDialog> dialog = open({notice("Title", "Description")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->height() == 142; }, 3000));
    QLabel* countdown = label(dialog, "countdownLbl");
    uitest::hover(dialog->frameGeometry().center());
    EXPECT_FALSE(countdown->isVisible());
    testsupport::pumpFor(100 * 20);
    ASSERT_FALSE(closed(dialog)) << "20 ticks with the pointer over it";
    EXPECT_FALSE(countdown->isVisible());

    uitest::hover(QPoint(1500, 100));
    EXPECT_TRUE(countdown->isVisible()) << "counting again from leaving";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return closed(dialog); }, 5000));
}

class NewFeaturesGoldenTest : public testsupport::InEachLanguage, public NewFeaturesTest
{
    // What a check of the language leaves out: the server's notice of a new feature.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Sorted inbox"), QStringLiteral("Conversations now open by urgency")}};
};

TEST_P(NewFeaturesGoldenTest, TheWindowWithAPictureLooksAsItsGolden)
{
    const int dpi = GetParam().dpi;
    NewFeaturesDialog::tickMs = 3600 * 1000;
    const QString path = picture("golden.png", QSize(320, 160));
    const QString name = QStringLiteral("new_features_%1").arg(dpi);
    // The sweep presses "Details": its link is caught, not opened.
    UrlCatcher browser({QStringLiteral("https"), QStringLiteral("http")});
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", [&] {
        NewFeaturesDialog* dialog = open(
            {notice("Sorted inbox", "Conversations now open by urgency, oldest first", "https://standin/nf/1", path),
                notice("Second")});
        QLabel* image = label(dialog, "imgLbl");
        EXPECT_TRUE(testsupport::pumpUntil([image] { return image->isVisible(); }, 3000));
        testsupport::pumpFor(200);
        return static_cast<QWidget*>(dialog);
    });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, NewFeaturesGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace newfeaturestest
