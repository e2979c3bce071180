#include "ControlTestSupport.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include "vorq_base/MainQueue.h"

#include <QFile>
#include <functional>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <condition_variable>
#include <mutex>

using namespace vorq;

namespace {

const QColor kAvatar(30, 160, 60);

// HeadReads of the shared avatar cache, answered with a green picture; a held read waits for
// the test. Shared with the reader on the cache's queue.
struct HeadReads
{
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    int count = 0;

    void hold(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = on;
        released.notify_all();
    }
};

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class HeadWidgetTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(MainQueue::startQueue());
        auto reads = m_reads;
        AvatarImageCache::shareCache()->setReader([reads](const QString&, int edge) {
            std::unique_lock<std::mutex> lock(reads->mutex);
            ++reads->count;
            reads->released.wait(lock, [reads] { return !reads->held; });
            QImage image(edge, edge, QImage::Format_RGB32);
            image.fill(kAvatar);
            return image;
        });
    }
    void TearDown() override
    {
        m_reads->hold(false);
        testsupport::pumpFor(30);
        AvatarImageCache::shareCache()->setReader(nullptr);
        UiTest::TearDown();
    }
    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return path;
    }
    // A ring picture for the badge frame.
    QString ring()
    {
        QImage image(84, 84, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor("#E8A500"), 8));
        painter.drawEllipse(QRectF(4, 4, 76, 76));
        painter.end();
        const QString path = m_dir.filePath("ring.png");
        image.save(path);
        return path;
    }
    static QColor at(QWidget* widget, int x, int y) { return controls::paint(widget).pixelColor(x, y); }

    QTemporaryDir m_dir;
    std::shared_ptr<HeadReads> m_reads = std::make_shared<HeadReads>();
};

TEST_F(HeadWidgetTest, AFramedAvatarSitsInsideItsBadge)
{
    UserHeadWidget head;
    head.setHeadSize(32, 42);
    EXPECT_EQ(head.size(), QSize(42, 42));
    const QString avatar = file("customer.jpg");
    head.updateLogo(avatar, "customer");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return controls::near(at(&head, 21, 21), kAvatar, 6); }));
    // The 32 avatar at (5, 5): its round edge is inside, the frame's corners are empty.
    EXPECT_TRUE(controls::near(at(&head, 21, 7), kAvatar, 30));
    EXPECT_EQ(at(&head, 21, 3).alpha(), 0);

    head.showBadge(ring());
    // Read off the main thread: it shows once read.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return controls::near(at(&head, 21, 1), QColor("#E8A500"), 40); }));
    head.showBadge(m_dir.filePath("missing.png"));
    EXPECT_EQ(at(&head, 21, 1).alpha(), 0);

    // A plain size again: no frame is drawn any more.
    head.showBadge(ring());
    head.setHeadSize(QSize(42, 42));
    EXPECT_FALSE(controls::near(at(&head, 21, 1), QColor("#E8A500"), 40));
    // The status button sits in the bottom-right corner.
    auto* status = head.findChild<PushButton*>("statusSwitchButton");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->geometry(), QRect(42 - 16, 42 - 16, 16, 16));
}

TEST_F(HeadWidgetTest, TheSamePathRepaintsOnlyWhenForced)
{
    UserHeadWidget head;
    head.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&head));
    const QString avatar = file("same.jpg");
    head.updateLogo(avatar, "customer");
    // Shown, not only read: the read is counted before its picture reaches the widget. Read
    // above the status button, whose corner is the middle and which wears the keyboard's mark
    // once any earlier key was pressed.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return controls::near(at(&head, head.width() / 3, head.height() / 3), kAvatar, 6); }));
    EXPECT_EQ(m_reads->count, 1);
    // Paints come with the next frame; each step lets that frame through.
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    settle();
    PaintCounter counter(&head);
    const auto paintsAfter = [&](const std::function<void()>& step) {
        step();
        settle();
        return counter.paints;
    };
    EXPECT_EQ(paintsAfter([&] { head.updateLogo(avatar, "customer"); }), 0);
    EXPECT_EQ(paintsAfter([&] { head.forceUpdateLogo(avatar, "customer"); }), 1);
    EXPECT_EQ(paintsAfter([&] { head.setGray(true); }), 2);
    EXPECT_EQ(paintsAfter([&] { head.setGray(true); }), 2);
    EXPECT_EQ(paintsAfter([&] { head.setBlack(true); }), 3);

    head.updateLogo(m_dir.filePath("nowhere.jpg"), "customer");
    EXPECT_TRUE(head.getLogoUrl().isEmpty());
    head.updateLogo(avatar, "customer");
    EXPECT_EQ(head.getLogoUrl(), avatar);
}

