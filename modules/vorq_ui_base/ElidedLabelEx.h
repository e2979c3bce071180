#pragma once

#include "DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QLabel>

namespace vorq {

// A label that keeps its full text and shows it shortened with an ellipsis while it is too
// narrow, with the full text, or the caller's tool tip, as tool tip, and the full text as the
// reader's name (an agent by keys sees no tool tip). Both are plain text:
// they are shortened by characters, and most come from customers and servers.
class VORQ_UI_BASE_EXPORT ElidedLabelEx : public QLabel, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ElidedLabelEx(int fontSize = 12, QWidget* parent = nullptr);

    // The same text again changes nothing, whatever the tool tip. A tool tip that is not
    // empty always shows.
    void setLabelText(const QString& text, const QString& toolTip = QString());
    QString getLabelText() const { return m_fullText; }
    int fullWidth() const;
    // The stored tool tip stays.
    void clear();
    // Whether a shortened text shows the full text as tool tip; from the next layout.
    void setShowTooltip(bool show) { m_showToolTip = show; }
    void setTextElideMode(Qt::TextElideMode mode);
    void adjustForDpi() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void resetText();

    QString m_fullText;
    QString m_toolTip;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    bool m_showToolTip = true;
    // The reader's name is the whole text while the label shows it shortened.
    bool m_namedWhole = false;
};

// The empty state of a list or page: an image above a grey text, centred vertically.
class VORQ_UI_BASE_EXPORT EmptyWidget : public QWidget
{
    Q_OBJECT
public:
    // The image is read with its larger side at the design height.
    EmptyWidget(const QString& text, int imageHeight, const QString& imagePath, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

private:
    QLabel* m_textLabel;
};

} // namespace vorq
