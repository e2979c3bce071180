#include "LoginWindowTest.h"
#include "PackageSigning.h"

#include "common/GoldenCases.h"
#include "common/Languages.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_application/ForceUpgradeWidget.h"
#include "vorq_application/InstallerPackage.h"
#include "vorq_application/UpgradeNotice.h"
#include "vorq_application/UpgradeObserver.h"
#include "vorq_application/login/LoginDlg.h"
#include "vorq_application/login/LoginHandle.h"
#include "vorq_application/login/PasswordLineEdit.h"
#include "vorq_application/login/UserNameLineEdit.h"
#include "vorq_application/login/UserPassWidget.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui_base/DpiTool.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTextLayout>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

using signing::Key;
using signing::newKey;
using signing::publicPem;
using signing::sign;

// Named apart from LoginGoldensTest's, which shares its unity batch.
const QString kUpgradeGoldens = QStringLiteral(VORQ_APPLICATION_TESTS_DIR "/goldens");

// A case of the upgrade pages over the core's upgrade service and the stand-in's packages.
class UpgradeTest : public LoginWindowTest
{
protected:
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        // The service answers checks only once a process observer is registered; this one
        // shows nothing, so the automatic checks open no prompt.
        static const bool registered = [] {
            // Part of a static's initializer, so it runs once in the process however many cases
            // follow; otherwise each case would add one more observer to the shared service.
            VORQCore::shareInstance()->upgradeService()->addUpgradeObserver(QStringLiteral("1.0.0"),
                                                                            new QUpgradeObserver);
            return true;
        }();
        (void)registered;
    }
    // One prompt can be open at a time, in the whole process. Left open, it would make
    // createDialog return null in the next case.
    void TearDown() override
    {
        vorq::UpgradePopup::closeDialog();
        LoginWindowTest::TearDown();
    }

    // Hands the server the instructions for its next answers. The helpers that use ASSERT return
    // void because the macro leaves the function with a plain return.
    static void script(const Json::Value& script)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(200, standIn().answerAs("/support/script", exchange).status);
    }
    // For the name "held" and the hold "forcedhold" the address ends in
    // "/support/package?name=held&hold=forcedhold". With a hold the server keeps its answer back
    // until the case releases or drops it. The names go in unescaped, so they have to be plain
    // words.
    static QString packageUrl(const std::string& name, const std::string& hold = std::string())
    {
        return QString::fromStdString(standIn().httpBase() + "/support/package?name=" + name +
                                      (hold.empty() ? "" : "&hold=" + hold));
    }
    // The package offered by the version check, as the core takes only what was offered,
    // and served with a signature beside it unless told otherwise.
    static void offer(const std::string& name, const std::string& content, const std::string& hold = std::string(),
                      bool signature = true)
    {
        // The files are in place before the offer is announced, so a download can follow at once.
        standIn().putFile(name, content);
        // Plain text instead of a real signature: enough for a download to complete, but the
        // publisher's key would not accept it.
        if (signature)
            standIn().putFile(name + ".sig", "signature of " + name);
        Json::Value offered(Json::objectValue);
        offered["isObsolete"] = 1;
        offered["versionNum"] = "3.0.0";
        offered["updateInfo"] = "notes";
        // The hold is part of the address. A page has to be given the same name and hold later, or
        // its address is not the offered one.
        offered["outLink"] = packageUrl(name, hold).toStdString();
        // Size and digest are worked out from the content, so the finished download agrees with
        // the offer.
        offered["fileSize"] = Json::UInt64(content.size());
        offered["sha256"] = testsupport::sha256Hex(content);
        Json::Value scripted(Json::objectValue);
        scripted["offer"] = offered;
        script(scripted);
        // Shared with the callback, which may still come after this function has given up waiting
        // and returned. -9 stands for "no answer yet".
        auto kinds = std::make_shared<int>(-9);
        VORQCore::shareInstance()->upgradeService()->manualCheckUpgrade(
            [kinds](int kind, const QString&, const QString&, const QString&, unsigned long long) { *kinds = kind; });
        ASSERT_TRUE(testsupport::pumpUntil([kinds] { return *kinds != -9; }, 10000));
        // The offer's isObsolete of 1 comes back as kind 1, which shows that the core has taken
        // the offer in.
        ASSERT_EQ(1, *kinds);
    }

    // The button of that name on the page shown now.
    static QPushButton* button(QWidget* pages, const QString& name)
    {
        // Looks on the current page alone, because pages reuse their object names: "confirmBtn"
        // reads Upgrade, Cancel, Install or Visit website depending on the page. Null when there
        // is no stack, no page or no such button.
        auto* stack = pages->findChild<QStackedWidget*>();
        QWidget* current = stack ? stack->currentWidget() : nullptr;
        return current ? current->findChild<QPushButton*>(name) : nullptr;
    }
    static QString buttonText(QWidget* pages, const QString& name)
    {
        // A missing button gives an empty text, so a case can ask again and again while the pages
        // change.
        QPushButton* found = button(pages, name);
        return found ? found->text() : QString();
    }
    static QProgressBar* progressBar(QWidget* pages)
    {
        // Finding a bar here also tells a case that the downloading page is the one shown.
        auto* stack = pages->findChild<QStackedWidget*>();
        QWidget* current = stack ? stack->currentWidget() : nullptr;
        return current ? current->findChild<QProgressBar*>() : nullptr;
    }
    static void press(QWidget* pages, const QString& name)
    {
        QPushButton* found = button(pages, name);
        ASSERT_TRUE(found) << name.toStdString();
        click(found);
    }
    // The application folder with the publisher's key, read-only, as the program finds it.
    static void usePublisherKey(const QTemporaryDir& folder, EVP_PKEY* publisher)
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("app/config")));
        const QString keyPath = folder.path() + "/app/config/publisher.pem";
        // An earlier call leaves the file read-only, so it is removed first rather than opened for
        // writing again.
        QFile::remove(keyPath);
        QFile key(keyPath);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write(publicPem(publisher));
        // Closed by hand, so that the key is on disk before its permissions are narrowed and a
        // page looks for it.
        key.close();
        QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Stays set after the helper returns; clearing it is left to the case.
        qputenv("VORQ_APPLICATION_DIR", (folder.path() + "/app").toUtf8());
    }
};

