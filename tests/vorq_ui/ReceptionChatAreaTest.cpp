// The reception chat's message area as the agent sees it: the reception page of the
// workbench's own package in a real engine view, and the native strips around it, over
// the core logged in on the stand-in.
#include "WorkbenchTest.h"
#include "OutsidePictures.h"

#include "UiHarness.h"
#include "common/Goldens.h"
#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "common/UrlCatcher.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TagsLabel.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWebEnginePage>

#include <memory>
#include <string>
#include <vector>

using testsupport::toastTexts;

// Named: the cases share unity batches with the other tests of the program.
namespace receptionchatareatest {

const char kView[] = "reception_frame_webview";
const char kEnterpriseTip[] =
    "This user is an enterprise user with special price and gift discounts. You can answer inquiries about product "
    "information, and other inquiries can be guided to contact Zorvan Enterprise's exclusive customer service";
const char kIndustrialTip[] = "Zorvan Industrial KA user consultation, please answer product questions.After sales, "
                              "please ask customers to initiate in the internal mall";

// A tip as the area shows it in the program's language.
QString shownTip(const char* source)
{
    return QCoreApplication::translate("vorq::ReceptionChatAreaWidget", source);
}

QSessionInfo sessionOf(const char* appId)
{
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.pin = QStringLiteral("area-customer");
    session.appID = QLatin1String(appId);
    return session;
}

int scaled(int value)
{
    return vorq::DpiTool::scaleDefault(value);
}

// Copies a folder's files, below it, into another.
bool copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + source.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// Translates the enterprise tip to a short text, as a language change may.
class ShortTips : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) == QLatin1String("vorq::ReceptionChatAreaWidget")
            && QLatin1String(source) == QLatin1String(kEnterpriseTip))
            return QStringLiteral("Enterprise customer");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

class ReceptionChatAreaTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        const std::string error = startWorkbenchWithEngine(uiharness::homeDomain);
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override
    {
        delete area;
        area = nullptr;
    }

    void makeArea(int width = 720)
    {
        area = new vorq::ReceptionChatAreaWidget;
        area->resize(width, 600);
        area->show();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return area->isVisible(); }));
    }
    QWebEnginePage* page() const { return uiharness::pageOf(area->webWidget()); }
    bool pageLoaded() const
    {
        return testsupport::pumpUntil(
            [this] { return uiharness::scriptsRan(page()); },
            90000);
    }
    // Releases the mouse over the middle of the widget, as a click ends.
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    static void hover(QWidget* widget, QEvent::Type type)
    {
        if (type == QEvent::Enter) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }

    vorq::ReceptionChatAreaWidget* area = nullptr;
};

TEST_F(ReceptionChatAreaTest, ThePageIsTheVerifiedPackagesAndReadsNoOtherLocalFileNorARemoteAddress)
{
    makeArea();
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QLatin1String(kView)), area->webWidget());
    ASSERT_TRUE(pageLoaded());
    EXPECT_EQ(page()->url(), QUrl::fromLocalFile(vorq::UiUtils::getReceptionHtmlDir() + "/index.html"));

    // The page's own scripts came from its folder; a script's read of any other file, or
    // of an address outside, is refused.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile secret(outside.path() + "/secret.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    const QString reads = QStringLiteral(R"(window.__reads = {}; for (const [name, url] of [['file', %1], ['remote', %2]]) {
            const request = new XMLHttpRequest();
            request.onload = () => { window.__reads[name] = 'read ' + request.responseText; };
            request.onerror = () => { window.__reads[name] = 'refused'; };
            try { request.open('GET', url); request.send(); } catch (e) { window.__reads[name] = 'refused'; } } true)")
                              .arg(uiharness::jsText(QUrl::fromLocalFile(secret.fileName()).toString()),
                                   uiharness::jsText(uiharness::pageUrl(uiharness::homeHost,
                                                                        QStringLiteral("/ui/bridge.html"))));
    uiharness::evaluate(page(), reads);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return uiharness::evaluate(page(), "Object.keys(window.__reads).length").toInt() == 2; }, 20000));
    EXPECT_EQ(uiharness::evaluate(page(), "window.__reads.file").toString(), QStringLiteral("refused"));
    EXPECT_EQ(uiharness::evaluate(page(), "window.__reads.remote").toString(), QStringLiteral("refused"));

    delete area;
    area = nullptr;
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QLatin1String(kView)), nullptr);
}

