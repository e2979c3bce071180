#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <memory>

class QAttachmentDownload;
class QAttachmentDownloadObserver;
class QPainter;
class WeakFlag;

namespace vorq {

struct ScaledPicture;

// Paints one download record (check box, icon or thumbnail, name, actions, progress, state
// and sender) and follows its record's state while bound to it. Thumbnails come from the
// shared reader, off the main thread, once per path and size.
class VORQ_UI_EXPORT DownloaderCell : public ITreeCell
{
    Q_OBJECT
public:
    // Hit areas of a row.
    enum Area
    {
        AreaOpen = 1,
        AreaCancel = 2,
        AreaRetry = 3,
        AreaDelete = 4
    };
    // Check flags.
    static constexpr int kCheckable = 1;
    static constexpr int kUnticked = 8;
    static constexpr int kTicked = 32;

    DownloaderCell();
    ~DownloaderCell() override;

    // The state's text (translated) and colour; no text for unknown states.
    static QString stateText(int state);
    static QColor stateColor(int state);
    // The icon of a record's type and suffix.
    static QString iconPath(int contentType, const QString& suffix);
    void setCheckFlags(int flags) { m_checkFlags = flags; }
    int checkFlags() const { return m_checkFlags; }
    // 0 not loaded or loading, 1 loaded, 2 failed; -1 without a thumbnail.
    int thumbnailState() const { return m_thumb ? m_thumb->loadState : -1; }

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

private:
    struct Thumbnail
    {
        QString path;
        QPixmap picture;
        QRect target;
        int loadState = 0;
    };
    void leaveNode();
    void recordChanged(const QAttachmentDownload& current);
    void drawFileIcon(QPainter* painter, const QAttachmentDownload& record, const QRect& box);
    void loadThumbnail(const QString& path, const QRect& box);
    void takeThumbnail(const ScaledPicture& picture);

    std::shared_ptr<WeakFlag> m_alive;
    QRect m_areas[4];
    int m_checkFlags = 0;
    QAttachmentDownloadObserver* m_observer = nullptr;
    std::unique_ptr<Thumbnail> m_thumb;
};

} // namespace vorq