TEST_F(UpgradeTest, ForcedUpgradeDownloadsThePackageThenRetriesAfterAFailure)
{
    const std::string content(200000, 'p');
    offer("forced", content);
    vorq::ForceUpgradeWidget page;
    page.resize(400, 420);
    page.show();
    // Counts over the whole case: 1 after the first download, still 1 after the failed one, 2
    // after the next good one and still 2 after the cut one.
    QSignalSpy complete(&page, &vorq::ForceUpgradeWidget::sigDownloadComplete);
    // Without a publisher key no package could start: the page says how to upgrade and
    // offers nothing to download.
    QTemporaryDir folder;
    // The folder has a config directory but no publisher.pem in it, which is what the page has to
    // notice.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("app/config")));
    qputenv("VORQ_APPLICATION_DIR", (folder.path() + "/app").toUtf8());
    page.setUpgradeInfo(1, QStringLiteral("new things"), QStringLiteral("3.0.0"), packageUrl("forced"),
                        content.size());
    auto* how = page.findChild<QLabel*>(QStringLiteral("upgradeRefusalLbl"));
    ASSERT_TRUE(how);
    EXPECT_EQ(how->text(), vorq::UpgradeWidget::refusalText(UpgradeRefusal::NoPublisherKey));
    EXPECT_FALSE(button(&page, QStringLiteral("confirmBtn")));

    const Key publisher = newKey();
    usePublisherKey(folder, publisher.get());
    // The same page and the same call as before, now with a key in place: whether an upgrade can
    // be installed is looked at anew on each demand.
    page.setUpgradeInfo(1, QStringLiteral("new things"), QStringLiteral("3.0.0"), packageUrl("forced"),
                        content.size());
    EXPECT_EQ(buttonText(&page, QStringLiteral("confirmBtn")), QStringLiteral("Upgrade"));
    press(&page, QStringLiteral("confirmBtn"));
    ASSERT_TRUE(progressBar(&page)) << "the downloading page";
    ASSERT_TRUE(complete.wait(15000));
    // The signal's first argument is the path of the downloaded package.
    const QString path = complete.at(0).at(0).toString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), qint64(content.size()));
    EXPECT_EQ(progressBar(&page)->value(), 100);
    EXPECT_EQ(page.findChild<QStackedWidget*>()->count(), 1) << "one page at a time";

    // A package the server no longer has: the error page, and its retry downloads again.
    offer("gone", content);
    standIn().putFile("gone", "");
    page.setUpgradeInfo(1, QString(), QStringLiteral("3.0.0"), packageUrl("missing"), content.size());
    press(&page, QStringLiteral("confirmBtn"));
    // The error page is recognised by its second button, "cancleBtn", which reads "Retry" there.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonText(&page, QStringLiteral("cancleBtn")) == "Retry"; },
                                       15000));
    EXPECT_EQ(buttonText(&page, QStringLiteral("confirmBtn")), QStringLiteral("Visit website"));
    EXPECT_EQ(complete.count(), 1);
    page.setUpgradeInfo(1, QString(), QStringLiteral("3.0.0"), packageUrl("forced"), content.size());
    press(&page, QStringLiteral("confirmBtn"));
    ASSERT_TRUE(complete.wait(15000));

    // A server that goes away halfway through the package: the error page again.
    offer("cut", content, "forcedcut");
    page.setUpgradeInfo(1, QString(), QStringLiteral("3.0.0"), packageUrl("cut", "forcedcut"), content.size());
    press(&page, QStringLiteral("confirmBtn"));
    // Waits until the server really holds the answer. Dropped earlier, there would be nothing to
    // cut off.
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("forcedcut") > 0; }, 10000));
    standIn().dropHeld("forcedcut");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonText(&page, QStringLiteral("cancleBtn")) == "Retry"; },
                                       15000));
    // Two completed downloads so far; the one cut off must not have added a third.
    EXPECT_EQ(complete.count(), 2);
    qunsetenv("VORQ_APPLICATION_DIR");
}

TEST_F(UpgradeTest, ANewDemandDuringADownloadLeavesTheOldDownloadNothingToReport)
{
    QTemporaryDir folder;
    const Key publisher = newKey();
    usePublisherKey(folder, publisher.get());
    const std::string content(50000, 'q');
    // Held back by the server, so that the download is certain to be running when the second
    // demand arrives.
    offer("held", content, "forcedhold");
    vorq::ForceUpgradeWidget page;
    page.show();
    QSignalSpy complete(&page, &vorq::ForceUpgradeWidget::sigDownloadComplete);
    page.setUpgradeInfo(1, QString(), QStringLiteral("3.0.0"), packageUrl("held", "forcedhold"), content.size());
    press(&page, QStringLiteral("confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("forcedhold") > 0; }, 10000));
    // A QPointer turns null when its object is deleted, so the bar can be asked about after the
    // page that owned it has gone.
    QPointer<QProgressBar> oldBar = progressBar(&page);

    // The second demand while the first download runs: its upgrade page, the old bar gone.
    page.setUpgradeInfo(1, QStringLiteral("again"), QStringLiteral("3.0.0"), packageUrl("held", "forcedhold"),
                        content.size());
    // Lets the old download's answer out. If it were still connected to the page, its report would
    // arrive during the wait that follows.
    standIn().release("forcedhold");
    testsupport::pumpFor(1500);
    // Objects given to deleteLater can outlast such a nested wait, so their deletion is carried
    // out here before the bar is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldBar.isNull()) << "the downloading page was replaced";
    EXPECT_EQ(complete.count(), 0) << "the old download reported";
    EXPECT_EQ(buttonText(&page, QStringLiteral("confirmBtn")), QStringLiteral("Upgrade"));
    qunsetenv("VORQ_APPLICATION_DIR");
}

TEST_F(UpgradeTest, APromptCancelledThenStartedAgainReportsOnlyTheNewDownload)
{
    const std::string content(50000, 'r');
    offer("prompt", content, "prompthold");
    // The prompt belongs to the process and not to the case; TearDown closes it.
    vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(vorq::UpgradePopup::createDialog(nullptr), nullptr) << "one prompt at a time";
    prompt->showUpgradeInfo(1, QStringLiteral("notes"), QStringLiteral("3.0.0"), packageUrl("prompt", "prompthold"),
                            content.size());
    vorq::UpgradeWidget* pages = prompt->upgradeWidget();
    QSignalSpy complete(pages, &vorq::UpgradeWidget::sigDownloadComplete);
    press(pages, QStringLiteral("confirmBtn"));
    // The download has to be under way when it is cancelled, or the press below would not test a
    // cancellation.
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("prompthold") > 0; }, 10000));
    // The downloading page gives the same object name to its cancel button, so the next press of
    // "confirmBtn" cancels.
    EXPECT_EQ(buttonText(pages, QStringLiteral("confirmBtn")), QStringLiteral("Cancel"));
    press(pages, QStringLiteral("confirmBtn"));
    EXPECT_EQ(buttonText(pages, QStringLiteral("confirmBtn")), QStringLiteral("Upgrade now")) << "back to the offer";

    press(pages, QStringLiteral("confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("prompthold") > 0; }, 10000));
    // Two downloads were asked for under one hold name, the cancelled one and the new one, so the
    // release is given twice.
    standIn().release("prompthold");
    standIn().release("prompthold");
    ASSERT_TRUE(complete.wait(15000));
    // More time after the first report, in which a late one from the cancelled download would
    // raise the count to 2.
    testsupport::pumpFor(1000);
    EXPECT_EQ(complete.count(), 1);
    EXPECT_EQ(buttonText(pages, QStringLiteral("confirmBtn")), QStringLiteral("Install"));
}

TEST_F(UpgradeTest, ReleaseNotesShowAsTextWithTheirLineBreaks)
{
    vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
    ASSERT_TRUE(prompt);
    // The notes come from a server, so their tags must not take effect. "<b>" has to arrive as
    // "&lt;b&gt;", while the line break becomes a real "<br/>"; escaping therefore has to come
    // before the breaks are put in.
    prompt->showUpgradeInfo(1, QStringLiteral("<b>bold</b>\n<img src=x>"), QStringLiteral("3.0.0"),
                            QStringLiteral("https://upgrade.standin/p"), 10);
    QString shown;
    // Searched by content, as the label is looked up without an object name.
    for (QLabel* label : prompt->upgradeWidget()->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("bold")))
            shown = label->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;<br/>&lt;img src=x&gt;"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<img"))) << shown.toStdString();
    const QString versionLabel = prompt->findChild<QLabel*>(QStringLiteral("versionLbl"))->text();
    EXPECT_EQ(versionLabel, QStringLiteral("New version V3.0.0 is available"));
}

