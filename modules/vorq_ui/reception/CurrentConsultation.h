#pragma once

#include "vorq_ui_export.h"

#include "vorq_base/Types.h"
#include "vorq_core/SessionTypes.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace vorq {

class TreeWidget;

// Told each change of the consultation open in the reception's chat.
struct VORQ_UI_EXPORT CurrentConsultationObserver
{
    // The session open now (empty when none) and the one open until now.
    std::function<void(const QSessionInfo& now, const QSessionInfo& before)> changed;
};

// The consultation (or customer group) open in the reception's chat: the one session that
// the highlighted row, the chat, its head, the side column, the session keys and the
// announcements name. It follows the session service's switches of the reception (a row
// clicked, a session key, Alt+W, a notice) and outlives the layouts that show it, so that a
// reception built again opens it again. Process-wide, GUI thread only.
class VORQ_UI_EXPORT CurrentConsultation
{
public:
    static CurrentConsultation& instance();
    ~CurrentConsultation();
    CurrentConsultation(const CurrentConsultation&) = delete;
    CurrentConsultation& operator=(const CurrentConsultation&) = delete;

    // The open session; an empty one (no session id) when none is open.
    QSessionInfo session() const;
    QString sessionID() const;
    bool isOpen(const QString& sessionID) const;
    // Whether a switch to the session opens it in the reception's chat (a consultation or a
    // customer group), as the session service keeps it.
    static bool opensInReception(const QSessionInfo& session);
    // Opens the current session again through the session service, its page of the list
    // with it, as a reception built anew shows it; nothing when none is open.
    void reopen() const;

    // The observer is told from then on; the token removes it.
    u64 addObserver(CurrentConsultationObserver observer);
    void removeObserver(u64 token);

private:
    CurrentConsultation();
    struct Private;
    std::shared_ptr<Private> d;
};

// Keeps the highlighted row of the session lists on the current consultation: set when the
// open session is listed, none otherwise, after every switch, every delivery of the lists
// (follow) and every click on a row, which may have opened a popup of that row without
// opening its chat. Owned by the page of the lists (its parent).
class VORQ_UI_EXPORT CurrentRowFollower : public QObject
{
    Q_OBJECT
public:
    CurrentRowFollower(const QVector<TreeWidget*>& trees, QObject* parent);
    ~CurrentRowFollower() override;

    void follow();

private:
    QVector<TreeWidget*> m_trees;
    u64 m_token = 0;
};

} // namespace vorq