// In a process of its own: a verified package a hot update of an earlier case cached
// rightly beats a damaged shipped one.
class ReceptionChatAreaShippedPackageTest : public ReceptionChatAreaTest
{
};

TEST_F(ReceptionChatAreaShippedPackageTest, APackageWhoseFilesDoNotMatchItsDescriptionIsNeverLoaded)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    const QString shipped = vorq::UiUtils::getReceptionHtmlDir();
    const QString copy = resources.path() + "/jsfile/receptionHtml";
    ASSERT_TRUE(copyFolder(shipped, copy));
    QFile index(copy + "/index.html");
    ASSERT_TRUE(index.open(QIODevice::Append));
    index.write("<script>window.tampered = true;</script>");
    index.close();
    const QString before = vorq::UiUtils::getResourcesPath();
    vorq::UiUtils::setResourcesPath(resources.path());

    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    makeArea();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("no intact web package, receptionHtml") != std::string::npos; }, 30000))
        << log.text();
    testsupport::pumpFor(300);
    EXPECT_FALSE(page() && page()->url().isLocalFile()) << page()->url().toString().toStdString();
    vorq::UiUtils::setResourcesPath(before);
}

TEST_F(ReceptionChatAreaTest, TheProductCardShowsForANamedLinkedProductOutsideTheProcurementChannel)
{
    makeArea();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.path() + "/sku.png";
    QImage red(48, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    const QString broken = folder.path() + "/broken.png";
    QFile garbage(broken);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x89PNG not a picture at all");
    garbage.close();

    struct Case
    {
        const char* what;
        const char* app;
        const char* name;
        const char* url;
        std::vector<std::string> tags;
        QString image;
        bool shown;
        bool icon;
    };
    const std::vector<Case> cases = {
        {"complete", "im.customer", "Desk lamp", "https://item.example.test/1.html", {"New", "Hot"}, picture, true,
         true},
        {"no tags", "im.customer", "Desk lamp", "https://item.example.test/1.html", {}, picture, true, true},
        {"no name", "im.customer", "", "https://item.example.test/1.html", {}, picture, false, false},
        {"no URL", "im.customer", "Desk lamp", "", {}, picture, false, false},
        {"procurement", "Ostra.customer", "Desk lamp", "https://item.example.test/1.html", {}, picture, false, false},
        {"picture that does not decode", "im.customer", "Desk lamp", "https://item.example.test/1.html", {}, broken,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        area->switchSession(std::string(), sessionOf(c.app));
        LogCapture log(log4cplus::WARN_LOG_LEVEL);
        area->SetProductInfo(QStringLiteral("sku-9"), QLatin1String(c.name), QLatin1String(c.url), c.image,
                             QStringLiteral("¥ 99.00"), c.tags);
        EXPECT_EQ(area->productCard()->isVisible(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(area->productTags()->isVisible(), !c.tags.empty());
        // The picture comes from the reading queue, or its failure does.
        const auto failed = [&] { return log.text().find("read product image failed sku-9") != std::string::npos; };
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return !area->productIcon()->pixmap(Qt::ReturnByValue).isNull() || failed(); }));
        EXPECT_EQ(!area->productIcon()->pixmap(Qt::ReturnByValue).isNull(), c.icon);
        EXPECT_EQ(failed(), !c.icon) << log.text();
        EXPECT_EQ(area->productName()->text(), QLatin1String(c.name));
    }

    // A long name is cut at 400 scaled pixels with an ellipsis.
    const QString longName = QString(QStringLiteral("Adjustable desk lamp with a warm light ")).repeated(6);
    area->SetProductInfo(QStringLiteral("sku-10"), longName, QStringLiteral("https://item.example.test/2.html"),
                         QString(), QString(), {});
    const QString shown = area->productName()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(vorq::UiUtils::getDefaultFont(12, 50)).horizontalAdvance(shown), scaled(400));
    // A switch hides the card again.
    area->switchSession(std::string(), sessionOf("im.customer"));
    EXPECT_FALSE(area->productCard()->isVisible());
}