// Sixty lines of notes, as a server may send, and two.
const QString kLongNotes = [] {
    // Built once, when the program loads: 60 numbered lines joined by 59 line breaks.
    QStringList lines;
    for (int line = 1; line <= 60; ++line)
        lines << QStringLiteral("%1. A change worth a line of its own").arg(line);
    return lines.join(QLatin1Char('\n'));
}();
// One line break, short enough to need no scrolling.
const QString kShortNotes = QStringLiteral("1. Faster\n2. Lighter");

// The notes' area of the page shown now.
QScrollArea* notesOf(QWidget* pages)
{
    // Null when the page shown has no notes area, which the cases check before they use it.
    auto* stack = pages->findChild<QStackedWidget*>();
    QWidget* current = stack ? stack->currentWidget() : nullptr;
    return current ? current->findChild<QScrollArea*>(QStringLiteral("upgradeNotesArea")) : nullptr;
}

// Inside the window's rectangle, not cut by it.
bool inSight(QWidget* control, QWidget* window)
{
    // The control's corner is translated into window coordinates, and its whole rectangle has to
    // lie inside the window's. A null control counts as out of sight; the window must be an
    // ancestor of the control for mapTo to work.
    return control && control->isVisible()
           && window->rect().contains(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
}

// Long notes scroll: the prompt stays within the screen with its button in sight, and all
// the notes can be read; two lines take their own height and do not scroll.
TEST_F(UpgradeTest, LongReleaseNotesScrollInAPromptWithinTheScreen)
{
    for (const QString& notes : {kLongNotes, kShortNotes}) {
        const bool scrolls = notes == kLongNotes;
        SCOPED_TRACE(scrolls ? "sixty lines" : "two lines");
        vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
        ASSERT_TRUE(prompt);
        prompt->showUpgradeInfo(1, notes, QStringLiteral("3.0.0"), QStringLiteral("https://upgrade.standin/p"), 10);
        // Layout and the window's size are settled by events, so these have to run before anything
        // is measured.
        testsupport::pumpFor(100);
        // The available part of the screen, without panels and docks, so the prompt must not reach
        // under those either.
        const QRect screen = prompt->screen()->availableGeometry();
        EXPECT_LE(prompt->height(), screen.height());
        EXPECT_TRUE(screen.contains(prompt->frameGeometry())) << prompt->frameGeometry().height();
        EXPECT_TRUE(inSight(button(prompt->upgradeWidget(), QStringLiteral("confirmBtn")), prompt));
        QScrollArea* area = notesOf(prompt->upgradeWidget());
        ASSERT_TRUE(area);
        // A scroll bar has a maximum above 0 just when its content is higher than the area showing
        // it.
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, scrolls);
        // 59 breaks for the long notes and 1 for the short ones: no line was lost on the way into
        // the label.
        EXPECT_EQ(qobject_cast<QLabel*>(area->widget())->text().count(QStringLiteral("<br/>")),
                  notes.count(QLatin1Char('\n')));
        if (scrolls) {
            // By the keyboard too: Tab reaches the notes, and Page Down scrolls them.
            prompt->activateWindow();
            // Keyboard focus belongs to the active window, so the Tab presses have to wait for the
            // activation.
            ASSERT_TRUE(testsupport::pumpUntil([prompt] { return QApplication::activeWindow() == prompt; }));
            // Each press goes to the widget that has the focus at that moment, or to the prompt
            // when none has. The limit of ten ends the loop should the notes not be reachable.
            for (int press = 0; press < 10 && QApplication::focusWidget() != area; ++press)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : prompt, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), area) << "Tab never reaches the notes";
            QTest::keyClick(area, Qt::Key_PageDown);
            EXPECT_GT(area->verticalScrollBar()->value(), 0) << "Page Down scrolls the notes";
        }
        // The second pass creates its own prompt and would get null with this one still open.
        vorq::UpgradePopup::closeDialog();
    }
}

// The same in the forced-upgrade page of the login window's fixed size, as a demand at
// login shows it: the button in the window, the notes all there to scroll through.
TEST_F(UpgradeTest, LongReleaseNotesScrollInTheForcedUpgradePage)
{
    // A folder that can install the upgrade, so that the page offers it.
    QTemporaryDir folder;
    const Key publisher = newKey();
    usePublisherKey(folder, publisher.get());
    for (const QString& notes : {kLongNotes, kShortNotes}) {
        const bool scrolls = notes == kLongNotes;
        SCOPED_TRACE(scrolls ? "sixty lines" : "two lines");
        vorq::LoginDlg window;
        window.show();
        // Calls the slot directly and so shows the page without a login.
        window.slotForceUpgrade(1, notes, QStringLiteral("3.0.0"), QStringLiteral("https://upgrade.standin/p"), 10);
        testsupport::pumpFor(100);
        vorq::ForceUpgradeWidget* page = window.forceUpgradeWidget();
        ASSERT_TRUE(page);
        EXPECT_TRUE(inSight(button(page, QStringLiteral("confirmBtn")), &window));
        QLabel* shown = nullptr;
        // This page shows the notes unchanged, so the label is found by its full text; in the
        // prompt they are escaped and have to be counted by their breaks.
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == notes)
                shown = label;
        ASSERT_TRUE(shown);
        // Not squeezed: every line has its room, in sight or a scroll away.
        EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
        QScrollArea* area = notesOf(page);
        ASSERT_TRUE(area);
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, scrolls);
    }
}

// --- The installer hand-off --------------------------------------------------------------------

