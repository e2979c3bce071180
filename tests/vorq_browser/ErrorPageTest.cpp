/*
 * Drives the error page through its calls and finds its children by object name, since it reaches
 * the labels and the refresh button in no other way. SetErrorInfo must fill both labels and
 * shorten a long address, a mouse click must come out as SigRefresh, and adjustForDpi must keep
 * the children it finds. The parameterised case at the end renders a filled page for each golden
 * case and compares it with a stored picture.
 */
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "vorq_browser/browser/WebErrorPageWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vorq;

namespace {

const QString kGoldens = QString(VORQ_BROWSER_TEST_DIR) + "/goldens";

// Two labels share this object name: index 0 holds the message and index 1 the address. value(1)
// gives nullptr when there are fewer, so assert on the result before use.
QLabel* addressLabel(WebErrorPageWidget& page)
{
    return page.findChildren<QLabel*>(QStringLiteral("webErrorTips")).value(1);
}

} // namespace

TEST(WebErrorPage, LongAddressesEndInAnEllipsisWithinTheWidth)
{
    WebErrorPageWidget page;
    const QString address = QStringLiteral("http://shop.example.test/") + QString(300, QLatin1Char('p'));
    page.SetErrorInfo(CefLoadErrorOther, QStringLiteral("Failed"), address);
    QLabel* label = addressLabel(page);
    ASSERT_NE(label, nullptr);
    // The width checks hold only if this is the font the page shortens the address with; change
    // both together.
    const QFontMetrics metrics(UiUtils::getDefaultFont(14, 50));
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(label->text().startsWith(QLatin1String("URL: http://shop")));
    EXPECT_LE(metrics.horizontalAdvance(label->text()), DpiTool::scaleDefault(WebErrorPageWidget::AddressWidth));
    // The lower bound catches text cut too early: the shortened address must come within 40 pixels
    // of the full width.
    EXPECT_GT(metrics.horizontalAdvance(label->text()), DpiTool::scaleDefault(WebErrorPageWidget::AddressWidth) - 40);
    EXPECT_EQ(label->toolTip(), QStringLiteral("URL: ") + address);

    // A second call on the same page must replace the old texts. With both arguments empty the
    // address label keeps its bare prefix and the message label is blank.
    page.SetErrorInfo(CefLoadErrorOther, QString(), QString());
    EXPECT_EQ(label->text(), QStringLiteral("URL: "));
    EXPECT_EQ(page.findChildren<QLabel*>(QStringLiteral("webErrorTips")).value(0)->text(), QString());
}

TEST(WebErrorPage, EachClickOnRefreshAsksOnce)
{
    WebErrorPageWidget page;
    page.resize(600, 400);
    page.show();
    QSignalSpy refreshes(&page, &WebErrorPageWidget::SigRefresh);
    auto* button = page.findChild<PushButton*>(QStringLiteral("WebErrorRefreshZaved"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(refreshes.count(), 2);
    // A DPI change lays the same children out again.
    page.adjustForDpi();
    EXPECT_EQ(page.findChildren<PushButton*>().size(), 1);
    EXPECT_EQ(page.findChildren<QLabel*>().size(), 4);
    EXPECT_EQ(button->size(), DpiTool::scaleDefault(QSize(54, 26)));
}

// GetParam comes from InEachLanguage, as ::testing::Test alone has no parameter.
class WebErrorPageGoldenTest : public testsupport::InEachLanguage, public ::testing::Test
{
};

TEST_P(WebErrorPageGoldenTest, Golden)
{
    const int dpi = GetParam().dpi;
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        kGoldens, QStringLiteral("error_page_%1").arg(dpi), dpi, QStringLiteral("geekblue"), [] {
            auto* page = new WebErrorPageWidget;
            // The program's own text, in its language.
            page->SetErrorInfo(CefLoadErrorOther,
                               QCoreApplication::translate("QObject", "Failed to open webpage, error code: %1.")
                                   .arg(QStringLiteral("ERR_CONNECTION_REFUSED")),
                               QStringLiteral("http://shop.example.test/orders/list?page=2"));
            page->resize(DpiTool::scaleDefault(QSize(560, 360)));
            return page;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, WebErrorPageGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);
