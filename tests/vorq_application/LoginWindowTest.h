#pragma once

#include "common/UiWorkbench.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QWidget;

namespace devserver {
class DevServer;
}
namespace vorq {
class UserPassWidget;
}

// A case of the login window over the workbench's core on the stand-in (started once per
// process, logged in as Agent01 there); the window logs in again through the core's
// login service as the agent would.
class LoginWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static devserver::DevServer& standIn();
    // The account name made this process's own, so that copies of a case running side by
    // side (in other build folders too) never hold each other's login lock.
    static QString account(const char* name);
    // The account as an earlier login of this computer left it: logged in once through
    // the login service with those choices.
    static void rememberAccount(const QString& pin, const QString& password, bool remember, bool autoLogin);
    // The form, shown, once its remembered accounts are loaded.
    static std::unique_ptr<vorq::UserPassWidget> openForm();
    // Text typed into the field, key by key, after it took the focus.
    static void typeInto(QWidget* field, const QString& text);
    static void click(QAbstractButton* button);
    // A program of this test's that holds the account's login lock until it is killed.
    static bool holdAccountLock(const QString& account);

private:
    // The stand-in's answers to the login's packets as the case found them: a case that
    // replaces one leaves the next case the stand-in's own.
    std::vector<std::pair<std::string, devserver::PacketHandler>> m_loginAnswers;
};
