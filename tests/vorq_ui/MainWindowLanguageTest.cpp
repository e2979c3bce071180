// The main window in the language the agent chooses on its settings page: started in
// Chinese, switched to English and back with a click, every text of its main screens follows.
#include "KeyWalk.h"
#include "QuickReplyTestKit.h"
#include "WorkbenchTest.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/windows/MainRightStack.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/LeftbarButton.h"
#include "vorq_ui_base/NavBars.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vorq;

namespace {

// What a window shows that is no translation: the agent's name, the product's name, the
// figures the stand-in's server sends, and each language under its own name in the language choice.
const QStringList kNames = {QStringLiteral("Agent01"), QStringLiteral("Tallo"), QStringLiteral("今日咨询量"),
                            QStringLiteral("English"), QStringLiteral("简体中文")};

class MainWindowLanguageTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        examPassed();
        // The reception lists and opens no consultation an earlier case of the process left:
        // its customer's and shop's names are no words of the program's.
        endEarlierConsultations();
        closeOpenConsultation();
        // Nor the quick-reply groups earlier cases named.
        ASSERT_TRUE(qrkit::removeAll());
        m_language = VORQCore::shareInstance()->settingService()->language();
        auto stored = std::make_shared<bool>(false);
        VORQCore::shareInstance()->settingService()->setUIMode(0, [stored](int) { *stored = true; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
    }
    // The language choice the settings page stored goes back to the one the case found: a
    // main window made later takes the stored one.
    void TearDown() override
    {
        window.reset();
        const auto settings = VORQCore::shareInstance()->settingService();
        if (settings->language() == m_language)
            return;
        auto stored = std::make_shared<bool>(false);
        settings->setLanguage(m_language, [stored](int) { *stored = true; });
        EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored; })) << "the language was not put back";
    }

    LeftbarButton* leftBarButton(const char* itemId) const
    {
        for (LeftbarButton* button : window->leftBar()->findChildren<LeftbarButton*>())
            if (button->getItemID() == QLatin1String(itemId) && button->isVisible())
                return button;
        return nullptr;
    }

    // The settings page, opened as an agent opens it: the title bar's settings button, then
    // the menu's first entry.
    SettingsPanel* openSettings()
    {
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || menu->actions().isEmpty())
                return;
            QAction* first = menu->actions().first();
            menu->close();
            first->trigger();
        });
        QTest::mouseClick(window->tabBar()->findChild<QPushButton*>(QStringLiteral("Setting")), Qt::LeftButton);
        SettingsPanel* page = nullptr;
        testsupport::pumpUntil([&] {
            page = qobject_cast<SettingsPanel*>(window->rightStack()->currentWidget());
            return page && page->isVisible();
        });
        testsupport::pumpFor(300);
        return page;
    }

    // On the open settings page: the general area from the navigation, then the language's
    // radio; answers once the page shows again, built in the new language.
    bool chooseLanguage(SettingsPanel* page, const char* radioName)
    {
        auto* nav = page->findChild<VerticalNavBar*>();
        if (!nav)
            return false;
        const QList<QPushButton*> areas = nav->findChildren<QPushButton*>();
        // The general area is the fifth of the navigation.
        if (areas.size() < 5)
            return false;
        QTest::mouseClick(areas.at(4), Qt::LeftButton);
        QPointer<QRadioButton> radio = page->findChild<QRadioButton*>(QLatin1String(radioName));
        if (!radio)
            return false;
        QTest::mouseClick(radio, Qt::LeftButton);
        return testsupport::pumpUntil([&] {
            auto* again = page->findChild<QRadioButton*>(QLatin1String(radioName));
            return !radio && again && again->isVisible() && again->isChecked();
        });
    }

    // The texts of the reception screen, the contacts page and the settings page (each
    // with the left and the title bar), opened from the left bar and the title bar.
    QStringList walk(const std::function<QStringList(QWidget*)>& faults)
    {
        QStringList found;
        for (const char* item : {"LeftbarReception", "LeftbarContacts"}) {
            LeftbarButton* button = leftBarButton(item);
            if (!button) {
                found << QStringLiteral("no left bar button ") + QLatin1String(item);
                continue;
            }
            QTest::mouseClick(button, Qt::LeftButton);
            testsupport::pumpFor(500);
            for (const QString& text : faults(window.get()))
                found << QLatin1String(item) + QStringLiteral(": ") + text;
        }
        if (openSettings()) {
            for (const QString& text : faults(window.get()))
                found << QStringLiteral("settings: ") + text;
        } else {
            found << QStringLiteral("no settings page");
        }
        return found;
    }

    std::unique_ptr<MainWindow> window;

private:
    int m_language = 0;
};