TEST_F(UpgradeTest, OnlyAnInstallerSignedByThePublisherStartsAndEndsTheWorkbench)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("app/config")));
    const Key publisher = newKey();
    const Key stranger = newKey();
    // An RSA key beside the other two, because a choice of padding exists for RSA signatures.
    const Key rsaPublisher(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048)));
    ASSERT_TRUE(publisher && stranger && rsaPublisher);
    const QString keyPath = folder.path() + "/app/config/publisher.pem";
    qputenv("VORQ_APPLICATION_DIR", (folder.path() + "/app").toUtf8());

    struct Case
    {
        const char* name;
        // Its public half is written to the folder for this row, so the accepted key changes from
        // row to row.
        EVP_PKEY* publisher;
        // Null writes no signature file at all.
        EVP_PKEY* signer;
        // 0 leaves the choice to sign(); the RSA rows name their padding. PSS is accepted, while a
        // PKCS #1 v1.5 signature made with the very same key is refused.
        int rsaPadding;
        // False leaves the package file out, so the hand-off gets a path with nothing behind it.
        bool present;
        bool starts;
    };
    const Case cases[] = {
        {"signed by the publisher", publisher.get(), publisher.get(), 0, true, true},
        {"unsigned", publisher.get(), nullptr, 0, true, false},
        {"signed by another key", publisher.get(), stranger.get(), 0, true, false},
        {"missing", publisher.get(), nullptr, 0, false, false},
        {"signed by an RSA publisher with PSS", rsaPublisher.get(), rsaPublisher.get(), RSA_PKCS1_PSS_PADDING, true,
         true},
        {"signed by that key without PSS", rsaPublisher.get(), rsaPublisher.get(), RSA_PKCS1_PADDING, true, false}};
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The previous row's key is read-only, so it is removed before the new one is written.
            QFile::remove(keyPath);
            QFile key(keyPath);
            ASSERT_TRUE(key.open(QIODevice::WriteOnly));
            key.write(publicPem(c.publisher));
        }
        QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QString marker = folder.path() + QStringLiteral("/started-%1").arg(caseNumber);
        // The number goes up after use, so marker and package of a row share it and no row sees
        // files of another.
        const QString package = folder.path() + QStringLiteral("/installer-%1").arg(caseNumber++);
        const QByteArray script = "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
        if (c.present) {
            QFile file(package);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(script);
        }
        if (c.signer) {
            QFile signature(package + ".sig");
            ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
            signature.write(c.rsaPadding ? sign(c.signer, script, c.rsaPadding) : sign(c.signer, script));
        }
        // Shared with the callback rather than referred to, so the count stays valid as long as
        // the hand-off keeps the callback.
        auto quits = std::make_shared<int>(0);
        QWidget window;
        vorq::UpgradeHandOff handOff;
        // The hand-off asks for the window when it needs one. It gets the parent of its prompts
        // here, and through the next callback a way to end the workbench.
        handOff.promptParent = [&window] { return &window; };
        handOff.quitForInstall = [quits] { ++*quits; };
        std::unique_ptr<QUpgradeObserver> observer(vorq::makeUpgradeObserver(handOff));
        // Returns before the verdict is known, so both branches below have to wait.
        observer->startInstall(package);
        if (c.starts) {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(marker); }, 10000));
            EXPECT_TRUE(testsupport::pumpUntil([&] { return *quits == 1; }));
            // Qt reports the owner's rights twice when the owner is the current user, as Owner and
            // as User bits, so both sets are expected. The mask also takes in the group and other
            // bits, which have to be 0: the package is left to its owner alone.
            EXPECT_EQ(QFile::permissions(package) & 0x7777,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        } else {
            // That something did not happen can be seen only after a while, hence a fixed wait
            // instead of a condition.
            testsupport::pumpFor(500);
            EXPECT_FALSE(QFile::exists(marker)) << "the installer ran";
            EXPECT_EQ(*quits, 0) << "the workbench ended";
        }
    }
    qunsetenv("VORQ_APPLICATION_DIR");
}

// The check of a large package reads and hashes all of it: on a worker, so that the main
// thread goes on at once, and the refusal still keeps the workbench running.
TEST_F(UpgradeTest, ALargePackageIsCheckedOffTheMainThread)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Key publisher = newKey();
    ASSERT_TRUE(publisher);
    usePublisherKey(folder, publisher.get());
    const QString package = folder.path() + QStringLiteral("/installer-large");
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One block of 1 MiB, written 128 times: 128 MiB on disk with little held in memory.
        const QByteArray block(1 << 20, 'p');
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ(file.write(block), block.size());
        QFile signature(package + ".sig");
        ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
        // 64 bytes that are no signature of the publisher's, so the check has to end in a refusal.
        signature.write(QByteArray(64, 's'));
    }
    auto quits = std::make_shared<int>(0);
    QWidget window;
    vorq::UpgradeHandOff handOff;
    handOff.promptParent = [&window] { return &window; };
    handOff.quitForInstall = [quits] { ++*quits; };
    std::unique_ptr<QUpgradeObserver> observer(vorq::makeUpgradeObserver(handOff));

    // Set up before the call, so that the refusal's log line cannot slip past it.
    LogCapture log;
    observer->startInstall(package);
    // The answer comes back through the main thread's queue, so not before this.
    EXPECT_EQ(testsupport::countOf(log.text(), "start install failed"), 0) << "checked on the main thread";
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("start install failed") != std::string::npos; }, 60000));
    // A quit sent after the refusal would show up in this time.
    testsupport::pumpFor(50);
    EXPECT_EQ(*quits, 0);
    // The signature that failed is deleted, so it cannot be found beside the package at a later
    // attempt.
    EXPECT_FALSE(QFile::exists(package + ".sig")) << "the bad signature goes";
    qunsetenv("VORQ_APPLICATION_DIR");
}

