#include "KeyWalk.h"
#include "SettingsPanelFixture.h"
#include "VersionOffer.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui/setting/AboutDialog.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/BaseSettings.h"
#include "vorq_ui/setting/ChangeSkinWidget.h"
#include "vorq_ui/setting/SettingDialog.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui_base/DesktopBrowser.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LinkNotOpenedDialog.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <set>

using vorq::AboutDialog;
using vorq::ChangeSkinWidget;

namespace {

class AboutSkinTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        m_version = QCoreApplication::applicationVersion();
        m_organisation = QCoreApplication::organizationName();
        m_skin = vorq::GlobalSkinManager::Instance()->getCurrentSkinName();
        WorkbenchTest::SetUp();
        m_settings = VORQCore::shareInstance()->settingService();
        ASSERT_NE(m_settings, nullptr);
        m_skinType = m_settings->getSkinType();
        // Attaches the settings service, through which the strip stores.
        vorq::AppSetting::instance()->init();
    }
    void TearDown() override
    {
        if (AboutDialog* open = AboutDialog::openDialog())
            open->close();
        vorq::UpgradePopup::closeDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next case of the process meets the stand-in offering nothing new, the skin the
        // agent had (stored and shown: a main window made later takes the stored one) and
        // the program's names as they were.
        EXPECT_EQ(200, withdrawOffer(standIn()));
        if (m_settings && m_settings->getSkinType() != m_skinType) {
            auto stored = std::make_shared<int>(0);
            m_settings->setSkinType(m_skinType, [stored](int code) { *stored = code; });
            EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }, 10000)) << "the skin was not put back";
        }
        vorq::GlobalSkinManager::Instance()->changeSkin(m_skin);
        QCoreApplication::setApplicationVersion(m_version);
        QCoreApplication::setOrganizationName(m_organisation);
    }

    static QString labelText(QWidget* dialog, const QString& name)
    {
        auto* label = dialog->findChild<QLabel*>(name);
        return label ? label->text() : QString("(none)");
    }

    static void clickLink(QLabel* label)
    {
        // The anchor is the whole centred text.
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    }

    std::shared_ptr<SettingService> m_settings;
    int m_skinType = 0;
    QString m_skin;
    QString m_version;
    QString m_organisation;
};

TEST_F(AboutSkinTest, TheAboutDialogShowsTheVersionsAndTheBuild)
{
    QCoreApplication::setApplicationVersion("10.5.1.0");
    // The organisation the program sets, which holds the configuration's paths.
    QCoreApplication::setOrganizationName("ZorVan");
    QWidget first;
    QWidget second;
    AboutDialog::showDialog(&first);
    QPointer<AboutDialog> dialog = AboutDialog::openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->size(), vorq::DpiTool::scaleDefault(QSize(600, 510)));
    const QString reception = QString::fromStdString(m_settings->getReceptionVersion());
    const QString chat = QString::fromStdString(m_settings->getDialogVersion());
    QString packages;
    if (!reception.isEmpty())
        packages += "_" + reception;
    if (!chat.isEmpty())
        packages += "_" + chat;
    // The program's name as an English reader writes it; the Chinese line keeps the name as built.
    EXPECT_EQ(labelText(dialog, "aboutVersion"), "Tallo workbench 10.5.1.0" + packages + "_x64");
    EXPECT_EQ(AboutDialog::versionText(), "Tallo workbench 10.5.1.0" + packages + "_x64");
    {
        testsupport::InChinese chinese;
        EXPECT_EQ(AboutDialog::versionText(), "tallo workbench 10.5.1.0" + packages + "_x64");
    }
    // A commit of the source tree's history and its date, as the history has them (the
    // commit the program was built from, which later commits may follow).
    const QString line = labelText(dialog, "aboutBuild");
    const QRegularExpressionMatch shown = QRegularExpression("^\\(Build ([0-9a-f]{7,}) of ").match(line);
    ASSERT_TRUE(shown.hasMatch()) << line.toStdString();
    QProcess git;
    // The full hash: how many digits git abbreviates to depends on the clone's objects.
    git.start("git", {"-C", VORQ_UI_TESTS_DIR, "log", "-1", "--format=%H of %cs", shown.captured(1)});
    ASSERT_TRUE(git.waitForFinished(10000));
    const QString built = QString::fromUtf8(git.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(built.isEmpty()) << "no such commit: " << line.toStdString();
    EXPECT_TRUE(built.startsWith(shown.captured(1))) << built.toStdString();
    EXPECT_EQ(line, "(Build " + shown.captured(1) + built.mid(40) + ")");
    EXPECT_FALSE(labelText(dialog, "aboutCopyRight").isEmpty());
    auto* update = dialog->findChild<QPushButton*>("CheckUpdateZaved");
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->isVisibleTo(dialog)) << "outside the host channel";
    EXPECT_EQ(update->text(), "Check for updates");
    EXPECT_TRUE(dialog->findChild<QPushButton*>("FuncIntroZaved"));

    // A second opening replaces the first, under the new parent.
    AboutDialog::showDialog(&second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog) << "the first one closed and went";
    ASSERT_TRUE(AboutDialog::openDialog());
    EXPECT_EQ(AboutDialog::openDialog()->parentWidget(), &second);
    QTest::mouseClick(AboutDialog::openDialog()->findChild<QPushButton*>("closeBtn"), Qt::LeftButton);
    EXPECT_EQ(AboutDialog::openDialog(), nullptr);
}

