#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <QHash>
#include <QPixmap>
#include <QString>

namespace vorq {

// The importer's side of its tree: group rows (a QTeamInfo) over emoji rows (a QEmoji),
// both records the importer's. Each picture is read once, with its size, and kept for the
// rows that paint it.
class VORQ_UI_EXPORT EmojiTreeDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    struct Picture
    {
        QPixmap pixmap;
        // "683.594 KB"
        QString sizeText;
    };

    // The size of a file as its row shows it: KB with up to six significant digits.
    static QString sizeText(qint64 bytes);

    int cellHeight() override;
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override;
    Cell createCell(TreeNode* node) override;
    Qt::ItemFlags nodeFlags(TreeNode* node) override;
    // The importer owns the records.
    void releaseNodeData(int nodeType, void* data) override;
    QString accessibleText(TreeNode* node, ITreeCell* cell) const override;

    // Read at the first request for the path and the edge.
    const Picture& picture(const QString& path, int edge);
    // How many pictures were read from disk.
    int picturesRead() const { return m_reads; }

private:
    QHash<QString, Picture> m_pictures;
    int m_reads = 0;
};

} // namespace vorq
