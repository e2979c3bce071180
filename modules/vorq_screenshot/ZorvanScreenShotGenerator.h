#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRectF>
#include <QStringList>

#include <functional>

class QGraphicsItem;
class QWidget;

// Turns the finished selection into the screenshot's result: the desktop image inside
// the grab rectangle with the annotations over it, on the clipboard or in a file.
class ZorvanScreenShotGenerator : public QObject
{
    Q_OBJECT

public:
    // Asks where to save: the chosen path ("" when cancelled) and, through the last
    // argument, the chosen name filter. The one seam of the file dialog.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& directory,
                                              const QString& filter, QString* selectedFilter)>;
    // Empty restores the file dialog.
    static void setFileChooser(FileChooser chooser);

    ZorvanScreenShotGenerator();

    void setScreenPixmap(const QPixmap& pixmap) { m_screenPixmap = pixmap; }
    const QPixmap& screenPixmap() const { return m_screenPixmap; }
    void setGrabInfo(const QRectF& rect, const QList<QGraphicsItem*>& items);
    QRectF grabRect() const { return m_grabRect; }

    void generateToClipboard();
    void saveToFile(QWidget* parent);
    void undo();
    // The selection with its annotations at the image's device pixel ratio. The
    // annotations stay as they are, so that the agent can go on after a failed save.
    QPixmap render() const;
    // The path the image goes to for a chosen file and name filter: the first extension
    // of the filter appended when the file's suffix is none of the known ones.
    QString completedPath(const QString& file, const QString& selectedFilter) const;
    // The last file that could not be written, and why ("" after a success).
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    void SigGenerateToClipboard();
    void SigGenerateToFile();
    void SigGenerateFailed();
    void SigUndo();
    void SigClearFocus();
    // A file could not be written; the screenshot stays open.
    void SigSaveFailed(const QString& message);

private:
    bool prepare();

    QPixmap m_screenPixmap;
    QStringList m_nameFilters;
    QRectF m_grabRect;
    QList<QGraphicsItem*> m_items;
    QString m_lastError;
};
