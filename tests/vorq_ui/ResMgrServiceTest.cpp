// The built-in emoji faces: the face text of a code and the picture folder per scale,
// first without an emoji package, then over the workbench whose emoji module installed a
// package from the stand-in.

#include "WorkbenchTest.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "devserver/handlers/EmojiFiles.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/ResMgrService.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFileInfo>
#include <QSet>

using vorq::ResMgrService;

namespace resmgrtest {

// The screen's logical DPI as the DPI manager reads it, with scaling on (a 4K screen, so
// that the width allows up to 288).
void useScreenDpi(int logical)
{
    vorq::DpiAdapterManager* manager = vorq::DpiAdapterManager::Instance();
    manager->setScreenProbe({[] { return QList<int>{3840}; }, [logical](QWidget*) { return logical; }});
    manager->init(true, vorq::DpiFollowSystem, 1275);
}

const struct
{
    int dpi;
    const char* suffix;
} kScales[] = {{96, "2x"}, {144, "2x"}, {300, "3x"}};

QString skinFaceFolder(const char* suffix)
{
    return vorq::UiUtils::getResourcesPath() + "/face/face" + suffix;
}

TEST(ResMgrServiceTest, FaceTextsOfTheBuiltInCodes)
{
    // As an English agent reads them, whether or not an earlier case of the process chose
    // the language.
    const testsupport::InEnglish english;
    const struct
    {
        const char* code;
        const char* text;
    } cases[] = {
        {"#E-s01", "[Love]"},       {"#E-b10", "[Pellu]"},      {"#E-s94", "[Like]"},
        {"#E-b01", "[Awesome]"},    {"#E-b19", "[Bow]"},        {"#E-s42", "[No way]"},
        {"#E-s72", "[Shocked]"},    {"#E-s73", "[Emoji]"},      {"#E-s93", "[Emoji]"},
        {"#e-s01", "[Emoji]"},      {"#E-S01", "[Emoji]"},      {"#E-s01 ", "[Emoji]"},
        {" #E-s01", "[Emoji]"},     {"#E-s1", "[Emoji]"},       {"#E-b20", "[Emoji]"},
        {"#E-b00", "[Emoji]"},      {"", "[Emoji]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResMgrService::Instance()->getFaceText(c.code), QString::fromUtf8(c.text)) << c.code;

    // Exactly the 92 codes have a face, each its own.
    QStringList known;
    QSet<QString> texts;
    for (const char letter : {'b', 's'}) {
        for (int number = 0; number < 100; ++number) {
            const QString code = QString("#E-%1%2").arg(letter).arg(number, 2, 10, QChar('0'));
            const QString text = ResMgrService::Instance()->getFaceText(code);
            if (text != "[Emoji]") {
                known << code;
                texts << text;
            }
        }
    }
    ASSERT_EQ(known.size(), 92);
    EXPECT_EQ(known.first(), "#E-b01");
    EXPECT_EQ(known.at(18), "#E-b19");
    EXPECT_EQ(known.at(19), "#E-s01");
    EXPECT_EQ(known.at(90), "#E-s72");
    EXPECT_EQ(known.last(), "#E-s94");
    EXPECT_EQ(texts.size(), 92);
}

// Without an emoji module the pictures are the widget library's, at 2x or 3x.
TEST(ResMgrServiceTest, SkinPicturesAtEachScale)
{
    for (const auto& scale : kScales) {
        useScreenDpi(scale.dpi);
        const QString folder = skinFaceFolder(scale.suffix);
        EXPECT_EQ(ResMgrService::Instance()->emojiDirPath(), folder) << scale.dpi;
        EXPECT_EQ(vorq::UiUtils::emojiDirPath(), folder) << scale.dpi;
        for (int number = 1; number <= 5; ++number) {
            const QString name = QString("s%1.png").arg(number, 2, 10, QChar('0'));
            const QString path = ResMgrService::Instance()->emojiFilePath(name);
            EXPECT_EQ(path, folder + "/" + name);
            EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        }
        EXPECT_EQ(ResMgrService::Instance()->emojiFilePath(QString()), QString());
    }
}

// The package's download is held under this key until the case lets it go: what the case
// reads before is the workbench without the package, whichever case of the process ran first.
const char kPackageHold[] = "own-faces";

// A package of the emoji module that knows one built-in code and one of its own.
class ResMgrPackageTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        setUpSeeded(
            [](testsupport::UiWorkbench& made) {
                made.server.putFile("faces/own.zip", ownPackage());
                // The workbench configuration switches the package on; the emoji gateway names it.
                Json::Value config = workbenchConfig(made.server);
                config["syncSmallEmojis"] = "true";
                return script(made.server, config, std::string("/support/package?name=faces/own.zip&hold=") + kPackageHold);
            },
            [] { return standIn().heldAnswers(kPackageHold) > 0; });
    }

    // The stand-in's configuration without the switch and its gateway's own package again, as
    // the client reads them: it drops the case's package, and a later case of the process
    // meets the built-in faces.
    void TearDown() override
    {
        if (standIn().heldAnswers(kPackageHold) > 0)
            standIn().dropHeld(kPackageHold);
        Json::Value config = workbenchConfig(standIn());
        config.removeMember("syncSmallEmojis");
        EXPECT_EQ(script(standIn(), config, "emojihd.zip"), "");
        VORQCore::shareInstance()->settingService()->requireTALLOWorkbenchConfig("test");
        const std::shared_ptr<EmojiService> emoji = VORQCore::shareInstance()->emojiService();
        EXPECT_TRUE(testsupport::pumpUntil(
            [emoji] { return emoji->emojiPath("2x").isEmpty() && emoji->emojiSemantics("#E-k01").isEmpty(); }, 15000))
            << "the case's package stayed";
        WorkbenchTest::TearDown();
    }

    // The workbench configuration the stand-in answers now.
    static Json::Value workbenchConfig(devserver::DevServer& server)
    {
        Json::Value answer;
        JSONUtils::parseJSON(server.functionHandlerOf("talloWorkbenchConfig")(Json::Value(), devserver::HttpExchange()).body,
                             answer);
        return answer["body"];
    }

    // The stand-in answers the configuration, and its emoji gateway names the package; empty,
    // else what it refused.
    static std::string script(devserver::DevServer& server, const Json::Value& config, const std::string& package)
    {
        Json::Value support(Json::objectValue);
        support["config"] = config;
        Json::Value emoji(Json::objectValue);
        emoji["package"] = package;
        const std::pair<const char*, Json::Value> scripts[] = {{"/support/script", support}, {"/emoji/script", emoji}};
        for (const auto& s : scripts) {
            devserver::HttpExchange exchange;
            exchange.method = "POST";
            exchange.body = JSONUtils::stringFromJSON(s.second);
            if (server.answerAs(s.first, exchange).status != 200)
                return std::string("not scripted: ") + s.first;
        }
        return std::string();
    }

    static std::string ownPackage()
    {
        std::vector<devserver::ZipItem> items = {{"emojihd/", "", 0, false},
                                                 {"emojihd/2x/", "", 0, false},
                                                 {"emojihd/3x/", "", 0, false}};
        Json::Value list(Json::arrayValue);
        const struct
        {
            const char* code;
            const char* prefix;
            const char* meaning;
        } faces[] = {{"#E-s01", "s01", "[own love]"}, {"#E-k01", "k01", "[own k]"}};
        int id = 0;
        for (const auto& face : faces) {
            Json::Value entry(Json::objectValue);
            entry["id"] = ++id;
            entry["code"] = face.code;
            entry["filePrefixName"] = face.prefix;
            entry["fileExtName"] = "png";
            entry["flag"] = 1;
            entry["sort"] = id;
            entry["desc"]["zh_CN"] = face.meaning;
            list.append(entry);
            for (const char* scale : {"2x", "3x"})
                items.push_back({std::string("emojihd/") + scale + "/" + face.prefix + ".png",
                                 devserver::pixelPng(0x405060u + unsigned(id)), 0, false});
        }
        Json::Value root(Json::objectValue);
        root["data"]["list"] = list;
        items.push_back({"emojihd/emojis.json", JSONUtils::stringFromJSON(root), 0, true});
        return devserver::zipArchive(items);
    }
};

TEST_F(ResMgrPackageTest, TheEmojiModuleWinsAndItsFoldersServeTheWidgetLibrary)
{
    // The package is not in yet: the widget library's own folder.
    useScreenDpi(96);
    EXPECT_EQ(vorq::UiUtils::emojiDirPath(), skinFaceFolder("2x"));

    const std::shared_ptr<EmojiService> emoji = VORQCore::shareInstance()->emojiService();
    ASSERT_NE(emoji, nullptr);
    standIn().release(kPackageHold);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !emoji->emojiSemantics("#E-k01").isEmpty(); }, 30000));

    const struct
    {
        const char* code;
        const char* text;
        const char* chinese;
    } cases[] = {{"#E-s01", "[Love]", "[own love]"},
                 {"#E-k01", "[own k]", "[own k]"},
                 {"#E-b10", "[Pellu]", "[佩鲁]"},
                 {"#E-s80", "[Emoji]", "[表情]"}};
    // The package names its faces in Chinese: in English a built-in face keeps its English name.
    for (const auto& c : cases)
        EXPECT_EQ(ResMgrService::Instance()->getFaceText(c.code), QString::fromUtf8(c.text)) << c.code;
    {
        const testsupport::InChinese chinese;
        for (const auto& c : cases)
            EXPECT_EQ(ResMgrService::Instance()->getFaceText(c.code), QString::fromUtf8(c.chinese)) << c.code;
    }
    EXPECT_EQ(ResMgrService::Instance()->getFaceText("#E-s01"), "[Love]") << "English again";

    for (const auto& scale : kScales) {
        useScreenDpi(scale.dpi);
        const QString folder = emoji->emojiPath(scale.suffix);
        ASSERT_FALSE(folder.isEmpty()) << scale.dpi;
        EXPECT_TRUE(folder.endsWith(QString("/") + scale.suffix)) << folder.toStdString();
        EXPECT_EQ(vorq::UiUtils::emojiDirPath(), folder) << scale.dpi;
        const QString path = ResMgrService::Instance()->emojiFilePath("k01.png");
        EXPECT_EQ(path, folder + "/k01.png");
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }
}

// Asked before the package is in, the face texts follow the module's meanings once it is.
TEST_F(ResMgrPackageTest, FaceTextsFollowAPackageInstalledLater)
{
    ASSERT_NE(VORQCore::shareInstance()->emojiService(), nullptr);
    EXPECT_EQ(ResMgrService::Instance()->getFaceText("#E-k01"), "[Emoji]");
    standIn().release(kPackageHold);
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return ResMgrService::Instance()->getFaceText("#E-k01") == "[own k]"; }, 30000));
    EXPECT_EQ(ResMgrService::Instance()->getFaceText("#E-s01"), "[Love]");
    EXPECT_EQ(ResMgrService::Instance()->getFaceText("#E-b10"), "[Pellu]");
    EXPECT_EQ(ResMgrService::Instance()->getFaceText("#E-s80"), "[Emoji]");
}

} // namespace resmgrtest
