/*
 * Cuts the selection out of the desktop picture, paints the annotations over it and delivers the
 * result to the clipboard or a file. The desktop image and the grab information have to be set
 * first; prepare checks them and ends the request with a failure signal when either is null. The
 * picture is rendered anew for each output, and the outcome is told by signals, not by return
 * values. The file chooser is shared by all generators, and the built-in dialog is used while none
 * is set.
 */
#include "ZorvanScreenShotGenerator.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_ui_base/NestedLoop.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QStyleOptionGraphicsItem>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString chooseWithDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                         QString* selectedFilter)
{
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    vorq::NestedLoop loop(parent);
    // An empty path stands for a cancelled dialog, and selectedFilter then keeps the caller's
    // value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
}

ZorvanScreenShotGenerator::FileChooser& fileChooser()
{
    static ZorvanScreenShotGenerator::FileChooser chooser;
    return chooser;
}

// The extensions without their dots, in the order written: "JPEG (*.jpg *.jpeg)" gives jpg and
// jpeg. completedPath takes the first as the default.
QStringList filterExtensions(const QString& filter)
{
    static const QRegularExpression extension(QStringLiteral("\\.(\\w+)"));
    QStringList found;
    QRegularExpressionMatchIterator it = extension.globalMatch(filter);
    while (it.hasNext())
        found.append(it.next().captured(1));
    return found;
}

} // namespace

void ZorvanScreenShotGenerator::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

// The order counts: the first filter supplies the extension when the selected one names none.
ZorvanScreenShotGenerator::ZorvanScreenShotGenerator()
    : m_nameFilters({QStringLiteral("PNG (*.png)"), QStringLiteral("BMP (*.bmp)"), QStringLiteral("JPEG (*.jpg *.jpeg)")})
{
}

// Only pointers are kept and the items are not owned, so after one is deleted the list has to be
// set again before the next output.
void ZorvanScreenShotGenerator::setGrabInfo(const QRectF& rect, const QList<QGraphicsItem*>& items)
{
    m_grabRect = rect;
    m_items = items;
}

bool ZorvanScreenShotGenerator::prepare()
{
    // The drawer is connected to this signal and takes the focus from its annotations before they
    // are painted.
    if (!m_items.isEmpty())
        Q_EMIT SigClearFocus();
    if (m_screenPixmap.isNull() || m_grabRect.isNull()) {
        LOG_INFO("ZorvanScreenShotGenerator: nothing to generate (" << (m_screenPixmap.isNull() ? "no desktop image" : "no selection") << ")");
        Q_EMIT SigGenerateFailed();
        return false;
    }
    return true;
}

void ZorvanScreenShotGenerator::generateToClipboard()
{
    if (!prepare())
        return;
    QGuiApplication::clipboard()->setPixmap(render(), QClipboard::Clipboard);
    Q_EMIT SigGenerateToClipboard();
}

// The annotations are painted where they stand, in their stacking order, without the
// focus or selection marks of the dialog's scene: taking them out of it would move the
// focus and change the item list while it is read.
QPixmap ZorvanScreenShotGenerator::render() const
{
    const qreal ratio = m_screenPixmap.devicePixelRatio();
    // Sized in device pixels so that no detail is lost: a 400x300 selection at ratio 2 gives
    // 800x600.
    QPixmap pixmap(int(m_grabRect.width() * ratio), int(m_grabRect.height() * ratio));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.scale(ratio, ratio);
    // Follows the scale, so the offset is in logical units: with a selection at 100,50, that
    // desktop point lands on pixel 0,0 at any ratio.
    painter.translate(-m_grabRect.topLeft());
    painter.drawPixmap(QPointF(0, 0), m_screenPixmap);
    for (QGraphicsItem* item : m_items) {
        if (!item->isVisible())
            continue;
        painter.save();
        // Combined with the scale and offset set above; replacing them would put the item at its
        // scene position, unscaled. The save and restore keep one item's transform from the next.
        painter.setTransform(item->sceneTransform(), true);
        QStyleOptionGraphicsItem option;
        // No view fills in the option here, so the whole item is marked as exposed.
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        item->paint(&painter, &option, nullptr);
        painter.restore();
    }
    return pixmap;
}

// Adds an extension unless the name ends in a known one, in either case. With the BMP filter,
// "shot" becomes "shot.bmp" and "shot.v2" becomes "shot.v2.bmp", while "shot.PNG" stays.
QString ZorvanScreenShotGenerator::completedPath(const QString& file, const QString& selectedFilter) const
{
    QStringList known;
    for (const QString& filter : m_nameFilters)
        known += filterExtensions(filter);
    const QString suffix = QFileInfo(file).suffix();
    if (known.contains(suffix, Qt::CaseInsensitive))
        return file;
    const QStringList chosen = filterExtensions(selectedFilter);
    return file + "." + (chosen.isEmpty() ? known.first() : chosen.first());
}

void ZorvanScreenShotGenerator::saveToFile(QWidget* parent)
{
    if (!prepare())
        return;
    QString directory = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The last part is a proposed file name, not a folder; without a pictures folder nothing is
    // proposed.
    if (!directory.isEmpty())
        directory += "/tallo" + QString::number(TimeCorrector::systemTime());
    QString selectedFilter = m_nameFilters.first();
    const FileChooser& chooser = fileChooser();
    const QString caption = tr("Save the screenshot");
    const QString filter = m_nameFilters.join(";;");
    const QString chosen = chooser ? chooser(parent, caption, directory, filter, &selectedFilter)
                                   : chooseWithDialog(parent, caption, directory, filter, &selectedFilter);
    // A cancelled choice ends without any signal, and the last error stays as it was.
    if (chosen.isEmpty())
        return;
    const QString path = completedPath(chosen, selectedFilter);
    // The image format follows from the path's suffix, which is why the path is completed first.
    if (render().save(path)) {
        m_lastError.clear();
        Q_EMIT SigGenerateToFile();
        return;
    }
    // The image is kept: the agent can save elsewhere or copy it.
    m_lastError = tr("The picture could not be saved to %1. Choose another folder, or copy it with Done.").arg(path);
    LOG_WARN("ZorvanScreenShotGenerator: cannot write " << path.toStdString());
    Q_EMIT SigSaveFailed(m_lastError);
}

void ZorvanScreenShotGenerator::undo()
{
    // The drawer's undo prefers a focused annotation; with the focus cleared first, it takes the
    // topmost one.
    if (!m_items.isEmpty())
        Q_EMIT SigClearFocus();
    Q_EMIT SigUndo();
}
