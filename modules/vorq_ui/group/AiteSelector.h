#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QPoint>
#include <QString>
#include <QVector>

#include <memory>

class QGroupMemberInfo;
class WeakFlag;

namespace vorq {

class TreeWidget;

// The popup above a group chat's input that lists the members matching the text typed
// after "@" (and "All Member" for the owner and administrators). It grows upwards from
// its anchor and is shown by the first answer with a match; an answer without one asks
// the input box to close it.
class VORQ_UI_EXPORT AiteSelector : public BaseWidget
{
    Q_OBJECT
public:
    // anchor: the global point of the popup's bottom-left corner.
    AiteSelector(const QPoint& anchor, QWidget* parent);
    ~AiteSelector() override;

    // Queries the group's members for the key, unless the last query asked for the same.
    void searchMember(const QString& groupId, const QString& key);
    // Return and Enter choose the current row, Up and Down move it.
    void keyPressed(int key);

    TreeWidget* tree() const { return m_tree; }

signals:
    // "All Member" comes with an empty app and the pin "all".
    void sigSelMember(const QString& key, const QString& app, const QString& pin, const QString& nickname);
    void sigCloseSelf();

private:
    void queryMembers(const QString& groupId, const QString& key);
    void showMembers(const QString& key, int identity, const QVector<QGroupMemberInfo*>& members);
    void handleMemberClicked(const QString& app, const QString& pin, const QString& nickname);

    std::shared_ptr<WeakFlag> m_alive;
    TreeWidget* m_tree = nullptr;
    QPoint m_anchor;
    bool m_queried = false;
    QString m_lastKey;
    // The key of the rows on show, sent with every choice.
    QString m_shownKey;
    // Only the answer to the latest query is shown: answers need not come in order.
    quint64 m_serial = 0;
};

} // namespace vorq