TEST_F(MainWindowLanguageTest, TheSettingsPagesChoiceSwitchesEveryMainScreenBothWays)
{
    testsupport::InChinese chinese;
    window = std::make_unique<MainWindow>(false);
    window->resize(1280, 800);
    window->show();
    testsupport::pumpFor(800);
    const auto untranslated = [](QWidget* root) { return testsupport::untranslatedTexts(root, kNames); };
    const auto chineseLeft = [](QWidget* root) { return testsupport::chineseTexts(root, kNames); };
    const QStringList started = walk(untranslated);
    EXPECT_TRUE(started.isEmpty()) << "started: " << started.join(" | ").toStdString();

    SettingsPanel* page = openSettings();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(chooseLanguage(page, "EnglishLanguage"));
    EXPECT_EQ(LanguageManager::Instance()->language(), LANGUAGE_ENGLISH);
    const QStringList english = walk(chineseLeft);
    EXPECT_TRUE(english.isEmpty()) << "in English: " << english.join(" | ").toStdString();

    page = openSettings();
    ASSERT_NE(page, nullptr);
    // The way back names itself in its own language, which a Chinese reader reads in English.
    auto* wayBack = page->findChild<QRadioButton*>(QStringLiteral("ChineseLanguage"));
    ASSERT_NE(wayBack, nullptr);
    EXPECT_EQ(wayBack->text(), QStringLiteral("简体中文"));
    ASSERT_TRUE(chooseLanguage(page, "ChineseLanguage"));
    EXPECT_EQ(LanguageManager::Instance()->language(), LANGUAGE_CHINESE);
    const QStringList back = walk(untranslated);
    EXPECT_TRUE(back.isEmpty()) << "back in Chinese: " << back.join(" | ").toStdString();
    page = openSettings();
    ASSERT_NE(page, nullptr);
    auto* toEnglish = page->findChild<QRadioButton*>(QStringLiteral("EnglishLanguage"));
    ASSERT_NE(toEnglish, nullptr);
    EXPECT_EQ(toEnglish->text(), QStringLiteral("English"));
    window.reset();
}

} // namespace

namespace {

// In English as in Chinese, at the design's 96 DPI, the left bar's captions and search
// button, and the data strip's names over the chat, show their words whole ("Service",
// "Apps", "Find", "Served today", never "recept…", "sea…", "today's rece…"); and the main
// screens pass the language check.
TEST_F(MainWindowLanguageTest, TheLeftBarAndTheDataStripShowTheirWordsWholeInBothLanguages)
{
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        window = std::make_unique<MainWindow>(false);
        window->resize(1280, 800);
        window->show();
        testsupport::pumpFor(800);
        LeftbarButton* reception = leftBarButton("LeftbarReception");
        ASSERT_NE(reception, nullptr);
        QTest::mouseClick(reception, Qt::LeftButton);
        int captions = 0;
        for (LeftbarButton* button : window->leftBar()->findChildren<LeftbarButton*>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            ++captions;
            EXPECT_EQ(button->shownText(), button->text()) << button->getItemID().toStdString();
        }
        EXPECT_GE(captions, 6);
        auto* search = window->leftBar()->findChild<QPushButton*>(QStringLiteral("LeftBarSearch"));
        ASSERT_NE(search, nullptr);
        EXPECT_FALSE(search->text().endsWith(QChar(0x2026))) << search->text().toStdString();
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            for (DataLabel* label : window->findChildren<DataLabel*>())
                if (label->isVisible())
                    return true;
            return false;
        }));
        for (DataLabel* label : window->findChildren<DataLabel*>()) {
            auto* title = label->findChild<QLabel*>(QStringLiteral("DataText"));
            if (label->isVisible() && title) {
                EXPECT_FALSE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
            }
        }
        const QStringList wrong = testsupport::languageFaults(window.get(), kNames);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(" | ").toStdString();
        window.reset();
    }
}

// The settings page by keys, in either language: the main menu is heard by its button's name
// as it opens, the page's Tab stops are its controls (the page's scrolling area is none),
// and Escape goes back to the page the agent came from.
TEST_F(MainWindowLanguageTest, TheSettingsPageByKeysIsNamedStopsAndEscapeGoesBack)
{
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        // The agent's choice, whatever an earlier case chose: the window starts in it.
        auto stored = std::make_shared<bool>(false);
        VORQCore::shareInstance()->settingService()->setLanguage(chinese ? LANGUAGE_CHINESE : LANGUAGE_ENGLISH,
                                                                [stored](int) { *stored = true; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        window = std::make_unique<MainWindow>(false);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(keywalk::holdKeyboard(window.get()));
        testsupport::pumpFor(800);
        LeftbarButton* contacts = leftBarButton("LeftbarContacts");
        ASSERT_NE(contacts, nullptr);
        QTest::mouseClick(contacts, Qt::LeftButton);
        testsupport::pumpFor(300);
        auto* menuButton = window->tabBar()->findChild<QPushButton*>(QStringLiteral("Setting"));
        ASSERT_NE(menuButton, nullptr);
        menuButton->setFocus(Qt::TabFocusReason);
        // In the menu, once it shows: its name, then Down to "Settings" and Return.
        QString menuName;
        QString entry;
        QTimer::singleShot(300, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            if (QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(menu))
                menuName = reader->text(QAccessible::Name);
            keywalk::press(Qt::Key_Down);
            entry = menu->activeAction() ? menu->activeAction()->text() : QString();
            keywalk::press(Qt::Key_Return);
        });
        keywalk::press(Qt::Key_Space);
        EXPECT_EQ(menuName, chinese ? QString::fromUtf8("主菜单") : QStringLiteral("Main menu"));
        EXPECT_EQ(entry, chinese ? QString::fromUtf8("设置") : QStringLiteral("Settings"));
        SettingsPanel* page = nullptr;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            page = qobject_cast<SettingsPanel*>(window->rightStack()->currentWidget());
            return page && page->isVisible() && page->isAncestorOf(QApplication::focusWidget());
        }));
        QStringList stops;
        for (int i = 0; i < 12 && page->isAncestorOf(QApplication::focusWidget()); ++i) {
            QWidget* stop = QApplication::focusWidget();
            if (qobject_cast<QAbstractScrollArea*>(stop))
                stops << QStringLiteral("a scrolling area: ") + stop->accessibleName();
            keywalk::press(Qt::Key_Tab);
        }
        EXPECT_TRUE(stops.isEmpty()) << stops.join(" | ").toStdString();
        QPointer<SettingsPanel> left = page;
        keywalk::press(Qt::Key_Escape);
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return window->rightStack()->currentWidget() != left && contacts->isChecked();
        })) << "Escape left the keyboard on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        window.reset();
    }
}

} // namespace
