/*
 * Stores every value as a QVariant under its name, whichever setter is used, and converts on
 * reading. A name therefore has one value: setting it again replaces the old one, even with
 * another type.
 */
#include "CefPropertyManager.h"

void CefPropertyManager::SetProperty(const QString& name, const QVariant& value)
{
    m_values.insert(name, value);
}

void CefPropertyManager::SetBool(const QString& name, bool value)
{
    m_values.insert(name, value);
}

void CefPropertyManager::SetInt(const QString& name, int value)
{
    m_values.insert(name, value);
}

void CefPropertyManager::SetDouble(const QString& name, double value)
{
    m_values.insert(name, value);
}

void CefPropertyManager::SetString(const QString& name, const QString& value)
{
    m_values.insert(name, value);
}

QVariant CefPropertyManager::GetProperty(const QString& name) const
{
    // The 0 stands in for an absent name only; an invalid QVariant that was stored comes back
    // invalid.
    return m_values.value(name, QVariant(0));
}

bool CefPropertyManager::GetBool(const QString& name) const
{
    const auto it = m_values.constFind(name);
    // Converted by QVariant's rules: a nonzero number is true, and the texts "0", "false" and the
    // empty one are false.
    return it != m_values.constEnd() && it->toBool();
}

int CefPropertyManager::GetInt(const QString& name) const
{
    const auto it = m_values.constFind(name);
    // Text is parsed, so "12" gives 12; text that is no number gives 0, just as an absent name
    // does.
    return it != m_values.constEnd() ? it->toInt() : 0;
}

double CefPropertyManager::GetDouble(const QString& name) const
{
    const auto it = m_values.constFind(name);
    return it != m_values.constEnd() ? it->toDouble() : 0.0;
}

QString CefPropertyManager::GetString(const QString& name) const
{
    const auto it = m_values.constFind(name);
    return it != m_values.constEnd() ? it->toString() : QString();
}
