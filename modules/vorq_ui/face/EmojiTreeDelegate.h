#pragma once

#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_export.h"

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vorq {

// The importer's side of its tree: group rows (a QTeamInfo) over emoji rows (a QEmoji),
// both records the importer's. The package's pictures come from outside: the shared reader
// reads each off the main thread at the size its row shows, and the tree is told when one
// is in.
class VORQ_UI_EXPORT EmojiTreeDelegate : public ITreeDelegate
{
    Q_OBJECT
public:
    struct Picture
    {
        QPixmap pixmap; // null while it is read, or when refused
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

    // The picture fitted in size (logical pixels) at the density, as the shared reader
    // holds it now; one still to be read is asked for, and pictureReady follows.
    Picture picture(const QString& path, const QSize& size, qreal density);

signals:
    void pictureReady();

private:
    // The files' sizes, by path.
    QHash<QString, QString> m_sizeTexts;
};

} // namespace vorq
