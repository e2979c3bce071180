#pragma once

class QScrollArea;
class QWidget;

namespace vorq {

class BaseWidget;

// The scroll area of the search popup's pages: vertical only, borderless and transparent,
// with its content widget ("ScrollAreaWidgetContents", 400 design pixels wide) made for it
// but set only once filled.
class SearchPageScroll
{
public:
    static QScrollArea* make(QWidget* parent, int contentHeight, BaseWidget*& content);
};

} // namespace vorq
