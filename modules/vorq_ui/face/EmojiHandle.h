#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_ui_export.h"

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vorq {

// One window's cache of the emoji groups over the emoji service: the groups, the current
// group with its emojis and the preview setting as the service last reported them; the
// window's actions as service calls, their answers as signals on the main thread. The
// records handed out stay valid until the next sigLoadTeams or sigUpdateCurrentEmojs.
// Without a core it stays empty and sends nothing.
class VORQ_UI_EXPORT EmojiHandle : public QObject
{
    Q_OBJECT
public:
    // Small emojis only: the built-in groups once, no observer; otherwise the service's
    // reports are followed.
    explicit EmojiHandle(bool smallEmojisOnly);
    ~EmojiHandle() override;

    // --- Lookups ----------------------------------------------------------------------------
    // Null (and a warning) when the current group has none of that id.
    QEmoji* emojiModel(u64 emojiId) const;
    // The current emoji whose picture is this path, or whose file name this is; null (and a
    // warning) for none.
    QEmoji* getEmoji(const QString& path) const;
    QTeamInfo currentGroup() const;
    void currentGroupAndEmojis(QTeamInfo& group, QVector<QEmoji*>& emojis) const;
    u64 currentGroupId() const;
    // 0 when the current group is not listed.
    int currentGroupIndex() const;
    const QVector<QTeamInfo*>& groups() const;
    QString groupNameAt(int index) const;
    QStringList customGroupNameList() const;
    QMap<u64, QString> customGroupNames() const;
    // The other custom groups while a custom group is current.
    QMap<u64, QString> moveTargetGroups() const;
    QStringList builtinGroupTitles() const;
    int previewSetting() const;
    bool showQuickEmoji() const;
    // The picture of a custom emoji as it may be sent: its canonical path when it is a
    // regular file inside the emoji module's folders, else "" (names come from servers
    // and packages).
    static QString sendablePicture(const QString& localName);

    // --- Actions ------------------------------------------------------------------------------
    void addEmoji(u64 groupId, const QString& path);
    void createGroup(const QString& name);
    // The cached name changes once the service agrees.
    void renameGroup(int index, const QString& name);
    void deleteGroup(int index);
    void deleteEmoji(u64 groupId, u64 emojiId);
    void moveEmojiToGroup(u64 emojiId, u64 targetGroupId);
    // Nothing for a move onto itself.
    void moveEmoji(u64 groupId, u64 emojiId, u64 targetId);
    // The cached code changes once the service agrees; an unknown picture is a failure.
    void setQuickCode(const QString& path, const QString& code);
    void chooseEmoji(const QString& path);
    void exportEmojis(u64 groupId, const QString& path);
    void settingQuickEmoji(bool show);
    void setPreviewSetting(int setting);
    void switchEmojiGroup(bool forward);
    void selectGroupAt(int index);

signals:
    void sigLoadTeams();
    void sigUpdateCurrentEmojs();
    void sigErrorMsg(QString strMsg);
    void sigEmojiAdded(int code, QString strMsg);
    void sigSuccMsg(QString strMsg);
    // After sigSuccMsg: the group the service made.
    void sigGroupCreated(quint64 groupId, QString name);
    void sigUpdateQuickCode(int code, QString strMsg);
    void sigUpdateEmoji(QEmoji emoji);
    void sigExported(int code, QString strMsg);
    void sigSettingQuickEmoji(int code, bool bChecked);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vorq

Q_DECLARE_METATYPE(QEmoji)