// A badge and an app icon of 7000x7000 from the server: read on the shared reader's queue at
// the frame's and the icon's size while the main thread keeps ticking, then shown.
TEST_F(HeadWidgetTest, ABadgeAndAnAppIconOfAnySizeAreReadOffTheMainThread)
{
    const QString large = m_dir.filePath("large-7000x7000.png");
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000));
    UserHeadWidget head;
    head.setHeadSize(32, 42);
    outsidepictures::Reads reads;
    reads.hold();
    head.showBadge(large);
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    reads.hold();
    head.showAppIcon(large);
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 1, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(reads.of(large), 2) << "once at the frame's size, once at the icon's";
    auto* app = head.findChild<Label*>("HeadAppIcon");
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->isHidden());
    EXPECT_LE(app->pixmap(Qt::ReturnByValue).width(), 34 * app->devicePixelRatioF());
}

TEST_F(HeadWidgetTest, ClicksAndKeysReportTheAvatarAndTheStatus)
{
    UserHeadWidget head;
    // Not a control until something listens: no card over it.
    EXPECT_EQ(head.findChild<ClickableCard*>("HeadButton"), nullptr);
    head.show();
    const QString avatar = file("click.jpg");
    head.updateLogo(avatar, "customer");
    QSignalSpy headClicked(&head, &UserHeadWidget::sigHeadClicked);
    QSignalSpy statusClicked(&head, &UserHeadWidget::sigStatusClicked);
    auto* card = head.findChild<ClickableCard*>("HeadButton");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->geometry(), head.rect());
    EXPECT_EQ(card->accessibleName(), "Avatar");
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    QTest::mouseClick(card, Qt::RightButton, Qt::NoModifier, QPoint(8, 8));
    ASSERT_EQ(headClicked.count(), 1);
    EXPECT_EQ(headClicked.at(0).at(0).toString(), avatar);
    QTest::keyClick(card, Qt::Key_Space);
    EXPECT_EQ(headClicked.count(), 2);
    head.setClickName("Default avatar 3");
    EXPECT_EQ(card->accessibleName(), "Default avatar 3");
    head.findChild<PushButton*>("statusSwitchButton")->click();
    EXPECT_EQ(statusClicked.count(), 1);
    head.showStatus(false);
    EXPECT_TRUE(head.findChild<PushButton*>("statusSwitchButton")->isHidden());
}

