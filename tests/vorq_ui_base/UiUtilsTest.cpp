#include "UiTestSupport.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/IUiDelegate.h"
#include "vorq_ui_base/UIMain.h"
#include "vorq_ui_base/UiUtils.h"

#include "vorq_base/LogCapture.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using vorq::UiUtils;

namespace {

class StubDelegate : public vorq::IUiDelegate
{
public:
    QString emojiDirPath() override { return "/somewhere/faces"; }
    QString faceText(const QString& code) override { return code; }
};

// Milliseconds of the wall-clock time at UTC+8 on the date.
quint64 utc8(const QDate& date, int hour, int minute)
{
    return static_cast<quint64>(QDateTime(date, QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch()
                                - 8LL * 3600 * 1000);
}

using UiUtilsTest = UiTest;

TEST_F(UiUtilsTest, RingTonesTwoToFiveHaveTheirOwnFile)
{
    const std::pair<int, const char*> cases[] = {{0, "msg1"}, {1, "msg1"}, {2, "msg2"}, {3, "msg3"},
                                                 {5, "msg5"}, {6, "msg1"}, {-1, "msg1"}};
    for (const auto& [tone, file] : cases)
        EXPECT_EQ(UiUtils::soundFilePath(tone), UiUtils::getResourcesPath() + "/sound/" + file + ".wav") << tone;
    EXPECT_EQ(UiUtils::getResourcesPath(), QCoreApplication::applicationDirPath() + "/resources");
}

TEST_F(UiUtilsTest, MessageTimesShowTodayAsTheClockElseTheDate)
{
    const QDate today(2026, 6, 15);
    TimeCorrector::setSystemTime(utc8(today, 12, 0));
    EXPECT_EQ(UiUtils::formatTimestamp(0), QString());
    EXPECT_EQ(UiUtils::formatTimestamp(utc8(today, 9, 5)), "09:05");
    // 16:30 UTC is 00:30 of the next day at UTC+8.
    EXPECT_EQ(UiUtils::formatTimestamp(utc8(today, 0, 30)), "00:30");
    const QDate other = today.addDays(-40);
    EXPECT_EQ(UiUtils::formatTimestamp(utc8(other, 23, 59)), other.toString("MM-dd"));
    // The same day of another year is not today.
    const QDate lastYear = today.addYears(-1);
    EXPECT_EQ(UiUtils::formatTimestamp(utc8(lastYear, 9, 5)), lastYear.toString("MM-dd"));
    EXPECT_EQ(UiUtils::formatTimestamp(~0ULL), QString());
    TimeCorrector::setSystemTime(0);
}

// "Today" is the merchant's day, turning at midnight on the merchant's clock: not at the
// machine's midnight (here 16:00 of the merchant's), nor at UTC's (08:00).
TEST_F(UiUtilsTest, TodayTurnsAtTheMerchantsMidnightOnTheProgramsClock)
{
    const testsupport::MachineZone zone("America/Los_Angeles");
    const auto at = [](int month, int day, int hour, int minute, int second) {
        return u64(TextUtils::merchantDateTime(QDate(2026, month, day), QTime(hour, minute, second))
                       .toMSecsSinceEpoch());
    };
    struct Case
    {
        const char* name;
        u64 now;
        u64 message;
        const char* shown;
    } cases[] = {
        {"late evening, the same day", at(3, 1, 23, 59, 50), at(3, 1, 23, 59, 0), "23:59"},
        {"early morning, the same day", at(3, 2, 0, 0, 20), at(3, 2, 0, 0, 10), "00:00"},
        {"just past midnight, yesterday's", at(3, 2, 0, 0, 20), at(3, 1, 23, 59, 30), "03-01"},
        {"just before midnight, tomorrow's", at(3, 1, 23, 59, 30), at(3, 2, 0, 0, 5), "03-02"},
        {"the machine's yesterday", at(3, 2, 16, 30, 0), at(3, 2, 15, 50, 0), "15:50"},
        {"UTC's yesterday", at(3, 2, 9, 0, 0), at(3, 2, 7, 30, 0), "07:30"},
        {"the machine's today, another merchant's day", at(3, 2, 1, 0, 0), at(3, 1, 17, 0, 0), "03-01"},
        {"a year before", at(3, 2, 12, 0, 0), at(3, 2, 12, 0, 0) - 365ull * 24 * 3600 * 1000, "03-02"},
    };
    for (const Case& c : cases) {
        TimeCorrector::setSystemTime(c.now);
        EXPECT_EQ(UiUtils::formatTimestamp(c.message), c.shown) << c.name;
    }
    TimeCorrector::setSystemTime(0);
}

TEST_F(UiUtilsTest, TheBreakdownGivesTheWallClockAtUtc8)
{
    int year = 1, month = 2, day = 3, hour = 4, minute = 5, second = 6;
    // 2023-12-31 16:30:07.900 UTC
    UiUtils::formatTimestamp(1704040207900ULL, year, month, day, hour, minute, second);
    EXPECT_EQ(std::vector<int>({year, month, day, hour, minute, second}), std::vector<int>({2024, 1, 1, 0, 30, 7}));
    UiUtils::formatTimestamp(~0ULL, year, month, day, hour, minute, second);
    EXPECT_EQ(year, 2024);
}

TEST_F(UiUtilsTest, TextMeasuresWrapsAndElides)
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    EXPECT_EQ(font.family(), "Microsoft YaHei");
    EXPECT_EQ(QFontInfo(font).family(), "Noto Sans CJK SC"); // the family shipped here
    EXPECT_EQ(font.pixelSize(), 12);
    const QString text = "a tooltip long enough to wrap onto several lines";
    const int width = UiUtils::getTextWidth(text, font);
    EXPECT_EQ(UiUtils::getTextWidth(text, font, width / 2), width / 2);
    EXPECT_EQ(UiUtils::getTextWidth(text, font, width + 10), width);
    EXPECT_EQ(UiUtils::ToolTipWrap("short", font, width), "short");

    const QString wrapped = UiUtils::ToolTipWrap(text, font, width / 3);
    const QStringList lines = wrapped.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.join(QString()), text);
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GE(UiUtils::getTextWidth(lines[i], font), width / 3) << i;
        EXPECT_LT(UiUtils::getTextWidth(lines[i].chopped(1), font), width / 3) << i;
    }
}