// Nothing in the program cancels a check today; the slot stays to bring the body back.
// On a desktop with no browser (no opener on the path), "What's new" is not silent: the agent
// is told, in the screen's language, with the link whole to copy, and its button copies it;
// by the pointer in English and by keys in Chinese.
TEST_F(AboutSkinTest, WhatsNewOnADesktopWithoutABrowserTellsTheLinkToCopy)
{
    QTemporaryDir noBrowser;
    ASSERT_TRUE(noBrowser.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", noBrowser.path().toLocal8Bit());
    const auto told = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<vorq::LinkNotOpenedDialog*>(window))
                if (dialog->isVisible())
                    return dialog;
        return static_cast<vorq::LinkNotOpenedDialog*>(nullptr);
    };
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese, by keys" : "in English, by the pointer");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        QApplication::clipboard()->clear();
        AboutDialog::showDialog(nullptr);
        QPointer<AboutDialog> about = AboutDialog::openDialog();
        ASSERT_TRUE(about);
        auto* whatsNew = about->findChild<QPushButton*>(QStringLiteral("FuncIntroZaved"));
        ASSERT_NE(whatsNew, nullptr);
        if (chinese) {
            whatsNew->setFocus();
            QTest::keyClick(whatsNew, Qt::Key_Space);
        } else {
            QTest::mouseClick(whatsNew, Qt::LeftButton);
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return told() != nullptr; }, 5000)) << "nothing said";
        QPointer<vorq::LinkNotOpenedDialog> dialog = told();
        EXPECT_EQ(dialog->link(), QStringLiteral("https://www.zorvan.com/tallo/introduce.html"));
        auto* words = dialog->findChild<QLabel*>(QStringLiteral("LinkNotOpenedText"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->text(), chinese ? QStringLiteral("没有浏览器打开这个链接。请复制链接，在浏览器中打开：")
                                         : QStringLiteral("No web browser opened the link. Copy it and open it in a browser:"));
        const QStringList faults = testsupport::languageFaults(dialog);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
        if (chinese) {
            QWidget* keyboard = dialog->focusWidget();
            ASSERT_NE(keyboard, nullptr);
            EXPECT_EQ(keyboard->objectName(), QStringLiteral("LinkNotOpenedLink"));
            QTest::keyClick(keyboard, Qt::Key_Return);
        } else {
            QPushButton* copy = nullptr;
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->isVisible() && button->text() == QStringLiteral("Copy link"))
                    copy = button;
            ASSERT_NE(copy, nullptr);
            QTest::mouseClick(copy, Qt::LeftButton);
        }
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://www.zorvan.com/tallo/introduce.html"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog || !dialog->isVisible(); }, 5000));
        about->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qputenv("PATH", path);
}

