#pragma once

#include "vorq_core_export.h"

#include <QString>

// One account remembered on this computer, as the login window lists it. Lists hand
// out separately allocated values, newest first, that the receiver deletes.
class VORQ_CORE_EXPORT QLoginAccount
{
public:
    QLoginAccount();
    QLoginAccount(const QLoginAccount& other);
    QLoginAccount(QLoginAccount&& other) noexcept;
    QLoginAccount& operator=(const QLoginAccount& other);
    QLoginAccount& operator=(QLoginAccount&& other) noexcept;
    ~QLoginAccount();

    QString inputPin;          // as typed
    QString lowerPin;
    QString pwd;               // empty unless remembered
    QString avatarName;        // the avatar copy's full path in lists of last logins
    int presence = 1;
    bool remember = false;
    bool autoLogin = false;
};
