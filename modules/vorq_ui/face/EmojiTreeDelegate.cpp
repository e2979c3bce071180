/*
 * Tells the importer's tree how high each row is, what can be selected, what a screen reader says
 * and which picture a row shows. The cells it creates call back into picture() while painting;
 * when a read finishes, pictureReady lets the view repaint, and the cell then asks again.
 */
#include "EmojiTreeDelegate.h"

#include "EmojiImporter.h"
#include "EmojiTreeCell.h"

#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"

#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"


#include <QFileInfo>

namespace vorq {

// 700000 bytes give 683.59375, shown as "683.594 KB".
QString EmojiTreeDelegate::sizeText(qint64 bytes)
{
    return QString::number(double(bytes) / 1024.0, 'g', 6) + QStringLiteral(" KB");
}

int EmojiTreeDelegate::cellHeight()
{
    return DpiTool::scaleDefault(32);
}

// Emoji rows need 60 units for the 50-unit picture with 5 above and below; group rows and a null
// node get 32.
QSize EmojiTreeDelegate::cellSizeHint(TreeNode* node, const QRect& rect)
{
    const bool emoji = node && node->nodeType() == EmojiImporter::kEmojiNode;
    return QSize(rect.width(), DpiTool::scaleDefault(emoji ? 60 : 32));
}

ITreeDelegate::Cell EmojiTreeDelegate::createCell(TreeNode*)
{
    return std::make_shared<EmojiTreeCell>(this);
}

// Group rows stay enabled but cannot be selected.
Qt::ItemFlags EmojiTreeDelegate::nodeFlags(TreeNode* node)
{
    if (!node)
        return Qt::NoItemFlags;
    if (node->nodeType() == EmojiImporter::kEmojiNode)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

void EmojiTreeDelegate::releaseNodeData(int, void*) {}

// The type is checked before each cast, since userData is untyped.
QString EmojiTreeDelegate::accessibleText(TreeNode* node, ITreeCell*) const
{
    if (!node || !node->userData)
        return QString();
    if (node->nodeType() == EmojiImporter::kGroupNode)
        return static_cast<const QTeamInfo*>(node->userData)->teamName;
    if (node->nodeType() != EmojiImporter::kEmojiNode)
        return QString();
    const auto* emoji = static_cast<const QEmoji*>(node->userData);
    const QString name = QFileInfo(emoji->localName).fileName();
    const QString status = EmojiImporter::statusText(emoji->orderID);
    return status.isEmpty() ? name : name + QStringLiteral(", ") + status;
}

EmojiTreeDelegate::Picture EmojiTreeDelegate::picture(const QString& path, const QSize& size, qreal density)
{
    Picture picture;
    // Cached by path because this runs on every paint, and the file system should not be asked
    // each time. A missing file counts as 0 bytes, and the first answer is kept.
    auto known = m_sizeTexts.find(path);
    if (known == m_sizeTexts.end())
        known = m_sizeTexts.insert(path, sizeText(QFileInfo(path).size()));
    picture.sizeText = known.value();
    picture.pixmap = AvatarImageCache::shareCache()
                         ->scaledPicture(path, size, density, this, [this](const ScaledPicture&) { emit pictureReady(); })
                         .pixmap;
    return picture;
}

} // namespace vorq