// An upgrade the login demands, as the agent meets it: the stand-in offers the package, the
// agent logs in and presses "Upgrade" on the forced-upgrade page; the package and its
// signature download from the server, and only the publisher's signature lets the
// installer run and the workbench end. Without it the error page shows, and its retry
// fetches the signature the server has since.
TEST_F(UpgradeTest, AnUpgradeDemandedAtLoginInstallsOnlyWithThePublishersSignatureFromTheServer)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Key publisher = newKey();
    const Key stranger = newKey();
    ASSERT_TRUE(publisher && stranger);
    usePublisherKey(folder, publisher.get());
    // Kept for two uses: the handler below passes other agents' logins on to it, and it is put
    // back at the end.
    const devserver::PacketHandler login = standIn().handlerOf("auth");
    // Lower case on both sides of the later comparison, so the spelling of the account does not
    // matter.
    const std::string pin = account("Agent73").toLower().toStdString();
    struct Restore
    {
        // Runs when the case is left, also through a failed ASSERT. The server is shared with
        // other cases, which would otherwise go on receiving this upgrade demand.
        std::function<void()> restore;
        ~Restore() { restore(); }
    } restore{[login] {
        standIn().handle("auth", login);
        qunsetenv("VORQ_APPLICATION_DIR");
    }};

    const struct
    {
        const char* name;
        // Null puts an empty signature at the server, so the download has nothing to verify with.
        EVP_PKEY* signer;
        // Whether the first press is enough. When false, the error page comes first and the retry
        // completes the upgrade.
        bool starts;
    } cases[] = {{"signed by the publisher", publisher.get(), true},
                 {"a signature that does not come", nullptr, false},
                 {"signed by another key", stranger.get(), false}};
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "setup-" + std::to_string(caseNumber);
        const QString marker = folder.path() + QStringLiteral("/started-%1").arg(caseNumber++);
        const QByteArray script = "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
        // The offer is made without its placeholder signature, because the next line puts this
        // row's own one.
        offer(name, script.toStdString(), std::string(), false);
        standIn().putFile(name + ".sig", c.signer ? sign(c.signer, script).toStdString() : std::string());
        Json::Value demand(Json::objectValue);
        demand["isObsolete"] = 1;
        demand["versionNum"] = "3.0.0";
        // The link is the one offered above. The demand itself carries no digest; the offer did.
        demand["outLink"] = packageUrl(name).toStdString();
        demand["fileSize"] = script.size();
        demand["updateInfo"] = "Faster replies";
        // Captures copies, since the handler stays with the server beyond this pass of the loop.
        standIn().handle("auth", [demand, login, pin](const Json::Value& request) {
            if (QString::fromStdString(request["from"]["pin"].asString()).toLower().toStdString() == pin)
                return devserver::Reply::body(demand, "version_check_result");
            return login(request);
        });

        vorq::LoginDlg window;
        QSignalSpy loaded(window.userPassWidget()->loginHandle(), &vorq::LoginHandle::sigLoadUsers);
        QSignalSpy quit(&window, &vorq::LoginDlg::sigQuit);
        window.show();
        // The signal may have come before the wait begins, so its count is looked at first. Typing
        // starts after the users are loaded, and their arrival cannot fall into the middle of it.
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        vorq::UserPassWidget* form = window.userPassWidget();
        // The field may already hold a remembered user, to which the typed name would be added.
        form->userNameEdit()->clear();
        typeInto(form->userNameEdit(), account("Agent73"));
        typeInto(form->passwordEdit(), QStringLiteral("secret-73"));
        click(form->loginButton());
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return window.forceUpgradeWidget() && window.forceUpgradeWidget()->isVisible(); }, 15000));
        // Taken just before the press, so that the checks below count this row's requests alone.
        const std::size_t signatureFetches = standIn().httpRequestsTo("/support/package.sig");
        press(window.forceUpgradeWidget(), QStringLiteral("confirmBtn"));
        if (!c.starts) {
            ASSERT_TRUE(testsupport::pumpUntil(
                [&] { return buttonText(window.forceUpgradeWidget(), QStringLiteral("cancleBtn")) == "Retry"; },
                15000))
                << "the error page";
            // Time in which a wrong quit or a started installer would become visible.
            testsupport::pumpFor(300);
            EXPECT_EQ(quit.count(), 0);
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(QFile::exists(marker)) << "the installer ran";
            // One download asks for the signature once, also when that signature turns out to be
            // missing or wrong.
            EXPECT_EQ(standIn().httpRequestsTo("/support/package.sig"), signatureFetches + 1);

            // The publisher's signature put at the server, the retry fetches it and installs.
            standIn().putFile(name + ".sig", sign(publisher.get(), script).toStdString());
            // On the error page this button is the retry.
            press(window.forceUpgradeWidget(), QStringLiteral("cancleBtn"));
        }
        // Both ways meet here: the good signature after the first press, the other two rows after
        // their retry.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return quit.count() == 1; }, 15000)) << "the workbench ends";
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(marker); }, 10000)) << "the installer ran";
        // One request for the row that starts at once, two for the others: the failed attempt and
        // the retry.
        EXPECT_EQ(standIn().httpRequestsTo("/support/package.sig"), signatureFetches + (c.starts ? 1 : 2));
    }
}

// A signature that does not come (the server's answer holds none) is a download that failed:
// the error page, whose retry completes once the server has it.
TEST_F(UpgradeTest, APromptWhosePackagesSignatureDoesNotComeShowsTheDownloadError)
{
    const std::string content(20000, 'n');
    offer("nosig", content, std::string(), false);
    // An empty signature file, unlike in the case of the unsigned package further down, where none
    // is put. An empty answer counts as a failed download and offers "Retry"; no signature at the
    // server makes the package unsigned, with no retry.
    standIn().putFile("nosig.sig", std::string());
    vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
    ASSERT_TRUE(prompt);
    prompt->showUpgradeInfo(1, QStringLiteral("notes"), QStringLiteral("3.0.0"), packageUrl("nosig"), content.size());
    vorq::UpgradeWidget* pages = prompt->upgradeWidget();
    QSignalSpy complete(pages, &vorq::UpgradeWidget::sigDownloadComplete);
    press(pages, QStringLiteral("confirmBtn"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buttonText(pages, QStringLiteral("cancleBtn")) == "Retry"; },
                                       15000));
    // The package itself arrived, but without its signature the download must not count as
    // complete.
    EXPECT_EQ(complete.count(), 0);

    // The signature put at the server, the retry completes.
    standIn().putFile("nosig.sig", "signature of nosig");
    press(pages, QStringLiteral("cancleBtn"));
    ASSERT_TRUE(complete.wait(15000));
    EXPECT_EQ(buttonText(pages, QStringLiteral("confirmBtn")), QStringLiteral("Install"));
}

TEST_F(UpgradeTest, AnUpgradeReportOpensThePromptOverTheWindowTheObserverNames)
{
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    window.show();
    vorq::UpgradeHandOff handOff;
    handOff.promptParent = [&window] { return &window; };
    // No quitForInstall is set, as nothing is installed in this case.
    std::unique_ptr<QUpgradeObserver> observer(vorq::makeUpgradeObserver(handOff));
    observer->showUpgradeInfo(1, QStringLiteral("notes"), QStringLiteral("3.0.0"), QStringLiteral("https://u/p"), 10);
    vorq::UpgradePopup* prompt = vorq::UpgradePopup::openDialog();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    // Transient for that window: a window manager keeps it over the window, also while the
    // window has the keyboard.
    ASSERT_TRUE(prompt->windowHandle());
    // Compared by window handles, since being transient is a relation between native windows and
    // not between widgets.
    EXPECT_EQ(prompt->windowHandle()->transientParent(), window.windowHandle());
    // A second report while the prompt is open is dropped.
    observer->showDownloadComplete(QStringLiteral("3.0.1"), QStringLiteral("/tmp/p"), 10);
    EXPECT_EQ(vorq::UpgradePopup::openDialog(), prompt);
    // A finished download would show "Install". The button still reads "Upgrade now", so the
    // second report did not change the page either.
    EXPECT_EQ(buttonText(prompt->upgradeWidget(), QStringLiteral("confirmBtn")), QStringLiteral("Upgrade now"));
}

// The refusal the open prompt shows; empty when none.
QString refusalShown()
{
    // Empty as well when the label exists but is hidden, so a case can wait on the text and be
    // sure it is visible.
    vorq::UpgradePopup* prompt = vorq::UpgradePopup::openDialog();
    auto* label = prompt ? prompt->findChild<QLabel*>(QStringLiteral("upgradeRefusalLbl")) : nullptr;
    return label && label->isVisible() ? label->text() : QString();
}