// With the program's own way to the browser (DesktopBrowser, as the program takes the web
// links at its start): an opener that fails, as xdg-open does on a desktop without a browser,
// is told with the link, and one that opens it tells nothing.
TEST_F(AboutSkinTest, WhatsNewThroughADesktopOpenerThatFailsIsToldAndOneThatWorksIsNot)
{
    QTemporaryDir desk;
    ASSERT_TRUE(desk.isValid());
    const QString opened = desk.filePath(QStringLiteral("opened.txt"));
    const auto opener = [&](int exitCode) {
        QFile script(desk.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> %1\nexit %2\n").arg(opened).arg(exitCode).toUtf8());
        script.close();
        QFile::setPermissions(script.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    qputenv("PATH", desk.path().toLocal8Bit() + ":/usr/bin:/bin");
    vorq::DesktopBrowser::install();
    const auto told = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<vorq::LinkNotOpenedDialog*>(window))
                if (dialog->isVisible())
                    return dialog;
        return static_cast<vorq::LinkNotOpenedDialog*>(nullptr);
    };
    for (const int exitCode : {3, 0}) {
        SCOPED_TRACE(exitCode ? "the opener fails" : "the opener opens it");
        opener(exitCode);
        QFile::remove(opened);
        AboutDialog::showDialog(nullptr);
        QPointer<AboutDialog> about = AboutDialog::openDialog();
        ASSERT_TRUE(about);
        QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("FuncIntroZaved")), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(opened); }, 10000)) << "the opener not run";
        if (exitCode) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return told() != nullptr; }, 10000)) << "nothing said";
            EXPECT_EQ(told()->link(), QStringLiteral("https://www.zorvan.com/tallo/introduce.html"));
            told()->close();
        } else {
            testsupport::pumpFor(testsupport::slowed(500));
            EXPECT_EQ(told(), nullptr) << "told of a link the browser opened";
        }
        about->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (const char* scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
}

TEST_F(AboutSkinTest, CancellingAnUpdateCheckShowsTheBodyAgain)
{
    QWidget owner;
    AboutDialog::showDialog(&owner);
    AboutDialog* dialog = AboutDialog::openDialog();
    ASSERT_TRUE(dialog);
    auto* version = dialog->findChild<QLabel*>("aboutVersion");
    ASSERT_TRUE(version);
    QWidget* body = version->parentWidget();
    body->hide();
    ASSERT_FALSE(version->isVisible());
    dialog->slotCancelCheckUpdate();
    EXPECT_TRUE(body->isVisible());
    EXPECT_TRUE(version->isVisible());
}

// A case after which the core knows a newer version for good, which every later left bar of
// its process offers: a process of its own.
class AboutUpgradeOfferTest : public AboutSkinTest
{
};

TEST_F(AboutUpgradeOfferTest, CheckForUpdatesOpensThePopupWithTheStandInsAnswer)
{
    // The service answers checks once a process observer is registered.
    VORQCore::shareInstance()->upgradeService()->addUpgradeObserver("1.0.0", new QUpgradeObserver);
    ASSERT_EQ(200, offerVersion(standIn(), "about-offer", 'u', true));

    AboutDialog::showDialog(nullptr);
    AboutDialog* dialog = AboutDialog::openDialog();
    ASSERT_TRUE(dialog);
    const size_t queries = standIn().httpRequestsTo("/client/versionQuery.action");
    QTest::mouseClick(dialog->findChild<QPushButton*>("CheckUpdateZaved"), Qt::LeftButton);
    vorq::UpgradePopup* popup = vorq::UpgradePopup::openDialog();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    QSignalSpy result(popup->upgradeWidget(), &vorq::UpgradeWidget::sigCheckResult);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return result.count() == 1; }, 15000)) << [&] {
        QStringList texts;
        for (QLabel* label : popup->findChildren<QLabel*>())
            texts << label->text();
        return texts.join("|").toStdString();
    }();
    EXPECT_TRUE(result.at(0).at(0).toBool());
    EXPECT_EQ(result.at(0).at(1).toString(), "3.0.0");
    EXPECT_GT(standIn().httpRequestsTo("/client/versionQuery.action"), queries);
    // A second check while the popup is open opens no second one.
    QTest::mouseClick(dialog->findChild<QPushButton*>("CheckUpdateZaved"), Qt::LeftButton);
    EXPECT_EQ(vorq::UpgradePopup::openDialog(), popup);
}

