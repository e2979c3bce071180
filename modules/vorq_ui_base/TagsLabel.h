#pragma once

#include "vorq_ui_base_export.h"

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

    // Fixes the width to fit them.
    void setTags(const QVector<QString>& tags);
    // UTF-8.
    void setTags(const std::vector<std::string>& tags);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<QString> m_tags;
};

} // namespace vorq
