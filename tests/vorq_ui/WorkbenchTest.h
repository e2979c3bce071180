#pragma once

#include "common/UiWorkbench.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QSessionInfo;
class QWidget;

namespace agent {
class Agent;
}

namespace vorq {
class WaiterTrainingExam;
}

// A case of the user-interface library over the workbench's core, logged in as Agent01 on
// the stand-in (started once per process, at the first case's set-up).
class WorkbenchTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // The set-up of a case that needs the stand-in to hold what `seed` makes as the core read it
    // at a login: `seed` runs before the process's first login when this case starts the
    // workbench, else now (an earlier case may have left the stand-in otherwise), the client
    // going offline and back so that its login reads it; then `read` holds.
    void setUpSeeded(const std::function<std::string(testsupport::UiWorkbench&)>& seed,
                     const std::function<bool()>& read);

    // The process's workbench, made at the first call (with `beforeLogin`, for a case that
    // asks for something before the agent has logged in); stopped after the last case.
    static testsupport::UiWorkbench& startWorkbench(
        const std::function<std::string(testsupport::UiWorkbench&)>& beforeLogin = {});
    // The workbench with the browser engine started for pages of `homeDomain`, whichever case
    // of the process made the workbench and took its one turn after the login: empty, or what
    // failed.
    static std::string startWorkbenchWithEngine(const char* homeDomain);
    static devserver::DevServer& standIn();
    static agent::Agent& workbenchAgent();
    // The agent has passed the new-employee exam: the start-up pull, which comes some
    // seconds after the login, brings no exam over a long case that is not about it.
    static void examPassed();
    // The current consultations listed in `mode` (0 standard, 1 compact), stored as the list's
    // layout button stores it: a case that pressed that button leaves the next its layout.
    static void storeListLayout(int mode);
    // What the agent has seen, as the store holds it: the quick cards' reminder, which the card
    // tab's press marks seen, and the new features' states, which the left bar's button raises
    // to read. Neither goes back by the program's own ways.
    struct SeenMarks
    {
        bool taken = false;
        std::vector<std::vector<std::string>> cardReminder;
        std::vector<std::vector<std::string>> featureStates;
    };
    static SeenMarks seenMarks();
    // The marks put back as they were taken, once what the window's presses stored has landed:
    // a case whose sweep presses those leaves the next one the dots it found. A notice that
    // came after they were taken is new again; marks never taken put nothing back.
    static void putBack(const SeenMarks& marks);
    // The gateway's scripted answers dropped, what the agent wrote kept (done after every case).
    static void forgetScriptedAnswers();
    // The agent logged in again, its settings pulled anew from the stand-in.
    static void loginAgain();
    // The shop's invitation to evaluate open or closed, as the stand-in's settings say over the
    // case, whatever an earlier case of the process met: the core reads the setting at a login,
    // so the client goes offline and back when it holds the other word.
    static void inviteToEvaluate(bool open);
    // The client offline and back: the login's pull reads the agent's settings anew from the
    // stand-in, as it answers them now.
    static void pullSettingsAgain();
    // The consultations earlier cases of the process opened go to the history, as the agent
    // ends them: a case counting the current ones counts its own. Before any page listens.
    static void endEarlierConsultations();
    // No consultation open in the reception's chat: an ended one stays open there, and a
    // reception built anew opens it again.
    static void closeOpenConsultation();
    // The to-do tasks earlier cases of the process left pending on the stand-in are cancelled,
    // as the stand-in's to-do board cancels them: a case counting the pending ones counts its own.
    static void cancelEarlierTodos();
    // The designer store the workbench learnt for the login forgotten, whichever an earlier case
    // of the process made it learn: the agent logs in again, and the login asks the stand-in anew
    // (whose own answer names none of the agent's vender, a case's scripted one its own).
    static void forgetDesignerStore();
    // The stand-in's new features pulled (some seconds after the login) and read, as after the
    // agent pressed their button: its dot stays off whichever case of the process ran before
    // (a press keeps them read for good). `unread` is the count the bar's button shows.
    static void newFeaturesRead(const std::function<int()>& unread);
    // The exam shown over the window, once it is (null when none came within 20 s).
    static vorq::WaiterTrainingExam* shownExam(QWidget& window);
    // The plug-in list tab's configuration as the process starts: nothing asked, nothing held
    // (an answer still on its way to an earlier case's record is dropped), the next demand
    // asks the stand-in anew. For a case that scripts the configuration or counts its requests,
    // before it and after it.
    static void forgetPluginListConfig();
};

// How takeOutOfList takes a session out of its list.
enum class TakeOut
{
    Remove,    // as its row's removal removes it
    ToHistory, // as the agent ends a consultation
};

// The sessions the core lists under `listKind` that earlier cases of the process left, but those
// `kept` keeps (all when it is empty), taken out `how`; then the list has told them gone. `what`
// names them in a failure. Before any page listens.
void takeOutOfList(int listKind, TakeOut how, const std::function<bool(const QSessionInfo&)>& kept,
                   const char* what);

// A case whose pages need the browser engine: the engine starts before the login, the
// pages on the stand-in's test home domain "example.test".
class EngineWorkbenchTest : public WorkbenchTest
{
protected:
    void SetUp() override;
};

// While it lives the client is offline: the stand-in refuses its logins and has dropped its
// connections, and the core has seen it. Once it goes the client is let back in, waited
// for, for the cases after it in the same process.
class OfflineClient
{
public:
    explicit OfflineClient(devserver::DevServer& server);
    ~OfflineClient();
    OfflineClient(const OfflineClient&) = delete;
    OfflineClient& operator=(const OfflineClient&) = delete;

    // Whether the core saw the client go offline in time.
    bool offline() const { return m_offline; }

private:
    devserver::DevServer& m_server;
    devserver::PacketHandler m_auth;
    bool m_offline = false;
};

// While it lives the stand-in answers the named packets and gateway functions as it did
// when it was made: a case that refuses, silences or wraps one of them leaves the next case
// of its process the stand-in's own handlers.
class KeptHandlers
{
public:
    KeptHandlers(devserver::DevServer& server, const std::vector<std::string>& types,
                 const std::vector<std::string>& functions = {});
    ~KeptHandlers();
    KeptHandlers(const KeptHandlers&) = delete;
    KeptHandlers& operator=(const KeptHandlers&) = delete;

private:
    devserver::DevServer& m_server;
    std::vector<std::pair<std::string, devserver::PacketHandler>> m_kept;
    std::vector<std::pair<std::string, devserver::GatewayHandler>> m_keptFunctions;
};
