/*
 * Shows a single floating preview for a phrase or a card and keeps it beside its anchor.
 * showPreview() compares the requested kind, group and phrase with the stored key, closes the old
 * window when they differ, then builds, fills, shows and places a new one. The window and its key
 * live outside the object, in SingleDialog and openKey(), and have to be set and cleared together.
 * A picture may come later, through loadPicture() or pictureChanged(); both then fit and place the
 * window again.
 */
#include "QRPreviewDialog.h"

#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Tells what is being previewed. Texts and the picture's path are not part of it, so a change to
// these alone does not reopen the window.
struct PreviewKey
{
    int kind = 0;
    unsigned long long groupID = 0;
    unsigned long long phraseID = 0;
    bool operator==(const PreviewKey& other) const
    {
        return kind == other.kind && groupID == other.groupID && phraseID == other.phraseID;
    }
};

using OpenPreview = SingleDialog<QRPreviewDialog>;

PreviewKey& openKey()
{
    static PreviewKey key;
    return key;
}

QLabel* textLabel(const QString& name, const QString& text, QWidget* parent, int weight)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(UiUtils::getDefaultFont(12, weight));
    label->setWordWrap(true);
    // Phrase text is shown literally: under Qt's automatic format, text that looks like HTML would
    // be rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
    label->setMaximumWidth(DpiTool::scaleDefault(480));
    return label;
}

} // namespace

QRPreviewDialog* QRPreviewDialog::openPreview()
{
    return OpenPreview::current();
}

void QRPreviewDialog::showPreview(QWidget* anchor, const QPoint& offset, int kind, unsigned long long groupID,
                                  unsigned long long phraseID, const QString& quickCode, const QString& text,
                                  const QString& imagePath, bool popupMode, bool withPicture, bool pictureComing)
{
    const PreviewKey key{kind, groupID, phraseID};
    // The key alone does not decide: without a window that is still open, the same phrase is
    // opened anew.
    if (key == openKey() && OpenPreview::current())
        return;
    // Done before the anchor is checked, so a call with a null anchor still takes the old preview
    // away.
    closePreview();
    if (!anchor)
        return;
    // Stored after closePreview(), which resets the key.
    openKey() = key;
    auto* preview = new QRPreviewDialog(anchor, offset, kind, popupMode);
    OpenPreview::hold(preview);
    if (kind == 3)
        preview->fillCard(imagePath);
    else
        preview->fillPhrase(quickCode, text, imagePath, withPicture, pictureComing);
    preview->show();
    preview->place();
}

void QRPreviewDialog::pictureChanged(int kind, unsigned long long groupID, unsigned long long phraseID,
                                     const QString& imagePath, bool pictureComing)
{
    QRPreviewDialog* preview = OpenPreview::current();
    // Only a preview still waiting for its picture takes one; a picture or missing mark already
    // shown stays. m_pictureComing turns true only after fillPhrase() has made the labels, so
    // showPicture() finds them.
    if (!preview || !(openKey() == PreviewKey{kind, groupID, phraseID}) || !preview->m_pictureComing)
        return;
    if (pictureComing)
        return;
    preview->showPicture(imagePath, false);
    preview->adjustSize();
    preview->place();
}

void QRPreviewDialog::closePreview()
{
    QRPreviewDialog* preview = OpenPreview::take();
    openKey() = PreviewKey();
    if (preview)
        preview->close();
}

