#pragma once

#include "vorq_ui_export.h"

#include <QDialog>
#include <QStringList>

namespace vorq {

class PushButton;
class RoundImageWidget;

// A small frameless dialog that walks the agent through pictures of new features. Ending
// it (closed, or the settings link followed) stores the guide's version.
class VORQ_UI_EXPORT GuideWidget : public QDialog
{
    Q_OBJECT
public:
    // The guide version stored when the guide ends.
    static constexpr int kGuideVersion = 23;
    // Pictures past this many are never shown.
    static constexpr int kMaxPictures = 10;

    explicit GuideWidget(QWidget* parent = nullptr);
    ~GuideWidget() override;

    // Replaces the pictures and counts them again.
    void setPictures(const QStringList& paths);
    // The existing files among the first pictures; also kept as the count.
    int countPictures();
    int pictureCount() const { return m_pictureCount; }
    int currentStep() const { return m_step; }
    const QString& currentPicture() const { return m_currentPicture; }
    // Gives the content the current picture again (after the main window moved or resized).
    void reapplyPicture();

signals:
    void sigFinish();

public slots:
    void slotPreButtonClick();
    void slotNextButtonClick();
    void slotCloseClicked();
    void slotSettingClicked();

private:
    void finishGuide();
    QString pictureAt(int index) const;

    QStringList m_pictures;
    QString m_currentPicture;
    int m_pictureCount = 0;
    int m_step = 1;
    RoundImageWidget* m_content = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_settingButton = nullptr;
};

} // namespace vorq
