#pragma once

#include "vorq_cef_core_export.h"

#include <QMap>
#include <QString>
#include <QVariant>

// Named values kept with one web view.
class VORQ_CEF_CORE_EXPORT CefPropertyManager
{
public:
    void SetProperty(const QString& name, const QVariant& value);
    void SetBool(const QString& name, bool value);
    void SetInt(const QString& name, int value);
    void SetDouble(const QString& name, double value);
    void SetString(const QString& name, const QString& value);

    // An absent name gives a QVariant holding the integer 0, not an invalid one.
    QVariant GetProperty(const QString& name) const;
    // An absent name gives false, 0, 0.0 or the empty text.
    bool GetBool(const QString& name) const;
    int GetInt(const QString& name) const;
    double GetDouble(const QString& name) const;
    QString GetString(const QString& name) const;

private:
    QMap<QString, QVariant> m_values;
};
