#include "LoginWindowTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_application/ForceUpgradeWidget.h"
#include "vorq_application/login/LoginDlg.h"
#include "vorq_application/login/LoginHandle.h"
#include "vorq_application/login/PasswordLineEdit.h"
#include "vorq_application/login/UserNameLineEdit.h"
#include "vorq_application/login/UserPassWidget.h"
#include "vorq_core/VORQUnique.h"

#include <json/value.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testsupport::pumpUntil;

namespace {

class LoginDlgTest : public LoginWindowTest
{
protected:
    std::unique_ptr<vorq::LoginDlg> openWindow()
    {
        auto window = std::make_unique<vorq::LoginDlg>();
        QSignalSpy loaded(window->userPassWidget()->loginHandle(), &vorq::LoginHandle::sigLoadUsers);
        window->show();
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        return window;
    }

    static bool showsText(QWidget* widget, const QString& start)
    {
        for (QLabel* label : widget->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(start))
                return true;
        return false;
    }
};

TEST_F(LoginDlgTest, AnUpgradeDemandedAtLoginReplacesTheFormForGood)
{
    Json::Value demand(Json::objectValue);
    demand["isObsolete"] = 1;
    demand["versionNum"] = "10.6.0.0";
    demand["outLink"] = standIn().fileUrl("setup-10.6.0.0");
    demand["fileSize"] = 42;
    demand["updateInfo"] = "Faster replies";
    standIn().handle("auth", [demand](const Json::Value&) { return devserver::Reply::body(demand, "version_check_result"); });
    auto window = openWindow();
    vorq::UserPassWidget* form = window->userPassWidget();
    form->userNameEdit()->clear();
    typeInto(form->userNameEdit(), account("Agent15"));
    typeInto(form->passwordEdit(), QStringLiteral("secret-15"));
    click(form->loginButton());
    ASSERT_TRUE(pumpUntil([&] { return window->forceUpgradeWidget() && window->forceUpgradeWidget()->isVisible(); }, 15000));
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(window->settingButton()->isVisible());
    EXPECT_TRUE(showsText(window.get(), QStringLiteral("This version is too old")));
    EXPECT_FALSE(VORQUnique::Instance()->IsAttached()) << "the login ended with the demand";

    // A second demand hands its values to the same page.
    vorq::ForceUpgradeWidget* page = window->forceUpgradeWidget();
    window->slotForceUpgrade(1, QStringLiteral("Even faster"), QStringLiteral("10.7.0.0"), QString(), 0);
    EXPECT_EQ(page, window->forceUpgradeWidget());
    EXPECT_EQ(1, window->findChildren<vorq::ForceUpgradeWidget*>().size());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LoginDlgTest, APackageThatFailsTheCheckShowsTheErrorPageInsteadOfQuitting)
{
    auto window = openWindow();
    window->slotForceUpgrade(1, QStringLiteral("Faster replies"), QStringLiteral("10.6.0.0"), QString(), 42);
    QSignalSpy quit(window.get(), &vorq::LoginDlg::sigQuit);
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("setup-10.6.0.0"));
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    file.close();

    // The check runs on a worker: the page says so until its answer.
    window->slotInstall(package);
    EXPECT_TRUE(showsText(window.get(), QStringLiteral("Checking the package…")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return showsText(window.get(), QStringLiteral("The upgrade ran into a problem")); }));
    testsupport::pumpFor(100);
    EXPECT_EQ(0, quit.count());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFile::exists(package + QStringLiteral(".ran")));

    // No package at all: nothing starts and the workbench quits, as before.
    window->slotInstall(QString());
    EXPECT_EQ(1, quit.count());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LoginDlgTest, TheCloseButtonQuits)
{
    auto window = openWindow();
    QSignalSpy quit(window.get(), &vorq::LoginDlg::sigQuit);
    click(window->findChild<QPushButton*>(QStringLiteral("closeButton")));
    EXPECT_EQ(1, quit.count());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QSize(770, 480), window->size());
}

} // namespace