// A package made as scripts/make-installer makes one (its header names its tree's digest),
// signed by the publisher, refused as damaged when a byte of it changed on the way, as not
// signed when it is whole but another key signed it, and as unsigned with no signature.
TEST_F(UpgradeTest, ADamagedPackageIsToldAsDamagedAndOneOfAnotherKeyAsNotSigned)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Key publisher = newKey();
    const Key stranger = newKey();
    ASSERT_TRUE(publisher && stranger);
    usePublisherKey(folder, publisher.get());
    const QByteArray tree(20000, 't');
    // A short script header, a marker line and then the tree. The header states the SHA-256 of the
    // tree, so the package can be checked against itself without any key.
    const QByteArray made = "#!/bin/sh\nset -eu\npayloadSha256=" +
                            QCryptographicHash::hash(tree, QCryptographicHash::Sha256).toHex() +
                            "\nexit 1\n__VORQ_PAYLOAD__\n" + tree;
    QByteArray inTree = made;
    // One byte near the end turns from "t" to "x", so the tree no longer fits the digest in the
    // header.
    inTree[inTree.size() - 100] = 'x';
    QByteArray inHeader = made;
    // "payloadSha256=" has 14 characters, so an offset of 20 hits the seventh digit of the digest.
    // An "a" becomes "b" and anything else "a": the digit is certain to change and is still a
    // hexadecimal one.
    inHeader[made.indexOf("payloadSha256=") + 20] = inHeader[made.indexOf("payloadSha256=") + 20] == 'a' ? 'b' : 'a';
    struct Case
    {
        const char* name;
        QByteArray content;
        EVP_PKEY* signer;
        UpgradeRefusal told;
    };
    // The signature fails to verify in the first three rows alike. What tells them apart is the
    // digest: it does not fit in the damaged ones, and fits in the one signed by another key.
    const Case cases[] = {{"a byte of its tree changed", inTree, publisher.get(), UpgradeRefusal::Damaged},
                          {"the digest in its header changed", inHeader, publisher.get(), UpgradeRefusal::Damaged},
                          {"whole, signed by another key", made, stranger.get(), UpgradeRefusal::NotSigned},
                          {"whole, no signature beside it", made, nullptr, UpgradeRefusal::Unsigned}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = folder.path() + QStringLiteral("/installer-%1").arg(number++);
        {
            QFile file(package);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
            if (c.signer) {
                QFile signature(package + ".sig");
                ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
                // Signed as it was made; the change came after.
                signature.write(sign(c.signer, made));
            }
        }
        QWidget window;
        vorq::UpgradeHandOff handOff;
        handOff.promptParent = [&window] { return &window; };
        auto quits = std::make_shared<int>(0);
        handOff.quitForInstall = [quits] { ++*quits; };
        std::unique_ptr<QUpgradeObserver> observer(vorq::makeUpgradeObserver(handOff));
        observer->startInstall(package);
        EXPECT_TRUE(testsupport::pumpUntil([] { return !refusalShown().isEmpty(); }, 10000));
        EXPECT_EQ(refusalShown(), vorq::UpgradeWidget::refusalText(c.told));
        // Whatever the reason for the refusal, the workbench keeps running.
        EXPECT_EQ(*quits, 0);
        // With the prompt still open, the next row's wait would be met at once by this row's text.
        vorq::UpgradePopup::closeDialog();
    }
    qunsetenv("VORQ_APPLICATION_DIR");
}

// A package the server has no signature for is unsigned: the prompt and the login's
// forced-upgrade page say so, in either language, and offer no retry, which would only
// fetch the same package again.
TEST_F(UpgradeTest, AnUnsignedPackageIsToldAsUnsignedWithNoRetry)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Key publisher = newKey();
    ASSERT_TRUE(publisher);
    usePublisherKey(folder, publisher.get());
    const std::string content(20000, 'u');
    const struct
    {
        bool chinese;
        // The full sentence, written out here instead of taken from refusalText, so the wording
        // itself is checked in both languages.
        const char* told;
    } languages[] = {
        {false, "The downloaded upgrade is unsigned, so it cannot be installed, and was removed. The workbench stays "
                "at its current version."},
        {true, "下载的升级包没有签名，无法安装，已删除。工作台保持当前版本。"}};
    int number = 0;
    for (const auto& language : languages) {
        SCOPED_TRACE(language.chinese ? "Chinese" : "English");
        // The language holds for as long as this object lives. It is made before the pages, so
        // their texts are created in it, and is null for the English pass.
        std::unique_ptr<testsupport::InChinese> inChinese(language.chinese ? new testsupport::InChinese : nullptr);
        const std::string name = "unsigned" + std::to_string(number++);
        // No signature is put at the server at all, which is what makes the package unsigned.
        offer(name, content, std::string(), false);

        vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
        ASSERT_TRUE(prompt);
        prompt->showUpgradeInfo(1, QStringLiteral("notes"), QStringLiteral("3.0.0"), packageUrl(name),
                                content.size());
        vorq::UpgradeWidget* pages = prompt->upgradeWidget();
        press(pages, QStringLiteral("confirmBtn"));
        ASSERT_TRUE(testsupport::pumpUntil([] { return !refusalShown().isEmpty(); }, 15000)) << "the prompt";
        EXPECT_EQ(refusalShown(), QString::fromUtf8(language.told));
        // Without a retry the page must not have the button at all; a hidden one would be found as
        // well.
        EXPECT_EQ(button(pages, QStringLiteral("cancleBtn")), nullptr) << "a retry";
        // The prompt is done with; the second half shows the same refusal on the forced-upgrade
        // page.
        vorq::UpgradePopup::closeDialog();

        vorq::ForceUpgradeWidget page;
        page.resize(400, 420);
        page.show();
        page.setUpgradeInfo(1, QStringLiteral("new things"), QStringLiteral("3.0.0"), packageUrl(name),
                            content.size());
        press(&page, QStringLiteral("confirmBtn"));
        QLabel* why = nullptr;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                // Looked up again on each try, because the label comes with a page that is built
                // after the download ends.
                why = page.findChild<QLabel*>(QStringLiteral("upgradeRefusalLbl"));
                return why && why->isVisible();
            },
            15000))
            << "the forced-upgrade page";
        EXPECT_EQ(why->text(), QString::fromUtf8(language.told));
        EXPECT_EQ(button(&page, QStringLiteral("cancleBtn")), nullptr) << "a retry";
        EXPECT_EQ(buttonText(&page, QStringLiteral("confirmBtn")), vorq::ForceUpgradeWidget::tr("Visit Website"));
    }
    qunsetenv("VORQ_APPLICATION_DIR");
}