TEST_F(UiUtilsTest, OnlyWebAddressesAreOpened)
{
    UrlCatcher catcher({"http", "https", "file", "ftp", "javascript", "mailto"});
    LogCapture log;
    const std::pair<const char*, const char*> opened[] = {
        {"www.example.com/a?b=1", "http://www.example.com/a?b=1"},
        {"https://example.com/x", "https://example.com/x"},
        {"HTTP://Example.com", "http://example.com"},
    };
    for (const auto& [text, url] : opened) {
        catcher.opened.clear();
        EXPECT_TRUE(UiUtils::isWebUrl(text)) << text;
        EXPECT_TRUE(catcher.opened.isEmpty()) << text;
        EXPECT_TRUE(UiUtils::openUrl(text)) << text;
        ASSERT_EQ(catcher.opened.size(), 1) << text;
        EXPECT_EQ(catcher.opened.first().toString(), url);
    }
    catcher.opened.clear();
    for (const char* text : {"", "   ", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/f",
                             "mailto:someone@example.com", "http://"}) {
        EXPECT_FALSE(UiUtils::isWebUrl(text)) << text;
        EXPECT_FALSE(UiUtils::openUrl(text)) << text;
    }
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_GE(testsupport::countOf(log.text(), "open url refused"), 4);
}

// One rule for a written address and one for a page's address, whichever window asks.
TEST_F(UiUtilsTest, TheAddressRulesOfLinksAndPages)
{
    struct Case {
        const char* text;
        bool webAddress;
        bool pageAddress;
    };
    const Case cases[] = {
        {"https://shop.example.test/p?q=1", true, true},
        {"  HTTPS://Shop.Example.test  ", true, true},
        {"http://shop.example.test/p", true, false},
        {"http://127.0.0.1:8080/page", true, true},
        {"http://LOCALHOST/page", true, true},
        {"http://apps.zorvan.localhost:8080/day", true, true},
        {"http://localhost.example.test/page", true, false},
        {"http://notlocalhost/page", true, false},
        {"http://[::1]/page", true, true},
        {"https://", false, false},
        {"http:///etc/passwd", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"ftp://example.test/f", false, false},
        {"shop.example.test", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiUtils::isWebAddress(c.text), c.webAddress) << c.text;
        EXPECT_EQ(TextUtils::isHttpUrl(c.text), c.webAddress) << c.text;
        EXPECT_EQ(TextUtils::isPageUrl(c.text), c.pageAddress) << c.text;
    }
}

TEST_F(UiUtilsTest, LocalFilesOpenAsFiles)
{
    UrlCatcher catcher({"file"});
    EXPECT_FALSE(UiUtils::openLocalFile(QString()));
    UiUtils::openLocalFile("/tmp/some file.txt");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toLocalFile(), "/tmp/some file.txt");
}

TEST_F(UiUtilsTest, TheEmojiFolderIsTheDelegatesOnceOneIsSet)
{
    EXPECT_EQ(UiUtils::emojiDirPath(), vorq::GlobalSkinManager::Instance()->defaultFaceResPath());
    StubDelegate delegate;
    UiUtils::setUiDelegate(&delegate);
    EXPECT_EQ(UiUtils::emojiDirPath(), "/somewhere/faces");
    UiUtils::setUiDelegate(nullptr);
    EXPECT_EQ(UiUtils::emojiDirPath(), vorq::GlobalSkinManager::Instance()->defaultFaceResPath());
}

