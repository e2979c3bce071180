#include "ZorvanScreenShotGenerator.h"

#include "vorq_base/Logger.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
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

ZorvanScreenShotGenerator::ZorvanScreenShotGenerator()
    : m_nameFilters({QStringLiteral("PNG (*.png)"), QStringLiteral("BMP (*.bmp)"), QStringLiteral("JPEG (*.jpg *.jpeg)")})
{
}

void ZorvanScreenShotGenerator::setGrabInfo(const QRectF& rect, const QList<QGraphicsItem*>& items)
{
    m_grabRect = rect;
    m_items = items;
}

bool ZorvanScreenShotGenerator::prepare()
{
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

QPixmap ZorvanScreenShotGenerator::render() const
{
    const qreal ratio = m_screenPixmap.devicePixelRatio();
    const QSizeF logical = QSizeF(m_screenPixmap.size()) / ratio;
    QGraphicsScene scene(QRectF(QPointF(0, 0), logical));
    auto* desktop = scene.addPixmap(m_screenPixmap);
    desktop->setPos(0, 0);
    QList<QPair<QGraphicsItem*, QGraphicsItem*>> parents;
    for (QGraphicsItem* item : m_items) {
        parents.append(qMakePair(item, item->parentItem()));
        const QPointF at = item->scenePos();
        item->setParentItem(nullptr);
        scene.addItem(item);
        item->setPos(at);
    }
    QPixmap pixmap(int(m_grabRect.width() * ratio), int(m_grabRect.height() * ratio));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())), m_grabRect, Qt::KeepAspectRatio);
    }
    // Back under the selection, in their order: a failed save keeps everything as it was.
    for (const auto& entry : parents) {
        const QPointF at = entry.first->pos();
        scene.removeItem(entry.first);
        if (entry.second) {
            entry.first->setParentItem(entry.second);
            entry.first->setPos(entry.second->mapFromScene(at));
        }
    }
    scene.removeItem(desktop);
    delete desktop;
    return pixmap;
}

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
    if (!directory.isEmpty())
        directory += "/tallo" + QString::number(QDateTime::currentMSecsSinceEpoch());
    QString selectedFilter = m_nameFilters.first();
    const FileChooser& chooser = fileChooser();
    const QString caption = QStringLiteral("保存");
    const QString filter = m_nameFilters.join(";;");
    const QString chosen = chooser ? chooser(parent, caption, directory, filter, &selectedFilter)
                                   : chooseWithDialog(parent, caption, directory, filter, &selectedFilter);
    if (chosen.isEmpty())
        return;
    const QString path = completedPath(chosen, selectedFilter);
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
    if (!m_items.isEmpty())
        Q_EMIT SigClearFocus();
    Q_EMIT SigUndo();
}