// A customer's product of an 8000x6000 picture, then one whose header claims 60000x60000:
// the report returns at once, the first picture is read off the main thread at the icon's
// size, the second is refused with a log line and leaves the icon empty.
TEST_F(ReceptionChatAreaTest, AProductPictureOfAnySizeIsReadOffTheMainThreadAtTheIconsSize)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    makeArea();
    area->switchSession(std::string(), sessionOf("im.customer"));
    outsidepictures::Reads reads;
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    vorq::Label* icon = area->productIcon();
    for (const QString& path : {files.large, files.claimsHuge}) {
        SCOPED_TRACE(path.toStdString());
        reads.hold();
        const int before = reads.finished();
        area->SetProductInfo(QStringLiteral("sku-12"), QStringLiteral("Desk lamp"),
                             QStringLiteral("https://item.example.test/1.html"), path, QString(), {});
        ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, before, 1));
        testsupport::pumpFor(50);
        EXPECT_EQ(reads.of(path), 1);
        if (path == files.large) {
            EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).size(), QSize(8000, 6000).scaled(icon->size(), Qt::KeepAspectRatio));
        } else {
            EXPECT_TRUE(icon->pixmap(Qt::ReturnByValue).isNull());
        }
    }
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), 1) << log.text();
    EXPECT_EQ(testsupport::countOf(log.text(), "read product image failed sku-12"), 1) << log.text();
}

TEST_F(ReceptionChatAreaTest, AClickOnTheProductOpensOnlyAWebAddressAndTheCursorComesBackOnLeave)
{
    makeArea();
    UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                        QStringLiteral("javascript")});
    struct Case
    {
        const char* url;
        bool opens;
    };
    for (const Case& c : std::vector<Case>{{"https://item.example.test/3.html", true},
                                           {"http://item.example.test/4.html", true},
                                           {"file:///etc/passwd", false},
                                           {"javascript:alert(1)", false},
                                           {"vorq://goto_online", false}}) {
        SCOPED_TRACE(c.url);
        catcher.opened.clear();
        area->switchSession(std::string(), sessionOf("im.customer"));
        area->SetProductInfo(QStringLiteral("sku-11"), QStringLiteral("Desk lamp"), QLatin1String(c.url), QString(),
                             QString(), {});
        ASSERT_TRUE(area->productCard()->isVisible());
        click(area->productName());
        testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, c.opens ? 10000 : 300);
        EXPECT_EQ(catcher.opened.size(), c.opens ? 1 : 0);
        if (c.opens && !catcher.opened.isEmpty()) {
            EXPECT_EQ(catcher.opened.first(), QUrl(QLatin1String(c.url)));
        }
    }

    // The hand shows over the name and goes once the mouse leaves it.
    EXPECT_NE(area->cursor().shape(), Qt::PointingHandCursor);
    hover(area->productName(), QEvent::Enter);
    EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor);
    hover(area->productName(), QEvent::Leave);
    EXPECT_NE(area->cursor().shape(), Qt::PointingHandCursor);

    // Copy link: the address on the clipboard.
    QTest::mouseClick(area->copyLinkButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("vorq://goto_online"));
    EXPECT_TRUE(testsupport::pumpUntil([] { return toastTexts().contains(QStringLiteral("Link copied")); }, 5000));
}

