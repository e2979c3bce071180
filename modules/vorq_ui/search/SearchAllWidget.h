#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QVector>

class QFrame;
class QLabel;
class QSearchInfo;
class QVBoxLayout;

namespace vorq {

class PushButton;
class TreeWidget;
struct SearchPopupCallbacks;

// One section of the all-results page: a title, "show more" and at most three result
// rows (ten for exact matches) of one kind; hidden while its kind found nothing.
class VORQ_UI_EXPORT SearchAllItem : public BaseWidget
{
    Q_OBJECT
public:
    SearchAllItem(SearchPopupCallbacks* callbacks, const QString& title, int typeId, QWidget* parent = nullptr);

    int typeId() const { return m_typeId; }
    // Shows at most the section's rows of copies of the records; frees the records.
    void updateSearchResult(const QVector<QSearchInfo*>& list);
    void setLineVisible(bool visible);
    TreeWidget* resultTree() const { return m_tree; }
    PushButton* showMoreButton() const { return m_showMore; }
    bool lineVisible() const;

signals:
    void sigShowMore(int typeId);

private:
    SearchPopupCallbacks* m_callbacks;
    int m_typeId;
    TreeWidget* m_tree = nullptr;
    PushButton* m_showMore = nullptr;
    QFrame* m_line = nullptr;
};

// The "all" face of the search popup: one section per kind in a scrolling page. After
// each update it says whether any section is left to see.
class VORQ_UI_EXPORT SearchAllWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit SearchAllWidget(SearchPopupCallbacks* callbacks, QWidget* parent = nullptr);

    // Takes the records: a kind with a section frees them all before returning; a list
    // of another kind (1) is left alone.
    void updateSearchResult(int typeId, const QVector<QSearchInfo*>& list);
    SearchAllItem* section(int typeId) const;
    // The sections in the order drawn.
    const QVector<SearchAllItem*>& sections() const { return m_sections; }

signals:
    void sigSearch(int typeId);
    void sigVisibleChange(bool bVisible);

private:
    void addSection(const QString& title, int typeId);

    SearchPopupCallbacks* m_callbacks;
    QVBoxLayout* m_contentLayout = nullptr;
    QVector<SearchAllItem*> m_sections;
};

} // namespace vorq
