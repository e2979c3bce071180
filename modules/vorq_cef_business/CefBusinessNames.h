#pragma once

#include "vorq_cef_business_export.h"

#include <QString>

namespace vorq {

// The entry points of the pages' injected object.
extern VORQ_CEF_BUSINESS_EXPORT const QString kDrop;
extern VORQ_CEF_BUSINESS_EXPORT const QString kInvoke;
extern VORQ_CEF_BUSINESS_EXPORT const QString kMouseGesture;
extern VORQ_CEF_BUSINESS_EXPORT const QString kMouseGestureMoving;
extern VORQ_CEF_BUSINESS_EXPORT const QString kZoom;
extern VORQ_CEF_BUSINESS_EXPORT const QString kRequestDataByType;
extern VORQ_CEF_BUSINESS_EXPORT const QString kRequestDataByTypeEx;
extern VORQ_CEF_BUSINESS_EXPORT const QString kSendToMaster;
extern VORQ_CEF_BUSINESS_EXPORT const QString kTcpRequest;
extern VORQ_CEF_BUSINESS_EXPORT const QString kTcpSubscribe;
extern VORQ_CEF_BUSINESS_EXPORT const QString kTcpUnsubscribe;
extern VORQ_CEF_BUSINESS_EXPORT const QString kHttpRequest;

// Start at login: the desktop entry of the user's autostart folder, named by
// kAutorunFileName and showing kProductDisplayName. Shared with the settings page.
extern VORQ_CEF_BUSINESS_EXPORT const QString kAutorunFileName;
extern VORQ_CEF_BUSINESS_EXPORT const QString kProductDisplayName;

// $XDG_CONFIG_HOME/autostart/<kAutorunFileName> ($HOME/.config when it is unset).
VORQ_CEF_BUSINESS_EXPORT QString autorunFilePath();
// The entry's Exec starts this very executable and the entry is not hidden.
VORQ_CEF_BUSINESS_EXPORT bool isAutorunEnabled();
// On: the entry with Exec; off: the entry with Hidden=true. False when it was not written
// or does not read back so.
VORQ_CEF_BUSINESS_EXPORT bool setAutorunEnabled(bool enabled);

} // namespace vorq