TEST_F(ReceptionChatAreaTest, AGroupNoticeIsPlainTextAndOnlyTheRulesLineCarriesALink)
{
    makeArea();
    QSignalSpy asked(area, &vorq::ReceptionChatAreaWidget::sigShowGroupNotice);
    vorq::Label* notice = area->groupNoticeLabel();
    struct Case
    {
        const char* what;
        int state;
        QString text;
        bool shown;
        QString expected;
    };
    const QString markup = QStringLiteral("Stock <img src=x onerror=alert(1)> <b>today</b> <a href=\"https://x.test\">"
                                          "link</a>");
    const std::vector<Case> cases = {
        {"markup", 0, markup, true, markup},
        {"empty", 0, QString(), false, QString()},
        {"server text of 50,000 characters", 3, QString(50000, QChar('n')), true, QString(50000, QChar('n'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        area->showGroupNotice(c.state, c.text);
        EXPECT_EQ(notice->isVisible(), c.shown);
        EXPECT_EQ(notice->textFormat(), Qt::PlainText);
        EXPECT_EQ(notice->text(), c.expected);
        EXPECT_EQ(notice->property("state").toString(), QStringLiteral("normal"));
        EXPECT_LT(area->minimumSizeHint().width(), 2000) << "the notice never widens the area";
        if (!c.shown)
            continue;
        const int before = asked.count();
        click(notice);
        EXPECT_EQ(asked.count(), before + 1) << "a click on the notice asks for it whole";
    }

    for (int state : {1, 2}) {
        SCOPED_TRACE(state);
        area->showGroupNotice(state, markup);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->textFormat(), Qt::RichText);
        EXPECT_EQ(notice->property("state").toString(), QStringLiteral("error"));
        EXPECT_TRUE(notice->text().contains(
            "/rule/ruleDetail.action?ruleId=962952133420912640&btype=1\">platform rules</a>"))
            << notice->text().toStdString();
        EXPECT_FALSE(notice->text().contains("img")) << "nothing of the notice itself";
        const int before = asked.count();
        click(notice);
        EXPECT_EQ(asked.count(), before);
    }
    // A click on the link itself opens the rules page outside.
    UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https")});
    const QFontMetrics metrics(notice->font());
    const int linkX = notice->contentsRect().left()
                      + metrics.horizontalAdvance(
                          QStringLiteral("The group does not exist or you are not in it. See the "))
                      + metrics.horizontalAdvance(QStringLiteral("platform rules")) / 2;
    const QPoint onLink(linkX, notice->contentsRect().center().y());
    QTest::mousePress(notice, Qt::LeftButton, {}, onLink);
    QTest::mouseRelease(notice, Qt::LeftButton, {}, onLink);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, 10000));
    EXPECT_EQ(catcher.opened.first().path(), QStringLiteral("/rule/ruleDetail.action"));
    EXPECT_EQ(asked.count(), 2) << "the two plain notices' clicks only";
    // A switch clears the line.
    area->switchSession(std::string(), sessionOf("vi.ridiru"));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(notice->text().isEmpty());
}

// By keys alone, as by a click: the notice over the messages asks for itself whole and the
// product opens, each one Tab stop; the rules line's link opens by Return and asks nothing.
TEST_F(ReceptionChatAreaTest, TheNoticeAndTheProductOpenByTheirKeysAsByAClick)
{
    makeArea();
    area->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(area));
    QSignalSpy asked(area, &vorq::ReceptionChatAreaWidget::sigShowGroupNotice);
    UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https")});
    vorq::Label* notice = area->groupNoticeLabel();
    area->switchSession(std::string(), sessionOf("im.customer"));
    area->showGroupNotice(0, QStringLiteral("Orders before Friday ship the same day"));
    area->SetProductInfo(QStringLiteral("sku-12"), QStringLiteral("Desk lamp"),
                         QStringLiteral("https://item.example.test/12.html"), QString(), QString(), {});
    ASSERT_TRUE(notice->isVisible());
    ASSERT_TRUE(area->productCard()->isVisible());

    // Tab from wherever the window starts reaches the notice within a few presses.
    int presses = 0;
    QStringList passed;
    while (QApplication::focusWidget() != notice && presses < 12) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : area, Qt::Key_Tab);
        ++presses;
        passed << (QApplication::focusWidget() ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                                     + QLatin1Char('/') + QApplication::focusWidget()->objectName()
                                               : QStringLiteral("none"));
    }
    ASSERT_EQ(QApplication::focusWidget(), notice) << "Tab never reaches the notice: " << passed.join(' ').toStdString();
    QTest::keyClick(notice, Qt::Key_Space);
    EXPECT_EQ(asked.count(), 1) << "Space on the notice asks for it whole";
    QTest::keyClick(notice, Qt::Key_Return);
    EXPECT_EQ(asked.count(), 2);

    QTest::keyClick(notice, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), area->productName()) << "the product is the next stop";
    QTest::keyClick(area->productName(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, 10000));
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("https://item.example.test/12.html")));
    catcher.opened.clear();
    QTest::keyClick(area->productName(), Qt::Key_Space);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, 10000));

    // The rules line: its link is the stop, Return follows it, and the notice is not asked for.
    catcher.opened.clear();
    area->showGroupNotice(1, QString());
    QTest::keyClick(area->productName(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), notice);
    QTest::keyClick(notice, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, 10000));
    EXPECT_EQ(catcher.opened.first().path(), QStringLiteral("/rule/ruleDetail.action"));
    EXPECT_EQ(asked.count(), 2);
}

