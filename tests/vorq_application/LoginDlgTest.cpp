#include "LoginWindowTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_application/ForceUpgradeWidget.h"
#include "vorq_application/login/LoginDlg.h"
#include "vorq_application/login/LoginHandle.h"
#include "vorq_application/login/LoginSettingDlg.h"
#include "vorq_application/login/PasswordLineEdit.h"
#include "vorq_application/login/UserNameLineEdit.h"
#include "vorq_application/login/UserPassWidget.h"
#include "vorq_core/VORQUnique.h"
#include "vorq_ui/Questions.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/LineEdit.h"

#include <json/value.h>

#include <QApplication>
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

// The title bar's gear takes no keyboard focus: Ctrl+P opens the proxy settings from the
// form, its tool tip names the key, and in the dialog the proxy type is chosen by keys,
// which opens the host field; Escape closes the dialog and the keyboard is back in the
// form.
TEST_F(LoginDlgTest, TheProxySettingsOpenAndTakeATypeByKeys)
{
    auto window = openWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* field = QApplication::focusWidget();
    ASSERT_TRUE(field && window->isAncestorOf(field));
    EXPECT_EQ(Qt::NoFocus, window->settingButton()->focusPolicy());
    EXPECT_TRUE(window->settingButton()->toolTip().contains(QKeySequence(Qt::CTRL | Qt::Key_P).toString(QKeySequence::NativeText)))
        << window->settingButton()->toolTip().toStdString();

    auto seen = std::make_shared<QString>(QStringLiteral("no dialog"));
    uitest::whenModal(window.get(), [seen](QWidget* modal) {
        auto* dialog = qobject_cast<vorq::LoginSettingDlg*>(modal);
        if (!dialog) {
            *seen = QStringLiteral("no dialog");
            if (modal)
                modal->close();
            return;
        }
        // As a window manager gives a modal dialog the keyboard; the offscreen platform does not.
        QApplication::setActiveWindow(dialog);
        pumpUntil([dialog] { return QApplication::activeWindow() == dialog && QApplication::focusWidget(); }, 5000);
        vorq::ProxyWidget* form = dialog->findChild<vorq::ProxyWidget*>();
        vorq::ComboBoxWidget* type = form->typeBox();
        const int before = type->currentIndex();
        const bool hostOpenBefore = form->addressEdit()->isEnabled();
        // Tab to the type, Space opens its list, Down and Return choose the next type.
        for (int press = 0; press < 10 && !(QApplication::focusWidget() && (QApplication::focusWidget() == type
                                                                                || type->isAncestorOf(QApplication::focusWidget())));
             ++press)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Tab);
        QWidget* onType = QApplication::focusWidget();
        if (!onType || (onType != type && !type->isAncestorOf(onType))) {
            *seen = QStringLiteral("Tab never reached the type");
            dialog->reject();
            return;
        }
        QTest::keyClick(onType, Qt::Key_Space);
        testsupport::pumpFor(100);
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return}) {
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
            if (target && target->focusWidget())
                target = target->focusWidget();
            if (target)
                QTest::keyClick(target, key);
            testsupport::pumpFor(50);
        }
        *seen = QStringLiteral("type %1 -> %2, host open %3 -> %4")
                    .arg(before)
                    .arg(type->currentIndex())
                    .arg(hostOpenBefore)
                    .arg(form->addressEdit()->isEnabled());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
        if (dialog->isVisible())
            dialog->reject();
    }, 5000);
    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([seen] { return *seen != QStringLiteral("no dialog"); }, 8000)) << seen->toStdString();
    EXPECT_EQ(seen->toStdString(), "type 0 -> 1, host open 0 -> 1");
    EXPECT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == field; }))
        << "the keyboard is back in the form, not on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing") << " in "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no window");
}

} // namespace
