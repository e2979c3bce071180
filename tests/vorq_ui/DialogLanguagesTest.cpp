// The dialogs the main screens open, in each language as the agent chose it: in Chinese no
// caption is left in English, in English none is left in Chinese.
#include "WorkbenchTest.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/chat/ToolSettingInfo.h"
#include "vorq_ui/reception/chat/ToolsSettingDialog.h"
#include "vorq_ui/setting/AboutDialog.h"
#include "vorq_ui/title/PersonalDataDialog.h"
#include "vorq_ui/windows/QuitConfirmDialog.h"
#include "vorq_ui/windows/StatusConfirmDialog.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace {

// What a dialog shows that is no translation: the product's and the maker's names, the
// agent's account, versions and addresses.
const QStringList kNames = {QStringLiteral("Tallo"), QStringLiteral("Zorvan"), QStringLiteral("agent01"),
                            QStringLiteral("Agent01"), QStringLiteral("tallo workbench"),
                            QStringLiteral("https://"), QStringLiteral("nickname")};

struct Dialog
{
    const char* name;
    // Opens the dialog over the window as the screen's control does; it goes with the window.
    std::function<QWidget*(QWidget* window)> open;
};

const Dialog kDialogs[] = {
    {"quit prompt", [](QWidget* window) { return new vorq::QuitConfirmDialog(0, window); }},
    {"status prompt", [](QWidget* window) { return new vorq::StatusConfirmDialog(window); }},
    {"personal data",
     [](QWidget* window) { return new vorq::PersonalDataDialog(QString(), QString(), QString(), 128, window); }},
    {"about",
     [](QWidget* window) {
         vorq::AboutDialog::showDialog(window);
         return static_cast<QWidget*>(vorq::AboutDialog::openDialog());
     }},
    {"tool bar settings", [](QWidget* window) { return vorq::ToolsSettingDialog::showDialog(window); }},
    {"download manager", [](QWidget*) { return vorq::AttachmentDownloader::showDownloader(1); }},
};

using DialogLanguagesTest = WorkbenchTest;

class EachDialogTest : public testsupport::InEachLanguage, public WorkbenchTest
{
};

TEST_P(EachDialogTest, SpeaksTheChosenLanguageOnlyAndFits)
{
    const bool chinese = this->chinese();
    testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
    for (const Dialog& dialog : kDialogs) {
        SCOPED_TRACE(dialog.name);
        auto window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        window->show();
        QPointer<QWidget> shown = dialog.open(window.get());
        ASSERT_TRUE(shown);
        shown->show();
        testsupport::pumpFor(200);
        const QStringList wrong = chinese ? testsupport::untranslatedTexts(shown, kNames)
                                          : testsupport::chineseTexts(shown, kNames);
        EXPECT_TRUE(wrong.isEmpty()) << (chinese ? "in Chinese: " : "in English: ")
                                     << wrong.join(" | ").toStdString();
        const QStringList faults = testsupport::fitFaults(shown) + testsupport::languageFaults(shown, kNames);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
        // A dialog that is no child of the window goes by itself.
        if (shown && shown->parent() != window.get())
            delete shown.data();
        window.reset();
    }
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
}

INSTANTIATE_TEST_SUITE_P(Dpi, EachDialogTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace

namespace {

// The tools the agent arranged while the program spoke Chinese are stored with their
// Chinese names; opened in English the dialog names them in English, and the other way.
TEST_F(DialogLanguagesTest, TheToolsDialogNamesTheToolsInTheLanguageShownNotTheOneStored)
{
    const auto store = [](const QVector<vorq::ToolSettingInfo>& tools) {
        QVector<const vorq::ToolSettingInfo*> records;
        for (const vorq::ToolSettingInfo& tool : tools)
            records << &tool;
        const std::string text = vorq::ToolSettingInfo::toJson(records);
        auto settings = VORQCore::shareInstance()->settingService();
        settings->setChatSettingInfo(text);
        return settings->getChatSettingInfo() == text;
    };
    for (bool storedInChinese : {true, false}) {
        SCOPED_TRACE(storedInChinese ? "stored in Chinese" : "stored in English");
        {
            std::unique_ptr<testsupport::InChinese> language =
                storedInChinese ? std::make_unique<testsupport::InChinese>() : nullptr;
            ASSERT_TRUE(store(vorq::ToolSettingInfo::defaults()));
        }
        std::unique_ptr<testsupport::InChinese> language =
            storedInChinese ? nullptr : std::make_unique<testsupport::InChinese>();
        auto window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        window->show();
        QPointer<QWidget> dialog = vorq::ToolsSettingDialog::showDialog(window.get());
        ASSERT_TRUE(dialog);
        dialog->show();
        testsupport::pumpFor(200);
        const QStringList wrong = storedInChinese ? testsupport::chineseTexts(dialog, kNames)
                                                  : testsupport::untranslatedTexts(dialog, kNames);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(" | ").toStdString();
        EXPECT_TRUE(testsupport::languageFaults(dialog, kNames).isEmpty())
            << testsupport::languageFaults(dialog, kNames).join(" | ").toStdString();
        window.reset();
    }
}

// Records stored without an icon (an older program wrote none) still show each known tool's
// icon in its tile, not a blank square.
TEST_F(DialogLanguagesTest, TheToolsDialogShowsAnIconForStoredRecordsWithoutOne)
{
    QVector<const vorq::ToolSettingInfo*> records;
    const QVector<vorq::ToolSettingInfo> tools = vorq::ToolSettingInfo::defaults();
    for (const vorq::ToolSettingInfo& tool : tools)
        records << &tool;
    Json::Value stored = testsupport::parsed(vorq::ToolSettingInfo::toJson(records));
    ASSERT_TRUE(stored.isArray());
    for (Json::Value& record : stored)
        record.removeMember("icon");
    const std::string text = JSONUtils::stringFromJSON(stored);
    auto settings = VORQCore::shareInstance()->settingService();
    settings->setChatSettingInfo(text);
    ASSERT_EQ(settings->getChatSettingInfo(), text);
    auto window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    window->show();
    QPointer<QWidget> dialog = vorq::ToolsSettingDialog::showDialog(window.get());
    ASSERT_TRUE(dialog);
    dialog->show();
    testsupport::pumpFor(200);
    QStringList blank;
    for (const QString& fault : testsupport::fitFaults(dialog))
        if (fault.contains(QLatin1String("shows nothing")))
            blank << fault;
    EXPECT_TRUE(blank.isEmpty()) << blank.join(" | ").toStdString();
    settings->setChatSettingInfo(std::string());
}

} // namespace