// A reader hears the notice line and the product's name as the buttons they are: named by
// their text, their press opening them as Space does; the rules line is a text, its link
// the button.
TEST_F(ReceptionChatAreaTest, TheNoticeAndTheProductAreButtonsToAReaderWhosePressOpensThem)
{
    vorq::Accessibility::install();
    makeArea();
    QSignalSpy asked(area, &vorq::ReceptionChatAreaWidget::sigShowGroupNotice);
    UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https")});
    area->switchSession(std::string(), sessionOf("im.customer"));
    area->showGroupNotice(0, QStringLiteral("Orders before Friday ship the same day"));
    area->SetProductInfo(QStringLiteral("sku-12"), QStringLiteral("Desk lamp"),
                         QStringLiteral("https://item.example.test/12.html"), QString(), QString(), {});
    const auto press = [](QAccessibleInterface* heard) {
        QAccessibleActionInterface* actions = heard ? heard->actionInterface() : nullptr;
        if (actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
            actions->doAction(QAccessibleActionInterface::pressAction());
    };

    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(area->groupNoticeLabel());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->role(), QAccessible::PushButton);
    EXPECT_EQ(notice->text(QAccessible::Name), QStringLiteral("Orders before Friday ship the same day"));
    press(notice);
    EXPECT_EQ(asked.count(), 1) << "the reader's press asks for the notice whole";

    QAccessibleInterface* product = QAccessible::queryAccessibleInterface(area->productName());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->role(), QAccessible::PushButton);
    EXPECT_EQ(product->text(QAccessible::Name), QStringLiteral("Desk lamp"));
    press(product);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, 10000));
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("https://item.example.test/12.html")));

    area->showGroupNotice(1, QString());
    EXPECT_EQ(notice->role(), QAccessible::StaticText);
    EXPECT_EQ(notice->text(QAccessible::Name).contains(QStringLiteral("platform rules")), true)
        << notice->text(QAccessible::Name).toStdString();
    press(notice);
    EXPECT_EQ(asked.count(), 1) << "the rules line is no button";
    area->showGroupNotice(0, QStringLiteral("Back to the notice"));
    EXPECT_EQ(notice->role(), QAccessible::PushButton);
    EXPECT_EQ(notice->text(QAccessible::Name), QStringLiteral("Back to the notice"));
}

// The tips bar in each language; the case goes from 96 to 144 DPI itself.
class ReceptionChatAreaTipsTest : public testsupport::InEachLanguage, public ReceptionChatAreaTest
{
};