// What the installer that failed, refused or was ended tells the version it starts again,
// in its environment (a full disk cannot lose it) or else in the log folder, is said as
// what happened: which program of the folder still ran, a full disk, an end midway.
TEST_F(UpgradeTest, AnInstallersOutcomeIsToldAsWhatHappened)
{
    struct Case
    {
        // Goes into the environment variable; an empty text leaves the variable unset.
        const char* told;
        // Goes into the result file in the log folder; an empty text writes no file.
        const char* written;
        UpgradeRefusal why;
        // The program names the message has to list, already joined as they are shown.
        QString programs;
    };
    // The environment wins over the file: "ended" beside a written "failed" is told as
    // interrupted. The workbench's own name is left out of the list, so "running
    // kiv_tallo_workbench vorq_sleep vorq_tool" names two programs, and with no other name the
    // message speaks of others running. A name with markup in it is not shown, and an unknown word
    // counts as a plain failure.
    const Case cases[] = {
        {"damaged", "", UpgradeRefusal::Damaged, QString()},
        {"no-space", "", UpgradeRefusal::NoSpace, QString()},
        {"", "no-space", UpgradeRefusal::NoSpace, QString()},
        {"ended", "failed", UpgradeRefusal::Interrupted, QString()},
        {"managed", "", UpgradeRefusal::FolderLocked, QString()},
        {"running kiv_tallo_workbench", "", UpgradeRefusal::OthersRunning, QString()},
        {"running kiv_tallo_workbench vorq_sleep vorq_tool", "", UpgradeRefusal::ProgramRunning,
         QStringLiteral("vorq_sleep, vorq_tool")},
        {"running <b>x</b>", "", UpgradeRefusal::OthersRunning, QString()},
        {"unknown-word", "", UpgradeRefusal::Failed, QString()}};
    const QString result = vorq::InstallerPackage::logFolder() + QStringLiteral("/upgrade.result");
    // The log folder may not exist yet, and opening the file would not create it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(result).path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.told) + " / " + c.written);
        if (*c.told)
            qputenv("VORQ_UPGRADE_RESULT", c.told);
        if (*c.written) {
            QFile file(result);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.written);
        }
        vorq::UpgradeHandOff handOff;
        // No window to stand over, as may be the case early in a start; the prompt has to open all
        // the same.
        handOff.promptParent = [] { return nullptr; };
        vorq::tellInstallerOutcome(handOff);
        EXPECT_TRUE(testsupport::pumpUntil([] { return !refusalShown().isEmpty(); }, 10000));
        EXPECT_EQ(refusalShown(), vorq::UpgradeWidget::refusalText(c.why, c.programs));
        EXPECT_FALSE(qEnvironmentVariableIsSet("VORQ_UPGRADE_RESULT")) << "passed on to the programs it starts";
        // Both sources are used up by the telling, so the next start does not repeat it, and the
        // next row begins without leftovers.
        EXPECT_FALSE(QFile::exists(result));
        vorq::UpgradePopup::closeDialog();
    }
    // Nothing told: nothing shown.
    vorq::UpgradeHandOff handOff;
    handOff.promptParent = [] { return nullptr; };
    vorq::tellInstallerOutcome(handOff);
    // With the variable and the file gone, the same call has to stay silent.
    testsupport::pumpFor(200);
    EXPECT_EQ(vorq::UpgradePopup::openDialog(), nullptr);
}

// An apt upgrade replaces the folder's program under the running workbench (the new file
// renamed over it, as dpkg puts its files): the agent is told once, over the window, to
// restart; the program unchanged, or rewritten in place, tells nothing.
TEST_F(UpgradeTest, AProgramReplacedUnderTheRunningWorkbenchIsToldOnceToRestart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.path() + QStringLiteral("/kiv_tallo_workbench");
    // Opens the existing file and writes over its content, so the file itself stays the same one.
    // False when it cannot be opened or not all bytes are taken.
    const auto write = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    ASSERT_TRUE(write(program, "10.5.1.0"));
    // Kept so it can be put back below; an unset variable and an empty one both read as empty.
    const QByteArray before = qgetenv("VORQ_APPLICATION_DIR");
    qputenv("VORQ_APPLICATION_DIR", folder.path().toUtf8());
    vorq::UpgradeHandOff handOff;
    handOff.promptParent = [] { return nullptr; };
    vorq::watchProgramReplaced(handOff, 50);
    // Put back right after the watch begins. The checks below still get their notice, so the watch
    // goes by the folder it was given at the start.
    if (before.isEmpty())
        qunsetenv("VORQ_APPLICATION_DIR");
    else
        qputenv("VORQ_APPLICATION_DIR", before);

    // The content and its length change but the file is the same, so a watch that went by these
    // would report wrongly.
    ASSERT_TRUE(write(program, "10.5.1.0, rewritten"));
    testsupport::pumpFor(300);
    EXPECT_EQ(vorq::UpgradePopup::openDialog(), nullptr);

    // Writes the new file beside the old one and renames it over it, so another file takes the
    // name in one step. std::rename is used because QFile::rename refuses a target that exists.
    const auto replace = [&](const QByteArray& content) {
        return write(program + QStringLiteral(".dpkg-new"), content) &&
               std::rename(QFile::encodeName(program + QStringLiteral(".dpkg-new")).constData(),
                           QFile::encodeName(program).constData()) == 0;
    };
    ASSERT_TRUE(replace("10.5.2.0"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return !refusalShown().isEmpty(); }, 10000));
    EXPECT_EQ(refusalShown(), vorq::UpgradeWidget::refusalText(UpgradeRefusal::ReplacedUnder));
    vorq::UpgradePopup* prompt = vorq::UpgradePopup::openDialog();
    ASSERT_TRUE(prompt);
    // The title band, which names the version for an offer, names the reason for a refusal.
    EXPECT_EQ(prompt->findChild<QLabel*>(QStringLiteral("versionLbl"))->text(),
              vorq::UpgradeWidget::refusalTitle(UpgradeRefusal::ReplacedUnder));
    vorq::UpgradePopup::closeDialog();

    // A second, real replacement: the silence after it comes from the notice having been given,
    // not from a lack of change.
    ASSERT_TRUE(replace("10.5.3.0"));
    testsupport::pumpFor(300);
    EXPECT_EQ(vorq::UpgradePopup::openDialog(), nullptr) << "told twice";
}

// The notice of a folder the workbench cannot change names the package to upgrade whole:
// at whatever width its lines are laid out, the name is never broken at its hyphens, in
// either language.
TEST_F(UpgradeTest, TheNoticeOfAFolderItCannotChangeNeverBreaksThePackagesName)
{
    const QString name = QStringLiteral("kiv-tallo-workbench");
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        std::unique_ptr<testsupport::InChinese> inChinese(chinese ? new testsupport::InChinese : nullptr);
        vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
        ASSERT_TRUE(prompt);
        prompt->showRefusal(UpgradeRefusal::FolderLocked);
        auto* label = prompt->findChild<QLabel*>(QStringLiteral("upgradeRefusalLbl"));
        ASSERT_TRUE(label);
        // As the label lays its plain text out: a line break is a line separator.
        QString text = label->text();
        // One character for one, so positions found in the text stay valid in the layout.
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        const int at = text.indexOf(name);
        ASSERT_GE(at, 0) << label->text().toStdString();
        const QFontMetricsF metrics(label->font());
        int broken = 0;
        // Starts one pixel wider than the name, so the name fits on a line by itself at each width
        // tried. A break inside it would come from the wrapping rule and not from a lack of room.
        for (qreal width = metrics.horizontalAdvance(name) + 1; width < label->width() * 2; width += 2) {
            QTextLayout layout(text, label->font());
            QTextOption option;
            // The wrapping that may break a line after a hyphen, which is what would split the
            // name.
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                const int start = line.textStart();
                const int end = start + line.textLength();
                // Counts a line in which the name begins but does not end. With the 19 characters
                // of the name at position 30, a line covering 20 to 40 counts, as 20 <= 30 < 40
                // and 49 > 40; a line up to 49 or beyond does not.
                broken += start <= at && at < end && at + name.size() > end;
            }
            layout.endLayout();
        }
        EXPECT_EQ(broken, 0) << label->text().toStdString();
        vorq::UpgradePopup::closeDialog();
    }
}

