#pragma once

#include "vorq_cef_core_export.h"

#include <QObject>
#include <QString>

class ICefWebView;

// A navigation filter; filters are asked in ascending priority.
class VORQ_CEF_CORE_EXPORT IUrlFilter : public QObject
{
    Q_OBJECT
public:
    explicit IUrlFilter(QObject* parent = nullptr);

    int GetPriorityLevel() const { return m_priority; }
    // Clamped into 0..255.
    void SetPriorityLevel(const int& level);
    // True when the filter claims the navigation; the arguments come from the view.
    virtual bool DoFilter(ICefWebView* view, bool flag, const QString& text, const QString& secondText,
                          const QString& url, bool secondFlag);

private:
    int m_priority = 0;
};