TEST_F(UiUtilsTest, WindowsAndStyleRefresh)
{
    UiUtils::updateState(nullptr, "x");
    UiUtils::updateStyle(nullptr);
    QWidget widget;
    UiUtils::updateState(&widget, "busy");
    EXPECT_EQ(widget.property("state").toString(), "busy");

    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(UiUtils::screen(nullptr), primary);
    EXPECT_EQ(UiUtils::screenRect(&widget), primary->availableGeometry());

    for (const auto code : {QDialog::Accepted, QDialog::Rejected}) {
        QDialog dialog;
        auto* inside = new QWidget(&dialog);
        dialog.show();
        UiUtils::closeWindow(inside, code);
        EXPECT_EQ(dialog.result(), code);
        EXPECT_FALSE(dialog.isVisible());
    }
    widget.show();
    UiUtils::closeWindow(&widget, QDialog::Accepted);
    EXPECT_FALSE(widget.isVisible());
}

// Each chat opened sets its tools' state again: the same state again changes nothing (no
// restyle, which repaints the control); another state does.
TEST_F(UiUtilsTest, AnUnavailableControlIsRestyledOnlyWhenItsStateChanges)
{
    struct CountingStyle : QProxyStyle
    {
        int polished = 0;
        void polish(QWidget* widget) override
        {
            ++polished;
            QProxyStyle::polish(widget);
        }
        using QProxyStyle::polish;
    };
    CountingStyle style;
    QPushButton button;
    button.setStyle(&style);
    const auto restyles = [&](const QString& reason) {
        const int before = style.polished;
        UiUtils::setUnavailable(&button, reason);
        return style.polished - before;
    };
    EXPECT_EQ(restyles(QStringLiteral("Not for this customer")), 1);
    EXPECT_TRUE(button.property("unavailable").toBool());
    EXPECT_EQ(button.accessibleDescription(), QStringLiteral("Not for this customer"));
    EXPECT_EQ(restyles(QStringLiteral("Not for this customer")), 0) << "the same state was restyled";
    EXPECT_EQ(restyles(QStringLiteral("Not in this shop")), 1);
    EXPECT_EQ(button.accessibleDescription(), QStringLiteral("Not in this shop"));
    EXPECT_EQ(restyles(QString()), 1);
    EXPECT_FALSE(button.property("unavailable").toBool());
    EXPECT_TRUE(button.accessibleDescription().isEmpty());
    EXPECT_FALSE(UiUtils::tellUnavailable(&button));
    EXPECT_EQ(restyles(QString()), 0) << "the same state was restyled";
}

TEST_F(UiUtilsTest, PicturesOfFilesGoToTheClipboard)
{
    QTemporaryDir dir;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir.filePath("p.bin"), "PNG"));
    ASSERT_TRUE(MainQueue::startQueue()); // the shared reader answers through it
    QApplication::clipboard()->setText("before");
    UiUtils::copyImage(dir.filePath("missing.png"));
    UiUtils::copyImage(QString());
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    UiUtils::copyImage(dir.filePath("p.bin"));
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));
}

// A chat picture of 8000x6000 copied from the menu: read on the shared reader's queue while
// the main thread keeps ticking, then put on the clipboard at the reader's largest edge.
TEST_F(UiUtilsTest, APictureOfAnySizeIsCopiedOffTheMainThread)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    ASSERT_TRUE(MainQueue::startQueue());
    QApplication::clipboard()->setText("before");
    outsidepictures::Reads reads;
    reads.hold();
    UiUtils::copyImage(files.large);
    EXPECT_EQ(QApplication::clipboard()->text(), "before") << "nothing copied while it is read";
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(reads.of(files.large), 1);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(4096, 3072));
}

TEST_F(UiUtilsTest, RoundImagesKeepTheMaskedOutCornersClear)
{
    QImage mask(20, 20, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    mask.setPixel(0, 0, qRgba(0, 0, 0, 255));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QImage round = UiUtils::getRoundImage(QSize(20, 20), mask, image, 128).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(round.pixel(0, 0)), 0); // masked out
    EXPECT_NEAR(qAlpha(round.pixel(5, 5)), 128, 1);
    EXPECT_EQ(qRed(round.pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(round.pixel(15, 15)), 255); // outside the image's own rectangle
}

TEST_F(UiUtilsTest, TheMainWidgetRegister)
{
    QWidget widget;
    vorq::UIMain::Instance()->setMainWidget(&widget, false);
    bool flag = true;
    EXPECT_EQ(vorq::UIMain::Instance()->getMainWidget(&flag), &widget);
    EXPECT_FALSE(flag);
    EXPECT_EQ(vorq::UIMain::Instance()->getMainWidget(nullptr), &widget);
    vorq::UIMain::Instance()->setMainWidget(nullptr, true);
}

} // namespace

