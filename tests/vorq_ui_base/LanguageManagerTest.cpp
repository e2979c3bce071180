/*
 * Switches the process-wide language manager between English and Chinese and reads the result
 * through QCoreApplication::translate, for texts of the library and of Qt. The fixture brings the
 * manager to English before and after each test and puts the resources path back, because both
 * outlive a test. Other tests load the translation files directly, count the language change
 * events, translate from a second thread during switches, and point the manager at a directory
 * without files.
 */
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using vorq::LanguageManager;

namespace {

// The English file also has "Paste" for this source, so the result tells Chinese from English, but
// not a loaded English file from none: translate() returns the source when no translator has the
// text.
QString ours()
{
    return QCoreApplication::translate("vorq::LineEdit", "Paste");
}

// The context is one of Qt's own, so the answer comes from Qt's translation file and not from the
// library's.
QString qts()
{
    return QCoreApplication::translate("QPlatformTheme", "OK");
}

// Counts the language changes that reach the application.
class LanguageChanges : public QObject
{
public:
    // Changes still posted from earlier switches are delivered before the filter goes in;
    // otherwise the first count would include them.
    LanguageChanges()
    {
        QCoreApplication::sendPostedEvents(qApp, QEvent::LanguageChange);
        qApp->installEventFilter(this);
    }
    ~LanguageChanges() override { qApp->removeEventFilter(this); }
    // Delivers the posted changes first, so those sent at once and those still queued both count.
    // The number runs from construction and is not reset by reading it.
    int seen()
    {
        QCoreApplication::sendPostedEvents(qApp, QEvent::LanguageChange);
        return m_count;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of every object in the main thread,
        // so a widget's own language change has to be left out here.
        if (watched == qApp && event->type() == QEvent::LanguageChange)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is installed once for the process; the tests start from English.
        if (manager()->language() == vorq::LANGUAGE_NONE)
            manager()->init(vorq::LANGUAGE_ENGLISH);
        manager()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    }
    void TearDown() override
    {
        // The path goes back before the switch: a test may have left it at a temporary directory
        // that is gone by now, and the switch loads its files from the path set at that time.
        vorq::UiUtils::setResourcesPath(QString());
        manager()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    }
    static LanguageManager* manager() { return LanguageManager::Instance(); }
};

TEST_F(LanguageTest, ChineseTranslatesTheLibraryAndQtEnglishShowsTheSources)
{
    EXPECT_EQ(ours(), "Paste");
    EXPECT_EQ(qts(), "OK");

    EXPECT_EQ(manager()->changeLanguage(vorq::LANGUAGE_CHINESE), 0);
    EXPECT_EQ(ours(), QString::fromUtf8("粘贴"));
    EXPECT_EQ(QCoreApplication::translate("vorq::UiUtils", "Failed to save file"), QString::fromUtf8("文件保存失败"));
    EXPECT_EQ(qts(), QString::fromUtf8("确定"));

    // Back to English, Qt's own texts follow.
    manager()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    EXPECT_EQ(ours(), "Paste");
    EXPECT_EQ(qts(), "OK");
}

// Every library's file in both languages is built beside the programs, and in Chinese each
// one translates a text of its library.
TEST_F(LanguageTest, EveryFileOfBothLanguagesLoads)
{
    using vorq::UiUtils;
    // Each entry pairs a name for the failure message with the function that gives the library's
    // file path for a language code.
    const std::pair<const char*, QString (*)(const QString&)> files[] = {
        {"ui", &UiUtils::getLanguageFilePathUI},
        {"ui base", &UiUtils::getLanguageFilePathUIBase},
        {"media", &UiUtils::getLanguageFilePathMedia},
        {"login", &UiUtils::getLanguageFilePathLogin},
        {"browser engine", &UiUtils::getLanguageFilePathCefModule},
        {"browser", &UiUtils::getLanguageFilePathBrowser},
        {"colour widgets", &UiUtils::getLanguageFilePathZavedWidget},
    };
    for (const QString& code : {QStringLiteral("ZH"), QStringLiteral("EN")}) {
        for (const auto& file : files) {
            QTranslator translator;
            // The translator is loaded but not installed, so this checks the file alone, whatever
            // language the manager has.
            EXPECT_TRUE(translator.load(file.second(code))) << file.first << " " << code.toStdString();
        }
    }
    // Only Chinese is asked for here, since Qt's source texts are English already.
    QTranslator qt;
    EXPECT_TRUE(qt.load(UiUtils::getResourcesPath() + "/language/qt_zh_CN.qm"));

    manager()->changeLanguage(vorq::LANGUAGE_CHINESE);
    // Context and source together are the key of a text. Where the English differs from the
    // source, as "Service" for "reception", the second loop also proves that the English file is
    // in use; "Paste" reads the same without it.
    const struct
    {
        const char* context;
        const char* source;
        const char* chinese;
        const char* english; // the English file's text as shown
    } texts[] = {
        {"vorq::MainLeftbarCenter", "reception", "接待", "Service"},
        {"vorq::LineEdit", "Paste", "粘贴", "Paste"},
        {"media::MediaViewer", "Picture Browser", "图片查看器", "Picture viewer"},
        {"vorq::UserPassWidget", "Login", "登录", "Log in"},
        {"QObject", "Copy picture", "复制图片", "Copy picture"},
        {"vorq::BrowserWidget", "my tools", "我的工具", "My tools"},
    };
    for (const auto& text : texts)
        EXPECT_EQ(QCoreApplication::translate(text.context, text.source), QString::fromUtf8(text.chinese)) << text.source;
    manager()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    for (const auto& text : texts)
        EXPECT_EQ(QCoreApplication::translate(text.context, text.source), QLatin1String(text.english)) << text.source;
}

// The network threads translate their error texts at any time: a switch never frees a
// translation under them, and each text they read is whole in one language or the other.
TEST_F(LanguageTest, AnotherThreadTranslatesWhileTheLanguageChanges)
{
    std::atomic<bool> stop{false};
    std::atomic<int> whole{0};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!stop) {
            // The source "reception" is neither of the two accepted texts, so a moment with no
            // translation installed would count as broken.
            const QString text = QCoreApplication::translate("vorq::MainLeftbarCenter", "reception");
            if (text == QLatin1String("Service") || text == QString::fromUtf8("接待"))
                ++whole;
            else
                ++broken;
        }
    });
    // Even rounds load Chinese and odd ones English, so the last round, 299, ends in English.
    for (int i = 0; i < 300; ++i)
        manager()->changeLanguage(i % 2 == 0 ? vorq::LANGUAGE_CHINESE : vorq::LANGUAGE_ENGLISH);
    stop = true;
    // The reader uses this function's locals by reference, so it has to end before they are read
    // for the result and go out of scope.
    reader.join();
    EXPECT_GT(whole.load(), 0);
    EXPECT_EQ(broken.load(), 0);
}