// "Nothing new" answers with one button that says what it does: it closes the answer.
TEST_F(AboutSkinTest, TheLatestVersionAnswerOffersOneButtonThatSaysItCloses)
{
    VORQCore::shareInstance()->upgradeService()->addUpgradeObserver("1.0.0", new QUpgradeObserver);
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "zh" : "en");
        std::unique_ptr<testsupport::InChinese> inChinese(chinese ? new testsupport::InChinese : nullptr);
        AboutDialog::showDialog(nullptr);
        AboutDialog* dialog = AboutDialog::openDialog();
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("CheckUpdateZaved"), Qt::LeftButton);
        QPointer<vorq::UpgradePopup> popup = vorq::UpgradePopup::openDialog();
        ASSERT_TRUE(popup);
        QSignalSpy result(popup->upgradeWidget(), &vorq::UpgradeWidget::sigCheckResult);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return result.count() == 1; }, 15000));
        EXPECT_FALSE(result.at(0).at(0).toBool()) << "the stand-in offers nothing new";
        QStringList buttons;
        QPushButton* shown = nullptr;
        for (QPushButton* button : popup->upgradeWidget()->findChildren<QPushButton*>())
            if (button->isVisible()) {
                buttons << button->text();
                shown = button;
            }
        ASSERT_EQ(buttons.join('|'), chinese ? QStringLiteral("关闭") : QStringLiteral("Close"));
        QTest::mouseClick(shown, Qt::LeftButton);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return popup.isNull() || !popup->isVisible(); }, 5000))
            << "the button closes the answer";
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AboutSkinTest, TheLinksAndTheIntroductionReachTheUrlHandler)
{
    UrlCatcher urls({"https", "http"});
    AboutDialog::showDialog(nullptr);
    AboutDialog* dialog = AboutDialog::openDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    clickLink(dialog->findChild<QLabel*>("aboutWebUrl"));
    clickLink(dialog->findChild<QLabel*>("aboutProtocolUrl"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("FuncIntroZaved"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return urls.opened.size() == 3; }, 5000)) << urls.opened.size();
    EXPECT_EQ(urls.opened[0].toString(), labelText(dialog, "aboutWebUrl").section('>', 1));
    EXPECT_NE(urls.opened[0], urls.opened[1]);
    EXPECT_NE(urls.opened[1], urls.opened[2]);
    for (const QUrl& url : urls.opened)
        EXPECT_EQ(url.scheme(), "https") << url.toString().toStdString();
}

// The about dialog's two links are stops, and Return opens each through the
// workbench's URL handler as a click does.
TEST_F(AboutSkinTest, TheLinksAreReachedAndOpenedByKeysAlone)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        UrlCatcher urls({"https", "http"});
        AboutDialog::showDialog(nullptr);
        AboutDialog* dialog = AboutDialog::openDialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(keywalk::holdKeyboard(dialog));
        for (const char* name : {"aboutWebUrl", "aboutProtocolUrl"}) {
            SCOPED_TRACE(name);
            // Back from the page the last link opened.
            ASSERT_TRUE(keywalk::holdKeyboard(dialog));
            auto* link = dialog->findChild<QLabel*>(name);
            ASSERT_NE(link, nullptr);
            ASSERT_GE(keywalk::tabTo(link), 0) << "Tab never reaches the link; the keyboard is on "
                                                << (QApplication::focusWidget()
                                                        ? QApplication::focusWidget()->objectName().toStdString()
                                                        : std::string("nothing"));
            keywalk::press(Qt::Key_Return);
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return urls.opened.size() == 2; }, 5000)) << urls.opened.size();
        EXPECT_EQ(urls.opened[0].toString(), labelText(dialog, "aboutWebUrl").section('>', 1).section('<', 0, 0));
        EXPECT_NE(urls.opened[0], urls.opened[1]);
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AboutSkinTest, ASkinClickStoresTheSkinAndToasts)
{
    struct Row
    {
        const char* button;
        int skin;
    };
    for (const Row& row : std::vector<Row>{{"BlackSkin", 6}, {"GreenSkin", 2}, {"GeekBlueSkin", 4}}) {
        SCOPED_TRACE(row.button);
        ChangeSkinWidget strip;
        strip.show();
        EXPECT_EQ(strip.size(), vorq::DpiTool::scaleDefault(QSize(252, 48)));
        QTest::mouseClick(strip.findChild<QPushButton*>(row.button), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(&strip).contains("Setting saved"); }, 10000))
            << toastTexts(&strip).join("|").toStdString();
        EXPECT_EQ(m_settings->getSkinType(), row.skin);
    }
}

