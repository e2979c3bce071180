#pragma once

#include "vorq_core/GroupTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <memory>

class WeakFlag;

namespace vorq {

class CustomPainter;

// What a phrase node owns: its copy of the phrase and the text drawn for it, derived
// from the content once (emoji codes become their names).
struct VORQ_UI_EXPORT QRPhraseItem
{
    QQuickReplyPhrase phrase;
    QString displayText;
    bool displayDerived = false;
};

// One thumbnail of a phrase picture; state 0 not read yet, 1 read, 2 unreadable.
// Only the main thread touches it: the shared reader hands the picture back there.
struct VORQ_UI_EXPORT QRPictureInfo
{
    QString path;
    int edge = 0;
    QPixmap pixmap;
    int state = 0;
    bool reading = false;
};

// The thumbnails of the quick-reply lists by path and size, shared by every cell, so a
// picture is read once however often its row is painted or rebound. It holds the most
// recently asked for only, far more than the lists show at once.
class VORQ_UI_EXPORT QRPictureCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPicturesHeld = 256;

    static QRPictureCache& instance();

    std::shared_ptr<QRPictureInfo> picture(const QString& path, int edge);
    // Starts a read unless the picture is read or being read.
    void load(const std::shared_ptr<QRPictureInfo>& picture);
    // Reads asked of the shared reader since the start; for measurements.
    int readCount() const { return m_reads; }
    int heldCount() const { return m_pictures.count(); }
    void clear();

signals:
    void pictureReady(const vorq::QRPictureInfo* picture);

private:
    QRPictureCache();

    QCache<QString, std::shared_ptr<QRPictureInfo>> m_pictures;
    std::shared_ptr<WeakFlag> m_alive;
    int m_reads = 0;
};

// A row of a quick-reply list: a group heading (node type 1) or a phrase (type 2), in the
// popup's look (type badge, digit) or the panel's.
class VORQ_UI_EXPORT QuickReplyCell : public ITreeCell
{
    Q_OBJECT
public:
    enum Area : int
    {
        NoArea = -1,
        PhraseArea = 1,
        GroupArea = 2
    };

    QuickReplyCell(QWidget* owner, bool popupMode);
    ~QuickReplyCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    // The digit key of a phrase row in the popup: 1 to 9, then 0 for the tenth; -1 after.
    static int rowDigit(int row);
    // The phrase's display text, derived and kept in the item at the first call.
    static const QString& displayText(QRPhraseItem& item);
    // What the row tells of the phrase's picture (QQuickReplyPhrase::ImageState): on its
    // way, not there or unreadable, or nothing (no picture, or one read or being read).
    static int pictureState(const QQuickReplyPhrase& phrase);

private:
    void drawGroup(CustomPainter& draw, TreeNode* node, const TreeCellOption& option);
    void drawPhrase(CustomPainter& draw, TreeNode* node, const TreeCellOption& option);
    // The thumbnail's width, 0 without a picture.
    int drawPicture(CustomPainter& draw, const QRPhraseItem& item, const TreeCellOption& option);

    QPointer<QWidget> m_owner;
    bool m_popupMode;
    std::shared_ptr<QRPictureInfo> m_picture;
};

} // namespace vorq
