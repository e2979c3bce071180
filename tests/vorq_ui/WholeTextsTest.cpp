#include "WorkbenchTest.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/TextUtils.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/reception/quickReply/QuickReplyImporter.h"
#include "vorq_ui/risk/PopupDialog.h"
#include "vorq_ui/setting/SettingHandle.h"
#include "vorq_ui/title/PersonalDataDialog.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/CommonDialogs.h"

#include <json/value.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>

// The texts a window shows with a number, a code, a name or a key in them read as one
// sentence in each language: the translation places the value, spaces and punctuation,
// where a text joined from pieces in code gave "Got it(5s)" and "[p0],[p1]Setting failed".
namespace wholetexts {

using vorq::MainWindow;

QString labelsOf(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

// The tip dialog the window opened last, or null.
vorq::CommonTipDialog* shownTip(QWidget& window)
{
    vorq::CommonTipDialog* shown = nullptr;
    for (vorq::CommonTipDialog* dialog : window.findChildren<vorq::CommonTipDialog*>())
        if (dialog->isVisible())
            shown = dialog;
    return shown;
}

// The window's tip once `open` ran, all its label texts, the dialog closed after.
QString tipAfter(const std::function<void(MainWindow&)>& open)
{
    MainWindow window(false);
    window.show();
    open(window);
    vorq::CommonTipDialog* tip = shownTip(window);
    if (!tip)
        return QStringLiteral("<no tip>");
    const QString texts = labelsOf(tip);
    tip->close();
    return texts;
}

const quint64 kOfflineAt = 1766140000000ULL;

QString offlineTime()
{
    return TextUtils::merchantDateTime(kOfflineAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct Case
{
    const char* name;
    // The text as the window shows it, made in the language the case runs in.
    std::function<QString()> shown;
    QString english;
    QString chinese;
    // Whether the text is the whole of what is shown (else it is one of the texts).
    bool whole = true;
};

std::vector<Case> cases()
{
    return {
        {"risk prompt counting down",
         [] {
             vorq::PopupDialog dialog(QCoreApplication::translate("QObject", "Platform Tips"), 5, nullptr);
             dialog.setButtonText(QCoreApplication::translate("vorq::PopupDialog", "I Got It"));
             auto* button = dialog.findChild<QPushButton*>(QStringLiteral("confirmBtn"));
             return button ? button->text() : QStringLiteral("<no button>");
         },
         QStringLiteral("Got it (5 s)"), QStringLiteral("我知道了(5s)")},
        {"no encouragement",
         [] {
             vorq::PersonalDataDialog dialog(QString(), QString(), QString(), 0);
             return dialog.findChild<QLabel*>(QStringLiteral("CountLabel"))->text();
         },
         QStringLiteral("No customer has encouraged you yet"), QStringLiteral("累计收到0次客户鼓励")},
        {"one encouragement",
         [] {
             vorq::PersonalDataDialog dialog(QString(), QString(), QString(), 1);
             return dialog.findChild<QLabel*>(QStringLiteral("CountLabel"))->text();
         },
         QStringLiteral("Encouraged by customers once"), QStringLiteral("累计收到1次客户鼓励")},
        {"many encouragements",
         [] {
             vorq::PersonalDataDialog dialog(QString(), QString(), QString(), 42);
             return dialog.findChild<QLabel*>(QStringLiteral("CountLabel"))->text();
         },
         QStringLiteral("Encouraged by customers 42 times"), QStringLiteral("累计收到42次客户鼓励")},
        {"accounts a setting failed for",
         [] {
             QWidget page;
             vorq::SettingHandle handle;
             handle.initHandle(&page);
             Json::Value failures(Json::arrayValue);
             failures.append(Json::Value(Json::objectValue))["pin"] = "p0";
             failures.append(Json::Value(Json::objectValue))["pin"] = "p1";
             dropToasts(&page);
             handle.showAllAccountsResult(2, failures);
             const QString text = toastTexts(&page).join(QLatin1Char('|'));
             dropToasts(&page);
             return text;
         },
         QStringLiteral("Setting failed for [p0],[p1]"), QStringLiteral("[p0],[p1]设置失败！")},
        {"voice message summary", [] { return vorq::MessageUtil::messageSummary(R"({"type":4,"duration":12})"); },
         QStringLiteral("[Voice] 12 s"), QStringLiteral("[语音] 12s")},
        {"quick reply import refused with a code", [] { return vorq::QuickReplyImporter::errorText(7); },
         QStringLiteral("Failed, code 7"), QStringLiteral("操作失败，7")},
        {"login failed with a code",
         [] { return tipAfter([](MainWindow& window) { window.loginFailure("pin", 7, "reason"); }); },
         QStringLiteral("Login failed. Log out and log in again. Error code: 7"),
         QStringLiteral("登录失败，请退出后重新登录。错误码：7"), false},
        {"set offline on another computer",
         [] { return tipAfter([](MainWindow& window) { window.synchronizeOffline("agent01", i64(kOfflineAt)); }); },
         QStringLiteral("Account [agent01] on the computer was set to [Offline] at %1. Please check it now."),
         QStringLiteral("电脑端账号[agent01]已于%1被设为[离线]状态。请及时关注！"), false},
    };
}

class WholeTextsTest : public WorkbenchTest
{
};

TEST_F(WholeTextsTest, TextsWithAValueReadAsOneSentenceInEachLanguage)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        for (bool chinese : {false, true}) {
            QString shown;
            if (chinese) {
                testsupport::InChinese language;
                shown = c.shown();
            } else {
                testsupport::InEnglish language;
                shown = c.shown();
            }
            QString expected = chinese ? c.chinese : c.english;
            if (expected.contains(QLatin1String("%1")))
                expected = expected.arg(offlineTime());
            if (c.whole)
                EXPECT_EQ(shown.toStdString(), expected.toStdString()) << (chinese ? "Chinese" : "English");
            else
                EXPECT_TRUE(shown.split(QLatin1Char('|')).contains(expected))
                    << (chinese ? "Chinese: " : "English: ") << shown.toStdString();
        }
    }
}

} // namespace wholetexts
