#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class QEmoji;
class QLabel;
class QProgressBar;
class QTeamInfo;
class WeakFlag;

namespace vorq {

class TreeWidget;

// The import of an emoji package into the agent's custom emojis: the emoji service unpacks
// it; each group is made again on the server, its pictures uploaded one at a time and
// added in batches of at most 10; every emoji's result shows in the tree. One importer is
// open at a time. It also holds the words for the emoji service's result codes, which the
// picker and the add-image dialog show as well.
class VORQ_UI_EXPORT EmojiImporter : public DialogBase
{
    Q_OBJECT
public:
    static constexpr int kGroupNode = 1;
    static constexpr int kEmojiNode = 2;
    // The most emojis added in one request.
    static constexpr int kBatchMost = 10;

    // Closes the open importer; the new one unpacks the package and shows itself.
    static EmojiImporter* showWidget(const QString& packagePath, QWidget* parent);
    static EmojiImporter* openImporter();
    // "" for 0 (pending), "Succeed" for 1, "Failed" for a code of no text of its own.
    static QString statusText(int code);

    explicit EmojiImporter(QWidget* parent = nullptr);
    ~EmojiImporter() override;

    void confirmAction() override;
    void cancelAction() override;
    void unzipPackage(const QString& packagePath);

    QLabel* statusLabel() const { return m_status; }
    QProgressBar* progressBar() const { return m_progress; }
    TreeWidget* tree() const { return m_tree; }

private:
    void initUi();
    void packageUnzipped(int code, const QVector<QTeamInfo*>& groups, const QVector<QEmoji*>& emojis);
    void importGroup();
    void groupCreated(int code, const QTeamInfo& created);
    void uploadNextEmoji();
    void emojiUploaded(int code, const QString& md5, const QString& url);
    void addUploadedEmojis();
    void emojisAdded(int code);
    void nextGroup();
    void showSummary();
    void clearImport();
    QVector<QEmoji*>* currentEmojis();
    void advanceProgress(int steps);

    std::shared_ptr<WeakFlag> m_alive;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    TreeWidget* m_tree = nullptr;
    QVector<QTeamInfo*> m_groups;
    QMap<int, QVector<QEmoji*>> m_groupEmojis;
    QVector<QEmoji*> m_batch;
    int m_groupIndex = 0;
    int m_emojiIndex = 0;
    int m_progressValue = 0;
};

} // namespace vorq
