/*
 * Holds one process-wide copy of the session open in the reception and passes its changes on to
 * observers. Switches come in from the session service through a callback that instance()
 * registers, are filtered by opensInReception, stored, and then told to each observer. Nothing
 * here changes the session directly: reopen asks the service for a switch. CurrentRowFollower is
 * one such observer and moves the highlight of its trees to match.
 */
#include "CurrentConsultation.h"

#include "vorq_base/Logger.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include <map>

namespace vorq {

namespace {

// The panel kinds of a switch (QSessionSwitchObserver): a customer group's page.
const int kGroupPanel = 4;

} // namespace

struct CurrentConsultation::Private
{
    QSessionInfo session;
    std::map<u64, CurrentConsultationObserver> observers;
    u64 nextToken = 1;
    // The service the switch observer is registered with; it owns the record.
    std::weak_ptr<SessionService> registeredWith;

    void switched(const QSessionInfo& now)
    {
        // The same id and type is no change of chat: the newer details are kept, but observers are
        // not told. A switch from A to A with a new flag only refreshes the copy.
        if (now.sessionID == session.sessionID && now.sessionType == session.sessionType) {
            session = now;
            return;
        }
        const QSessionInfo before = session;
        // Stored before anyone is told, because observers such as follow() read the open id back
        // from here.
        session = now;
        // An observer may remove itself or another one while it is told.
        const auto told = observers;
        // The loop runs over the copy and checks the live map, so an observer removed meanwhile is
        // skipped, and one added meanwhile first hears of the next switch.
        for (const auto& [token, observer] : told)
            if (observers.count(token) && observer.changed)
                observer.changed(now, before);
    }
};

CurrentConsultation& CurrentConsultation::instance()
{
    static CurrentConsultation current;
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    // Checked on every call: registration waits until the core provides a service, and happens
    // again if that service is replaced, since the expired or different pointer no longer matches.
    if (sessions && current.d->registeredWith.lock() != sessions) {
        current.d->registeredWith = sessions;
        // Registered once the core is there; a switch made before that is known by its id.
        if (current.d->session.sessionID.isEmpty() && !sessions->receptionSessionID().isEmpty())
            current.d->session.sessionID = sessions->receptionSessionID();
        auto* observer = new QSessionSwitchObserver;
        // The callback holds only a weak reference, so it does nothing if it runs after this
        // object is gone.
        std::weak_ptr<Private> alive = current.d;
        observer->sessionSwitched = [alive](const QSessionInfo& session, const QString&, u64, const QString&) {
            const std::shared_ptr<Private> d = alive.lock();
            // A switch to another kind of session leaves the stored one in place, as the
            // reception's chat does not show it.
            if (d && opensInReception(session))
                d->switched(session);
        };
        sessions->addSwitchObserver(observer);
    }
    return current;
}

CurrentConsultation::CurrentConsultation()
    : d(std::make_shared<Private>())
{
}

CurrentConsultation::~CurrentConsultation() = default;

QSessionInfo CurrentConsultation::session() const
{
    return d->session;
}

QString CurrentConsultation::sessionID() const
{
    return d->session.sessionID;
}

bool CurrentConsultation::isOpen(const QString& sessionID) const
{
    return !sessionID.isEmpty() && sessionID == d->session.sessionID;
}

bool CurrentConsultation::opensInReception(const QSessionInfo& session)
{
    return session.sessionType == QSessionInfo::TypeConsultation
           || (session.sessionType == 2 && session.ownerType == 2);
}

void CurrentConsultation::reopen() const
{
    // A copy, so that the session passed on stays the same even if the switch replaces the stored
    // one.
    const QSessionInfo open = d->session;
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    // A session known only by its id, as instance() may seed it, has no pin and is not reopened.
    if (open.sessionID.isEmpty() || open.pin.isEmpty() || !sessions)
        return;
    LOG_INFO("the reception opens its consultation again");
    const int panel = open.sessionType == QSessionInfo::TypeConsultation ? open.consultFlag : kGroupPanel;
    sessions->switchSession(open, panel, true);
}

u64 CurrentConsultation::addObserver(CurrentConsultationObserver observer)
{
    // Tokens start at 1 and are not reused, so a follower's initial 0 matches no observer.
    const u64 token = d->nextToken++;
    d->observers.emplace(token, std::move(observer));
    return token;
}

void CurrentConsultation::removeObserver(u64 token)
{
    d->observers.erase(token);
}

// --- CurrentRowFollower ----------------------------------------------------------------------

CurrentRowFollower::CurrentRowFollower(const QVector<TreeWidget*>& trees, QObject* parent)
    : QObject(parent)
    , m_trees(trees)
{
    // What a click opens runs inside its handling (a popup of the row's tags, a question):
    // the highlight is put back once it has started, on the row whose chat is open.
    for (TreeWidget* tree : m_trees)
        connect(tree, &QAbstractItemView::clicked, this,
                [this] { QTimer::singleShot(0, this, &CurrentRowFollower::follow); });
    QPointer<CurrentRowFollower> self(this);
    m_token = CurrentConsultation::instance().addObserver({[self](const QSessionInfo&, const QSessionInfo&) {
        if (self)
            self->follow();
    }});
}

CurrentRowFollower::~CurrentRowFollower()
{
    CurrentConsultation::instance().removeObserver(m_token);
}

void CurrentRowFollower::follow()
{
    const QString open = CurrentConsultation::instance().sessionID();
    for (TreeWidget* tree : m_trees) {
        // Trees are handled one by one: with the open chat listed in the second of two, the first
        // is cleared and the second highlighted.
        if (!open.isEmpty() && tree->node(QStringList{open})) {
            tree->setCurrentNode(QStringList{open});
            continue;
        }
        QItemSelectionModel* selection = tree->selectionModel();
        // A tree with nothing selected is left alone, which avoids needless selection signals.
        if (selection && (selection->currentIndex().isValid() || selection->hasSelection())) {
            selection->clear();
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }
}

} // namespace vorq