QRPreviewDialog::QRPreviewDialog(QWidget* anchor, const QPoint& offset, int kind, bool popupMode)
    : BaseWidget(anchor, Qt::Tool | Qt::FramelessWindowHint)
    , m_anchor(anchor)
    , m_offset(offset)
    , m_popupMode(popupMode)
{
    // The window active before stays active, so typing goes on there while the preview is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a compositor the margin the shadow falls in would come out black: the panel
    // fills the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(DpiTool::scaleDefault(QSize(290, 20)));
    setMaximumWidth(DpiTool::scaleDefault(516));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // Adding an int to empty QMargins sets all four sides to it: 8 scaled to leave room for the
    // shadow, or 0.
    layout->setContentsMargins(QMargins() + (translucent ? DpiTool::scaleDefault(8) : 0));
    auto* inner = new BaseWidget(this);
    inner->setObjectName(kind == 3 ? "DlgWidget" : "PhraseWidget");
    if (translucent)
        BorderUtils::setDefaultShandow(inner, 40, 10, false);
    layout->addWidget(inner);
    m_content = new QVBoxLayout(inner);
    if (kind == 3) {
        m_content->setSpacing(DpiTool::scaleDefault(10));
        m_content->setContentsMargins(QMargins() + DpiTool::scaleDefault(15));
    } else {
        m_content->setSpacing(DpiTool::scaleDefault(2));
        m_content->setContentsMargins(QMargins() + DpiTool::scaleDefault(5));
        inner->setMinimumWidth(DpiTool::scaleDefault(270));
    }
}

// With WA_DeleteOnClose the destructor runs from the event loop, later than close(), when
// showPreview() may already have stored the next key. The key is therefore cleared only if leave()
// returns true for this window.
QRPreviewDialog::~QRPreviewDialog()
{
    // Gone with its anchor: the next hover of the same phrase opens a new one.
    if (OpenPreview::leave(this))
        openKey() = PreviewKey();
}

void QRPreviewDialog::fillPhrase(const QString& quickCode, const QString& text, const QString& imagePath,
                                 bool withPicture, bool pictureComing)
{
    QWidget* inner = m_content->parentWidget();
    if (!quickCode.isEmpty())
        m_content->addWidget(textLabel("QuickCodeLbl", quickCode, inner, 50));
    m_content->addWidget(textLabel("QuickPhraseLbl", text, inner, 50));
    // withPicture asks for the row even without a path, so that the loading text or the missing
    // mark has a place. With neither, the three picture labels stay null and showPicture() must
    // not be called.
    if (imagePath.isEmpty() && !withPicture)
        return;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(QMargins() + DpiTool::scaleDefault(2));
    row->setSpacing(DpiTool::scaleDefault(10));
    m_picture = new QLabel(inner);
    m_picture->setObjectName("PictureLbl");
    m_picture->hide();
    row->addWidget(m_picture);
    m_loading = textLabel("PictureLoadingLbl", tr("The picture is loading"), inner, 50);
    m_missing = textLabel("PictureMissingLbl", tr("The picture could not be loaded"), inner, 50);
    for (QLabel* said : {m_loading, m_missing}) {
        said->setStyleSheet(QStringLiteral("color: #86909C;"));
        said->hide();
        row->addWidget(said);
    }
    row->addStretch();
    m_content->addLayout(row);
    showPicture(imagePath, pictureComing);
}

void QRPreviewDialog::showPicture(const QString& imagePath, bool pictureComing)
{
    m_pictureComing = pictureComing;
    m_loading->setVisible(m_pictureComing);
    m_missing->hide();
    // Hidden until the outcome is known, as the read may finish after this method has returned.
    m_picture->hide();
    if (m_pictureComing) {
        m_picture->setAccessibleName(m_loading->text());
        return;
    }
    if (imagePath.isEmpty())
        return showMissing();
    loadPicture(imagePath, DpiTool::scaleDefault(80), [this](const QPixmap& pixmap) {
        if (pixmap.isNull())
            return showMissing();
        m_picture->setAccessibleName(tr("The phrase's picture"));
        m_picture->setPixmap(pixmap);
        // A pixmap's size counts device pixels, a label's logical ones: at a ratio of 2, a pixmap
        // of 160 by 80 gets a label of 80 by 40.
        m_picture->setFixedSize(pixmap.size() / pixmap.devicePixelRatio());
        m_picture->show();
    });
}