TEST_F(LanguageTest, OtherValuesAreChinese)
{
    // Each round starts from English again, so Chinese afterwards comes from the value under test
    // and not from the round before.
    for (int value : {0, 3, -1}) {
        manager()->changeLanguage(vorq::LANGUAGE_ENGLISH);
        manager()->changeLanguage(static_cast<vorq::LANGUAGE>(value));
        EXPECT_EQ(manager()->language(), vorq::LANGUAGE_CHINESE) << value;
        EXPECT_EQ(ours(), QString::fromUtf8("粘贴")) << value;
    }
}

TEST_F(LanguageTest, TheLanguageAlreadyLoadedTouchesNoTranslator)
{
    // Made after SetUp has loaded English, so the first call below asks for the language already
    // there.
    LanguageChanges changes;
    manager()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    EXPECT_EQ(changes.seen(), 0);
    manager()->changeLanguage(vorq::LANGUAGE_CHINESE);
    // How many events one switch causes is left open; only that there are some matters.
    EXPECT_GT(changes.seen(), 0);
}

TEST_F(LanguageTest, MissingFilesLeaveTheSourceTexts)
{
    QTemporaryDir empty;
    vorq::UiUtils::setResourcesPath(empty.path());
    manager()->changeLanguage(vorq::LANGUAGE_CHINESE);
    // With nothing to load, translate() falls back to the source text for the library and Qt
    // alike.
    EXPECT_EQ(ours(), "Paste");
    EXPECT_EQ(qts(), "OK");
}

} // namespace
