#pragma once

#include "RefusedWrites.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

// A case over the main window as the program makes it once the agent logged in: deleted
// on its final close, in the account group, placed on a 1920x1080 screen unless the case
// names another. Goes with the case, with its account.
class AssembledWindowTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        examPassed();
        // The window opens on no chat an earlier case of the process left open: a group's would
        // open the reception on the group chats, the consultations' page not yet built.
        QSessionInfo none;
        none.sessionType = QSessionInfo::TypeConsultation;
        fromCore<&VORQCore::sessionService>()->switchSession(none, 0, false);
        beforeTheWindow();
        if (HasFatalFailure())
            return;
        m_program = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("vorq-ui-assembled-%1").arg(QCoreApplication::applicationPid()));
        window = new vorq::MainWindow(true);
        window->initMAManager(std::string(), std::string());
        ASSERT_TRUE(MAManager::Instance()->isInit());
        window->centerShow(placement());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }

    void TearDown() override
    {
        if (MAManager::Instance()->isInit())
            MAManager::Instance()->quitCurrentAccount();
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!m_program.isEmpty())
            QCoreApplication::setApplicationName(m_program);
        WorkbenchTest::TearDown();
    }

    // The screen area the window is centred on.
    virtual QRect placement() const { return QRect(0, 0, 1920, 1080); }
    // What a case needs before the window is made (the window reads it as it comes up).
    virtual void beforeTheWindow() {}

    // Null once the window is gone (a case that ended the account says so itself).
    vorq::ConsultingWidget* consultations() const
    {
        return window ? window->findChild<vorq::ConsultingWidget*>() : nullptr;
    }

    // Customers write; their consultations are on the list.
    bool customersWrite(const std::vector<std::string>& pins)
    {
        std::vector<Json::Value> openings;
        for (const std::string& pin : pins)
            openings.push_back(agent::customerMessage(pin, "hello-" + pin, "text", "hello", 0));
        standIn().pushAll(openings);
        return testsupport::pumpUntil(
            [&] {
                vorq::ConsultingWidget* page = consultations();
                if (!page)
                    return false;
                for (const std::string& pin : pins)
                    if (!page->onlineTree()->node(QStringList{agent::consultationInfo(pin).sessionID}))
                        return false;
                return true;
            },
            10000);
    }

    // The consultation's row, clicked as the agent opens it (again when a list delivered
    // meanwhile moved it). False once the window is gone.
    bool openConsultation(const std::string& pin)
    {
        const QString key = agent::consultationInfo(pin).sessionID;
        auto sessions = fromCore<&VORQCore::sessionService>();
        for (int attempt = 0; attempt < 5 && consultations(); ++attempt) {
            const QRect row = rowRect(pin);
            if (row.isValid())
                QTest::mouseClick(consultations()->onlineTree()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            if (testsupport::pumpUntil([&] { return !window || sessions->receptionSessionID() == key; }, 3000))
                return window && sessions->receptionSessionID() == key;
        }
        return false;
    }

    // Invalid once the window is gone.
    QRect rowRect(const std::string& pin) const
    {
        if (!consultations())
            return QRect();
        vorq::TreeWidget* tree = consultations()->onlineTree();
        const QString key = agent::consultationInfo(pin).sessionID;
        for (int row = 0; row < tree->nodeCount(); ++row)
            if (tree->node(row)->nodeKey() == key)
                return tree->visualRect(tree->model()->index(row, 0));
        return QRect();
    }

    // The new-feature notes come up beside the window by themselves once the account group
    // has shown it (the offscreen platform activates them, which a window manager would not);
    // a case that walks the window with keys closes them first, by their close button. They
    // come while a stored notice was never shown: once an earlier case of the process saw
    // them go (closed, or gone by themselves), none comes, and none is to close.
    static bool closeNewFeatureNotes(int timeoutMs = 20000)
    {
        QWidget* notes = nullptr;
        testsupport::pumpUntil(
            [&notes] {
                for (QWidget* shown : QApplication::topLevelWidgets())
                    if (shown->inherits("vorq::NewFeaturesDialog") && shown->isVisible())
                        notes = shown;
                return notes != nullptr || noNewFeatureNotesDue();
            },
            timeoutMs);
        if (!notes)
            return noNewFeatureNotesDue();
        QPointer<QWidget> open = notes;
        if (QWidget* close = notes->findChild<QWidget*>(QStringLiteral("closeBtn")))
            QTest::mouseClick(close, Qt::LeftButton);
        return testsupport::pumpUntil([open] { return open.isNull() || !open->isVisible(); }, 5000);
    }

    // The notices of the login's pull are stored, and each one was shown already (or is out
    // of date): the notes will not come.
    static bool noNewFeatureNotesDue()
    {
        const std::string store = uitest::storeFile(QStringLiteral("waiter.db"));
        if (store.empty())
            return false;
        const std::string now = std::to_string(TimeCorrector::currentTimestamp());
        const auto rows = testsupport::sqlRowsOnFile(
            store, R"(SELECT count(*), count(CASE WHEN "state" = 0 AND "expireTimestamp" > )" + now
                       + R"( THEN 1 END) FROM "NewFeaturesModel")");
        return rows.size() == 1 && rows[0].size() == 2 && rows[0][0] != "0" && rows[0][1] == "0";
    }

    QPointer<vorq::MainWindow> window;

private:
    QString m_program;
};