void QRPreviewDialog::showMissing()
{
    const int edge = DpiTool::scaleDefault(80);
    const QIcon icon(QStringLiteral(":/svg/quickReply/picture_missing.svg"));
    const QPixmap mark = icon.pixmap(QSize(edge, edge) / 2);
    m_picture->setAccessibleName(m_missing->text());
    m_picture->setPixmap(mark);
    m_picture->setFixedSize(mark.size() / mark.devicePixelRatio());
    m_picture->show();
    m_missing->show();
}

void QRPreviewDialog::fillCard(const QString& imagePath)
{
    QWidget* inner = m_content->parentWidget();
    m_content->addWidget(textLabel(
        "TitleLbl",
        m_popupMode ? tr("Click on the phrase/press enter, and you will send the following card to the user")
                    : tr("Click on the phrase and you will send the following card to the user"),
        inner, 57));
    auto* card = new QWidget(inner);
    card->setObjectName("CardWidget");
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(DpiTool::scaleDefault(10));
    layout->setContentsMargins(QMargins() + DpiTool::scaleDefault(2));
    auto* label = textLabel("CardLbl", QString(), card, 50);
    // Lifts the limit set by textLabel(); the window's own maximum of 516 still holds.
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->addWidget(label);
    m_content->addWidget(card);
    loadPicture(imagePath, DpiTool::scaleDefault(290), [layout, label](const QPixmap& pixmap) {
        if (!pixmap.isNull()) {
            label->setPixmap(pixmap);
            return;
        }
        layout->setContentsMargins(QMargins() + DpiTool::scaleDefault(10));
        label->setText(tr("The card cannot be previewed. Please refresh the card list and try again"));
        label->setFixedHeight(DpiTool::scaleDefault(80));
    });
}

void QRPreviewDialog::loadPicture(const QString& path, int edge, std::function<void(const QPixmap&)> show)
{
    // Read by the shared reader off the main thread at the size shown; shown at once when
    // it is in memory or refused, else once read, the window fitted to it then.
    auto take = [this, show](const ScaledPicture& picture) {
        show(picture.pixmap);
        adjustSize();
        place();
    };
    const ScaledPicture now = AvatarImageCache::shareCache()->scaledPicture(path, QSize(edge, edge), 1.0, this, take);
    // Only show runs here, not take: showPreview() and pictureChanged() place the window
    // themselves after filling it.
    if (!now.pixmap.isNull() || now.refused)
        show(now.pixmap);
}

void QRPreviewDialog::place()
{
    if (!m_anchor)
        return;
    adjustSize();
    int y = m_offset.y();
    // Keeps the lower edge within the anchor: with an anchor 400 high, an offset of 350 and a
    // preview 120 high, 470 is too low and y becomes 280. A preview higher than the anchor gets a
    // negative y and starts above it.
    if (m_anchor->height() < y + height())
        y = m_anchor->height() - height();
    QPoint at = m_anchor->mapToGlobal(QPoint(m_offset.x(), y));
    if (m_popupMode)
        at.rx() += DpiTool::scaleDefault(15);
    const QRect screen = UiUtils::screenRect(this);
    // With the screen's right at 1919 and a width of 300, an x of 1700 would reach 2000, so the
    // window moves to 1919 - 300 - 5 = 1614.
    if (at.x() + width() >= screen.right())
        at.setX(screen.right() - width() - 5);
    const QPoint cursor = QCursor::pos();
    // The preview would cover the spot being pointed at, so it goes 5 below the cursor if it fits
    // there, else 5 above. With a height of 120 and the screen's bottom at 1039, a cursor at y 500
    // gives 505, while one at 950 gives 950 - 120 - 5 = 825.
    if (QRect(at, size()).contains(cursor)) {
        if (cursor.y() + height() + 5 < screen.bottom())
            at.setY(cursor.y() + 5);
        else
            at.setY(cursor.y() - height() - 5);
    }
    move(at);
}

} // namespace vorq
