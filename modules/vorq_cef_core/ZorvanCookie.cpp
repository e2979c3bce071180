#include "ZorvanCookie.h"

ZorvanCookie::ZorvanCookie() = default;
ZorvanCookie::ZorvanCookie(const ZorvanCookie& other) = default;
ZorvanCookie& ZorvanCookie::operator=(const ZorvanCookie& other) = default;
ZorvanCookie::~ZorvanCookie() = default;

ICookieManager::~ICookieManager() = default;