TEST_P(ReceptionChatAreaTipsTest, TheTipsBarFitsItsTextForTheChannelAndIsMeasuredAgainAfterALanguageChange)
{
    const QFont font = vorq::UiUtils::getDefaultFont(12, 50);
    // What the fit check finds cut of the tips' text (the case's skin draws no icon), and
    // what of the bar is in the other language.
    const auto tipsCut = [this] {
        return testsupport::fitFaults(area->tipsBar()).filter(QStringLiteral("TipsDesc"))
               + testsupport::languageFaults(area->tipsBar());
    };
    // The text's line: the area's width less the bar's margins, icon and gap.
    const int chrome = scaled(44);
    const int enterprise = vorq::UiUtils::getTextWidth(shownTip(kEnterpriseTip), font) + 10;
    const int industrial = vorq::UiUtils::getTextWidth(shownTip(kIndustrialTip), font) + 10;
    struct Case
    {
        const char* app;
        int width;
        bool shown;
        int height;
    };
    const std::vector<Case> cases = {
        {"eim.customer", enterprise + chrome + 20, true, 30},
        {"ostra.customer", enterprise / 2 + chrome + 20, true, 40},
        {"eim.customer", enterprise / 2 + chrome - 20, true, 60},
        {"plimo.customer", industrial + chrome + 20, true, 30},
        {"plimo.customer", industrial / 3 + chrome, true, 60},
        {"im.customer", 600, false, 0},
        {"vi.ridiru", 600, false, 0},
    };
    makeArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " at " + std::to_string(c.width));
        area->resize(c.width, 600);
        testsupport::pumpUntil([&] { return area->width() == c.width; }, 2000);
        ASSERT_EQ(area->width(), c.width) << "the area takes the width";
        area->switchSession(std::string(), sessionOf(c.app));
        EXPECT_EQ(area->tipsBar()->isVisible(), c.shown);
        if (!c.shown)
            continue;
        // The lines the width allows, or more where the words wrap into another: each shown.
        EXPECT_GE(area->tipsBar()->height(), scaled(c.height));
        EXPECT_TRUE(tipsCut().isEmpty()) << tipsCut().join(" | ").toStdString();
        EXPECT_FALSE(area->tipsCloseButton()->isVisible());
    }

    // At the chat's narrowest, the enterprise text wraps to a fourth line in English: the bar
    // takes its height, every line shown.
    area->resize(410, 600);
    testsupport::pumpUntil([&] { return area->width() == 410; }, 2000);
    area->switchSession(std::string(), sessionOf("eim.customer"));
    testsupport::pumpFor(50);
    EXPECT_TRUE(tipsCut().isEmpty()) << tipsCut().join(" | ").toStdString();
    EXPECT_LE(area->tipsText()->heightForWidth(area->tipsText()->width()), area->tipsText()->height());

    // Closed, it stays closed until the next switch.
    area->resize(enterprise / 2 + chrome - 20, 600);
    area->switchSession(std::string(), sessionOf("eim.customer"));
    const int wrapped = area->tipsBar()->height();
    ASSERT_GE(wrapped, scaled(60));
    ShortTips shorter;
    QApplication::installTranslator(&shorter);
    testsupport::pumpFor(50);
    EXPECT_EQ(area->tipsText()->text(), QStringLiteral("Enterprise customer"));
    EXPECT_EQ(area->tipsBar()->height(), scaled(30)) << "measured again in the new language";
    QApplication::removeTranslator(&shorter);
    testsupport::pumpFor(50);
    EXPECT_EQ(area->tipsBar()->height(), wrapped);

    // At 144 DPI the same text on the same width takes more lines.
    const auto expected = [&](int width) {
        const int needed = vorq::UiUtils::getTextWidth(shownTip(kEnterpriseTip),
                                                       vorq::UiUtils::getDefaultFont(12, 50)) + 10;
        const int line = width - scaled(44);
        return scaled(line > needed ? 30 : (2 * line > needed ? 40 : 60));
    };
    const int width = enterprise / 2 + chrome + 40;
    area->resize(width, 600);
    area->switchSession(std::string(), sessionOf("eim.customer"));
    const int at96 = expected(width);
    ASSERT_GE(area->tipsBar()->height(), at96);
    testsupport::useDpiAndSkin(144, QStringLiteral("geekblue"));
    vorq::DpiAdapterManager::Instance()->forceAdaptDpi();
    ASSERT_EQ(vorq::DpiTool::scaleDefault(100), 150);
    ASSERT_NE(expected(width), at96 * 3 / 2) << "the case shows a change of lines";
    EXPECT_GE(area->tipsBar()->height(), expected(width));
    EXPECT_TRUE(tipsCut().isEmpty()) << tipsCut().join(" | ").toStdString();
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    vorq::DpiAdapterManager::Instance()->forceAdaptDpi();
}

INSTANTIATE_TEST_SUITE_P(Languages, ReceptionChatAreaTipsTest,
                         ::testing::Values(testsupport::GoldenCase{96, false}, testsupport::GoldenCase{96, true}),
                         testsupport::goldenCaseName);

