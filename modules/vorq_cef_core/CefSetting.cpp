#include "CefSetting.h"

CefSetting::CefSetting() = default;
CefSetting::CefSetting(const CefSetting& other) = default;
CefSetting& CefSetting::operator=(const CefSetting& other) = default;
CefSetting::~CefSetting() = default;