TEST_F(HeadWidgetTest, AppAndMobileIconsAreMadeOnlyWhenThereIsSomethingToShow)
{
    UserHeadWidget head;
    head.setHeadSize(QSize(40, 40));
    head.showAppIcon(QString());
    EXPECT_EQ(head.findChild<Label*>("HeadAppIcon"), nullptr);
    QImage icon(68, 28, QImage::Format_ARGB32);
    icon.fill(QColor("#FA8C16"));
    const QString iconPath = m_dir.filePath("app.png");
    icon.save(iconPath);
    head.showAppIcon(iconPath);
    auto* app = head.findChild<Label*>("HeadAppIcon");
    ASSERT_NE(app, nullptr);
    // Read off the main thread: placed once read.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return app->geometry() == QRect(3, 40 - 14, 34, 14); }));
    EXPECT_FALSE(app->isHidden());
    head.showAppIcon(m_dir.filePath("broken.png"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return app->isHidden(); }));

    head.showMobileStatus(1, 0, "phone");
    EXPECT_EQ(head.findChild<Label*>("HeadMobileStatus"), nullptr);
    head.showMobileStatus(1, 1, "Online on the phone");
    auto* mobile = head.findChild<Label*>("HeadMobileStatus");
    ASSERT_NE(mobile, nullptr);
    EXPECT_FALSE(mobile->isHidden());
    EXPECT_EQ(mobile->geometry(), QRect(40 - 12 - 5, 40 - 14, 12, 14));
    EXPECT_EQ(mobile->toolTip(), "Online on the phone");
    head.showMobileStatus(6, 1, QString());
    EXPECT_TRUE(mobile->isHidden());
    head.showMobileStatus(1, 4, QString());
    EXPECT_TRUE(mobile->isHidden());
}

TEST_F(HeadWidgetTest, ADestroyedWidgetLeavesNothingWaitingInTheCache)
{
    auto cache = AvatarImageCache::shareCache();
    const int before = cache->waitingObservers();
    m_reads->hold(true);
    auto head = std::make_unique<UserHeadWidget>();
    const QString avatar = file("slow.jpg");
    head->updateLogo(avatar, "customer");
    EXPECT_EQ(cache->waitingObservers(), before + 1);
    head.reset();
    EXPECT_EQ(cache->waitingObservers(), before);
    m_reads->hold(false);
    // The read lands for whoever asks next; nobody is told.
    AvatarImageObserver probe;
    probe.setParam("customer", avatar, false, false, 40, 40);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return controls::near(cache->roundPixmap(&probe).toImage().pixelColor(20, 20), kAvatar, 6);
    }));
}

TEST_F(HeadWidgetTest, ADensityChangeRedrawsTheAvatarAtItsNewSize)
{
    UserHeadWidget head;
    head.updateLogo(file("dpi.jpg"), "customer");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return controls::near(at(&head, 16, 16), kAvatar, 6); }));
    testsupport::useDpiAndSkin(144, "geekblue");
    head.adjustForDpi();
    EXPECT_EQ(head.size(), QSize(48, 48));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return controls::near(at(&head, 40, 10), kAvatar, 6); }));
    EXPECT_EQ(head.findChild<PushButton*>("statusSwitchButton")->geometry(), QRect(48 - 24, 48 - 24, 24, 24));
}

TEST_F(HeadWidgetTest, AStatusImagePathCannotAddStyleRules)
{
    UserHeadWidget head;
    head.setHeadStatus(":/svg/userState/user_state_online.svg");
    auto* status = head.findChild<PushButton*>("statusSwitchButton");
    EXPECT_EQ(status->styleSheet(), "border-style:none;image:url(\":/svg/userState/user_state_online.svg\");");
    head.setHeadStatus("x.svg); background-color: red; image:url(y.svg");
    EXPECT_EQ(status->styleSheet(),
              "border-style:none;image:url(\"x.svg); background-color: red; image:url(y.svg\");");
    EXPECT_TRUE(colourBounds(controls::paint(status), Qt::red).isEmpty());
}

// The link of a tip bar as the rich text reads it: its address and its text.
std::pair<QString, QString> linkOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                return {it.fragment().charFormat().anchorHref(), it.fragment().text()};
    return {};
}

using TipBarTest = UiTest;