// The area hands an emoji picked over it on to whoever writes, unchanged.
TEST_F(ReceptionChatAreaTest, AnEmojiPickedOverTheAreaIsPassedOnAsItCame)
{
    makeArea();
    QSignalSpy passed(area, &vorq::ReceptionChatAreaWidget::sigClickedEmoji);
    ASSERT_TRUE(QMetaObject::invokeMethod(area, "slotClickedEmoji", Q_ARG(QString, QStringLiteral("smile")),
                                          Q_ARG(QString, QStringLiteral("[smile]"))));
    ASSERT_EQ(passed.count(), 1);
    EXPECT_EQ(passed.at(0).at(0).toString(), "smile");
    EXPECT_EQ(passed.at(0).at(1).toString(), "[smile]");
}

TEST_F(ReceptionChatAreaTest, ARevokeResultIsToldInTheAreasOwnWordsWithTheServersBelow)
{
    makeArea();
    struct Case
    {
        int result;
        const char* message;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{1, "", "Message recalled"},
                                           {1, "ignored", "Message recalled"},
                                           {0, "", "Recalling the message failed"},
                                           {-3, "Too late to revoke",
                                            "Recalling the message failed\u2028Server: Too late to revoke"}}) {
        SCOPED_TRACE(c.shown);
        area->ShowRevokeMsgResult(c.result, QLatin1String(c.message));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts().contains(QString::fromUtf8(c.shown)); }, 5000))
            << toastTexts().join('|').toStdString();
    }
    EXPECT_FALSE(toastTexts().contains(QStringLiteral("ignored"))) << "a success tells its own text";
}

TEST_F(ReceptionChatAreaTest, AFileDroppedOnThePageGoesToTheInputBoxAndAnythingElseToThePage)
{
    makeArea();
    ASSERT_TRUE(pageLoaded());
    QWidget* proxy = uiharness::inputOf(area->webWidget());
    ASSERT_NE(proxy, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + "/note.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("note");
    file.close();

    auto dropped = std::make_shared<QList<QUrl>>();
    QObject::connect(vorq::AppSetting::instance(), &vorq::AppSetting::sigDropFile, area,
                     [dropped](const QMimeData* data) { dropped->append(data ? data->urls() : QList<QUrl>()); });
    struct Case
    {
        const char* what;
        QList<QUrl> urls;
        QString text;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"a local file", {QUrl::fromLocalFile(path)}, QString(), true},
        {"a web address", {QUrl(QStringLiteral("https://item.example.test/5.html"))}, QString(), false},
        {"a text", {}, QStringLiteral("some words"), false},
    };
    // What of the drags the page itself saw.
    uiharness::evaluate(page(), "window.__drags = 0; document.addEventListener('dragenter', () => ++window.__drags, "
                                "true); true");
    // The engine may read a drag's data after its events: it lives as long as the view.
    std::vector<std::unique_ptr<QMimeData>> drags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropped->clear();
        drags.push_back(std::make_unique<QMimeData>());
        QMimeData& data = *drags.back();
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        if (!c.text.isNull())
            data.setText(c.text);
        const QPoint at = proxy->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(proxy, &enter);
        if (c.taken) {
            EXPECT_TRUE(enter.isAccepted());
        }
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(proxy, &drop);
        ASSERT_EQ(dropped->size(), c.taken ? 1 : 0);
        // A file the workbench takes never passes through the page; anything else does.
        const bool seen = testsupport::pumpUntil(
            [&] { return uiharness::evaluate(page(), "window.__drags").toInt() > 0; }, c.taken ? 500 : 10000);
        EXPECT_EQ(seen, !c.taken);
        uiharness::evaluate(page(), "window.__drags = 0; true");
        if (c.taken) {
            EXPECT_EQ(dropped->first(), QUrl::fromLocalFile(path));
        }
        QDragLeaveEvent leave;
        QApplication::sendEvent(proxy, &leave);
        testsupport::pumpFor(50);
    }
    delete area;
    area = nullptr;
}

} // namespace receptionchatareatest