// The skins' names as a window shows them, by skin type: the buttons of its skin group
// (the one whose ids are exactly those given; the scale's group of the settings tab has
// the same ids, its names are percentages), by their text or their reader name.
std::map<int, QString> skinNames(QWidget* window, const std::set<int>& ids, bool byReaderName)
{
    std::map<int, QString> names;
    for (QButtonGroup* group : window->findChildren<QButtonGroup*>()) {
        std::set<int> found;
        bool scale = false;
        for (QAbstractButton* button : group->buttons()) {
            found.insert(group->id(button));
            scale = scale || button->text().contains(QLatin1Char('%'));
        }
        if (found != ids || scale)
            continue;
        for (QAbstractButton* button : group->buttons())
            names[group->id(button)] = byReaderName ? button->accessibleName() : button->text();
    }
    return names;
}

// The skin strip, the settings page, the settings tab and the settings dialog name each
// skin alike, in both languages.
TEST_F(AboutSkinTest, EveryPlaceNamesEachSkinAlike)
{
    const std::set<int> all = {0, 1, 2, 3, 4, 5, 6};
    const std::set<int> withoutBlack = {0, 1, 2, 3, 4, 5};
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        ChangeSkinWidget strip;
        const std::map<int, QString> named = skinNames(&strip, all, true);
        ASSERT_EQ(named.size(), all.size());
        EXPECT_EQ(named.at(0), chinese ? QString::fromUtf8("主色调") : QStringLiteral("Sky blue"));
        EXPECT_EQ(named.at(4), chinese ? QString::fromUtf8("极客蓝") : QStringLiteral("Royal blue"));

        vorq::SettingsPanel page;
        page.setHostChannelProbe([] { return false; });
        page.init();
        EXPECT_EQ(skinNames(&page, all, false), named) << "the settings page";

        vorq::BaseSettings tab;
        tab.setHostChannelProbe([] { return false; });
        tab.init();
        std::map<int, QString> shown = skinNames(&tab, withoutBlack, false);
        std::map<int, QString> expected = named;
        expected.erase(6);
        EXPECT_EQ(shown, expected) << "the settings tab";

        vorq::SettingDialog dialog;
        shown.clear();
        for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
            std::map<int, QString> items;
            for (int index = 0; index < list->count(); ++index)
                items[list->itemData(index).toInt()] = list->itemText(index);
            if (items.size() == withoutBlack.size() && items.count(0) && items.count(5))
                shown = items;
        }
        EXPECT_EQ(shown, expected) << "the settings dialog";
    }
}

TEST_F(AboutSkinTest, AStripGoneBeforeTheAnswerIsLeftAlone)
{
    for (int round = 0; round < 20; ++round) {
        auto* strip = new ChangeSkinWidget;
        strip->show();
        QTest::mouseClick(strip->findChild<QPushButton*>(round % 2 ? "RedSkin" : "OrangeSkin"), Qt::LeftButton);
        delete strip;
    }
    // The stores answer after their strips went; the last one (red) is what stays.
    EXPECT_TRUE(testsupport::pumpUntil([this] { return m_settings->getSkinType() == 3; }, 10000))
        << m_settings->getSkinType();
    testsupport::pumpFor(100);
}

class AboutSkinGoldenTest : public testsupport::InEachLanguage, public AboutSkinTest
{
};

TEST_P(AboutSkinGoldenTest, TheAboutDialogAndTheSkinStripLookAsTheirGoldens)
{
    QCoreApplication::setApplicationVersion("10.5.1.0");
    const testsupport::GoldenResult about = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", QString("about_dialog_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue",
        []() -> QWidget* {
            AboutDialog::showDialog(nullptr);
            AboutDialog* dialog = AboutDialog::openDialog();
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            // The version line depends on the packages the run has: a fixed one here.
            dialog->findChild<QLabel*>("aboutVersion")
                ->setText(QCoreApplication::translate("vorq::AboutDialog", "tallo workbench") + " 10.5.1.0_x64");
            // And the build line on the commit: a fixed one too.
            dialog->findChild<QLabel*>("aboutBuild")
                ->setText(QCoreApplication::translate("vorq::AboutDialog", "(build %1 of %2)")
                              .arg(QStringLiteral("0123abc"), QStringLiteral("2026-12-19")));
            dialog->move(0, 0);
            return dialog;
        });
    EXPECT_TRUE(about.matched) << about.message;
    const testsupport::GoldenResult strip = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", QString("skin_strip_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue",
        []() -> QWidget* {
            auto* widget = new ChangeSkinWidget;
            widget->move(0, 0);
            return widget;
        });
    EXPECT_TRUE(strip.matched) << strip.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, AboutSkinGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
