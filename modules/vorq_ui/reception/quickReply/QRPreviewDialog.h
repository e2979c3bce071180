#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QPoint>
#include <QPointer>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vorq {

// The one preview of a quick-reply phrase (its code, text and picture) or quick card
// (kind 3: its picture and the hint that a click sends it) beside the list.
class VORQ_UI_EXPORT QRPreviewDialog : public BaseWidget
{
    Q_OBJECT
public:
    // The same kind, group and phrase as the open preview change nothing. A phrase's
    // picture says it is loading while its download runs (pictureComing); one whose file is
    // not there or does not read is shown as missing.
    static void showPreview(QWidget* anchor, const QPoint& offset, int kind, unsigned long long groupID,
                            unsigned long long phraseID, const QString& quickCode, const QString& text,
                            const QString& imagePath, bool popupMode, bool withPicture = false,
                            bool pictureComing = false);
    // The phrase's picture as the list has it now: an open preview that says it is loading
    // shows it, or says it is missing.
    static void pictureChanged(int kind, unsigned long long groupID, unsigned long long phraseID,
                               const QString& imagePath, bool pictureComing);
    static void closePreview();
    static QRPreviewDialog* openPreview();

    ~QRPreviewDialog() override;

private:
    QRPreviewDialog(QWidget* anchor, const QPoint& offset, int kind, bool popupMode);
    void fillPhrase(const QString& quickCode, const QString& text, const QString& imagePath, bool withPicture,
                    bool pictureComing);
    void showPicture(const QString& imagePath, bool pictureComing);
    void showMissing();
    void fillCard(const QString& imagePath);
    // The picture read by the shared reader at that edge, then shown (null when it does not read).
    void loadPicture(const QString& path, int edge, std::function<void(const QPixmap&)> show);
    void place();

    QPointer<QWidget> m_anchor;
    QPoint m_offset;
    bool m_popupMode;
    QVBoxLayout* m_content = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_missing = nullptr;
    bool m_pictureComing = false;
};

} // namespace vorq