// --- Goldens -----------------------------------------------------------------------------------

class UpgradeGoldens : public testsupport::InEachLanguage, public UpgradeTest
{
    // What a check of the language leaves out: the release notes the server sends, and
    // the name of a program the installer found running.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Faster replies"), QStringLiteral("vorq_sleep")}};
};

TEST_P(UpgradeGoldens, TheUpgradePagesAsTheAgentSeesThem)
{
    const int dpi = GetParam().dpi;
    const std::string content(50000, 'g');
    // Held by the server, so that the downloading page can be pictured while its download is still
    // open.
    offer("golden", content, "goldenhold");
    // Takes a function that makes the page, and matchesGolden calls it, so the page is built
    // within the comparison. The dpi is part of the image's name: "forced_error" at 120 becomes
    // "forced_error_120". A mismatch is noted and the next image still compared.
    auto check = [&](const char* name, const std::function<QWidget*()>& make) {
        const testsupport::GoldenResult result = testsupport::matchesGolden(
            kUpgradeGoldens, QStringLiteral("%1_%2").arg(name).arg(dpi), dpi, QStringLiteral("geekblue"), make);
        EXPECT_TRUE(result.matched) << name << ": " << result.message;
    };
    auto forced = [&](const QString& url) {
        auto* page = new vorq::ForceUpgradeWidget;
        // The size is scaled when the page is made, so it follows the scale in force at that time.
        page->resize(vorq::DpiTool::scaleDefault(QSize(400, 420)));
        page->setUpgradeInfo(1, QString(), QStringLiteral("3.0.0"), url, content.size());
        // Calls the slot in place of a mouse press and goes straight on to the download.
        page->slotDownloadClicked();
        return page;
    };
    check("forced_downloading", [&]() -> QWidget* {
        vorq::ForceUpgradeWidget* page = forced(packageUrl("golden", "goldenhold"));
        // The download's first report comes before the stand-in holds its answer: only then
        // is the bar set, where no later report moves it.
        testsupport::pumpUntil([] { return standIn().heldAnswers("goldenhold") > 0; }, 10000);
        testsupport::pumpFor(100);
        // A fixed value, so the image does not depend on how far a download got.
        progressBar(page)->setValue(40);
        return page;
    });
    check("forced_error", [&]() -> QWidget* {
        // Nothing was put at the server under this name, so the download fails and leads to the
        // error page.
        vorq::ForceUpgradeWidget* page = forced(packageUrl("nothing"));
        // In the case's language: the button is named when the failure is shown.
        testsupport::pumpUntil(
            [&] { return buttonText(page, QStringLiteral("cancleBtn")) == vorq::ForceUpgradeWidget::tr("Retry"); },
            15000);
        // The new page's layout and size are settled by posted events.
        testsupport::pumpFor(100);
        return page;
    });
    check("prompt_information", []() -> QWidget* {
        vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
        // Two lines and a text in angle brackets, so the image also shows the break and the
        // escaping.
        prompt->showUpgradeInfo(1, QStringLiteral("1. Faster replies\n2. A <new> order panel"),
                                QStringLiteral("3.0.0"), QStringLiteral("https://upgrade.standin/p"), 10);
        return prompt;
    });
    check("prompt_download_error", [&]() -> QWidget* {
        // createDialog returns null while a prompt is open, so the one pictured before has to be
        // closed by the time this function runs.
        vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
        prompt->showUpgradeInfo(1, QStringLiteral("notes"), QStringLiteral("3.0.0"), packageUrl("nothing"),
                                content.size());
        prompt->upgradeWidget()->slotDownloadClicked();
        testsupport::pumpUntil(
            [&] {
                return buttonText(prompt->upgradeWidget(), QStringLiteral("cancleBtn")) == vorq::UpgradeWidget::tr("Retry");
            },
            15000);
        // The error page has just replaced the downloading one; its layout is settled by events
        // before the picture is taken.
        testsupport::pumpFor(100);
        return prompt;
    });
    // Let go after the last image that uses the package, so no answer stays held for later cases.
    standIn().release("goldenhold");

    // The start after an installer that failed or was ended, and a running workbench whose
    // folder apt upgraded: the reason under a title band that names it, as the offer's names
    // its version.
    const std::pair<const char*, UpgradeRefusal> reasons[] = {
        {"prompt_refusal_damaged", UpgradeRefusal::Damaged},
        {"prompt_refusal_running", UpgradeRefusal::ProgramRunning},
        {"prompt_refusal_ended", UpgradeRefusal::Interrupted},
        {"prompt_refusal_no_space", UpgradeRefusal::NoSpace},
        {"prompt_refusal_unsigned", UpgradeRefusal::Unsigned},
        {"prompt_replaced_under", UpgradeRefusal::ReplacedUnder}};
    for (const auto& [name, why] : reasons) {
        QString title;
        // "why = why" makes a copy under the same name, because C++17 does not let a lambda
        // capture a structured binding directly.
        check(name, [&, why = why]() -> QWidget* {
            vorq::UpgradePopup* prompt = vorq::UpgradePopup::createDialog(nullptr);
            prompt->showRefusal(why, QStringLiteral("vorq_sleep"));
            // Read while the prompt exists, and kept outside for the check after the comparison.
            title = prompt->findChild<QLabel*>(QStringLiteral("versionLbl"))->text();
            return prompt;
        });
        EXPECT_EQ(title, vorq::UpgradeWidget::refusalTitle(why)) << name;
        // Two empty titles would be equal too, so the check above needs this one beside it.
        EXPECT_FALSE(title.isEmpty()) << name;
        vorq::UpgradePopup::closeDialog();
    }
    // The installer's window while it waits: the workbench's own dialog.
    check("installer_notice", []() -> QWidget* {
        auto* notice = new vorq::UpgradeNotice;
        notice->showRunning({QStringLiteral("vorq_sleep")}, 14);
        // Without the system's frame the notice has to draw its own, as the workbench's dialogs
        // do.
        EXPECT_TRUE(notice->windowFlags().testFlag(Qt::FramelessWindowHint));
        return notice;
    });
}

// Runs the whole set of images once for each case from goldenCases, whose parameter supplies the
// dpi, and names the runs by goldenCaseName.
INSTANTIATE_TEST_SUITE_P(Dpi, UpgradeGoldens, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