TEST_F(TipBarTest, ALinkShowsItsAddressAndTextExactlyAsGiven)
{
    InfoTipWidget bar;
    bar.show();
    auto* link = bar.findChild<Label*>("DetailWebUrl");
    ASSERT_NE(link, nullptr);
    const std::pair<QString, QString> cases[] = {
        {"https://example.com/settings?a=1&b=2", "Open settings"},
        {"https://example.com/x\" onclick=\"steal()", "<b>bold</b> & <img src=x>"},
        {"https://example.com/y'><script>", "a > b"},
    };
    for (const auto& [url, text] : cases) {
        SCOPED_TRACE(url.toStdString());
        bar.setLinkUrl(url, text);
        EXPECT_FALSE(link->isHidden());
        EXPECT_TRUE(link->text().endsWith("</a>"));
        const auto [href, shown] = linkOf(link->text());
        EXPECT_EQ(href, url);
        EXPECT_EQ(shown, text);
    }
    bar.setLinkUrl("https://example.com", QString());
    EXPECT_EQ(linkOf(link->text()).second, controls::shown("vorq::InfoTipWidget", "view detail"));
    bar.setLinkUrl(QString(), "ignored");
    EXPECT_TRUE(link->isHidden());
    bar.setLinkUrl("https://example.com", "again");
    bar.setInfo("You are offline", "yellow");
    EXPECT_TRUE(link->isHidden());
}

TEST_F(TipBarTest, AClickedLinkIsHandedBackAndNothingOpens)
{
    UrlCatcher catcher({"http", "https"});
    InfoTipWidget bar;
    bar.setLinkUrl("https://example.com/online", "Go online");
    QSignalSpy activated(&bar, &InfoTipWidget::linkActivated);
    auto* link = bar.findChild<Label*>("DetailWebUrl");
    EXPECT_FALSE(link->openExternalLinks());
    emit link->linkActivated("https://example.com/online");
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), "https://example.com/online");
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(TipBarTest, TheStateColoursTheBarAndItsPartsOnlyWhenItChanges)
{
    InfoTipWidget bar;
    auto* text = bar.findChild<PushButton*>("InfoBtn");
    auto* icon = bar.findChild<Label*>("warningIcon");
    bar.setInfo("Offline", "yellow");
    EXPECT_EQ(bar.property("state").toString(), "yellow");
    EXPECT_EQ(text->property("state").toString(), "yellow");
    EXPECT_EQ(text->text(), "Offline");
    EXPECT_EQ(text->toolTip(), "Offline");
    EXPECT_FALSE(icon->property("state").isValid());
    text->setProperty("state", "touched");
    bar.setInfo("Still offline", "yellow");
    EXPECT_EQ(text->property("state").toString(), "touched");
    bar.setInfo("Hint", "blue");
    EXPECT_EQ(text->property("state").toString(), "blue");
    EXPECT_EQ(bar.findChild<PushButton*>("CloseBtn")->property("state").toString(), "blue");
}

TEST_F(TipBarTest, TheIconRenamesAndCloseHidesTheBar)
{
    InfoTipWidget bar;
    bar.show();
    auto* icon = bar.findChild<Label*>("warningIcon");
    bar.setIconName("NewIcon");
    EXPECT_EQ(icon->objectName(), "NewIcon");
    EXPECT_EQ(icon->size(), QSize(16, 16));
    bar.setIconName("newIcon");
    EXPECT_EQ(icon->size(), QSize(27, 14));
    bar.adjustForDpi();
    EXPECT_EQ(icon->size(), QSize(16, 16));

    bar.needDisplay(true);
    QSignalSpy closed(&bar, &InfoTipWidget::sigCloseClicked);
    bar.findChild<PushButton*>("CloseBtn")->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(bar.needDisplay());
}

TEST_F(TipBarTest, TheAlertDotPaintsItsWholeRectangle)
{
    for (int side : {6, 8, 20}) {
        InfoAlertDot dot;
        dot.resize(side, side);
        const QImage image = controls::paint(&dot);
        const QRect red = colourBounds(image, QColor("#FA4350"));
        EXPECT_TRUE(red.contains(QPoint(side / 2, side / 2))) << side;
        EXPECT_GE(red.width(), side * 6 / 10) << side;
        EXPECT_EQ(dot.size(), QSize(side, side));
    }
}

} // namespace
