#pragma once

#include "vorq_ui_base_export.h"

#include <QFont>
#include <QPixmap>
#include <QStaticText>
#include <QVector>
#include <QWidget>

#include <string>
#include <vector>

namespace vorq {

// One line of coloured tag chips, as wide as its tags.
class VORQ_UI_BASE_EXPORT TagsLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TagsLabel(QWidget* parent = nullptr);

    // Fixes the width to fit them; the same tags again change nothing.
    void setTags(const QVector<QString>& tags);
    // UTF-8.
    void setTags(const std::vector<std::string>& tags);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawChips();

    // A tag laid out once, when it is set: a report that repaints the card shapes no text.
    struct Chip
    {
        QStaticText text;
        int width = 0;
    };
    QVector<QString> m_tags;
    QVector<Chip> m_chips;
    QFont m_font;
    // The chips as drawn for the label's size and density: a repaint copies them.
    QPixmap m_drawn;
    bool m_laidOut = false;
};

} // namespace vorq
