#pragma once

#include "vorq_network_export.h"

#include <json/value.h>

#include <string>

// The one completion of an HTTP request.
struct VORQ_NETWORK_EXPORT HttpResponse
{
    // Transport result.
    enum Code {
        Ok = 0,            // HTTP 2xx
        Cancelled = 1,
        HttpError = 2,     // a status that is not 2xx; status and body kept
        Timeout = 3,
        TransportError = 4, // connection, TLS or proxy failure
        FileError = 5,     // a local file could not be read or written
        InvalidRequest = 6,
        TooLarge = 7       // past a download's byte limit or the in-memory bound; nothing kept
    };

    int code = InvalidRequest;
    std::string text;   // the body; after a failure without body, the failure description
    int status = 0;     // HTTP status, 0 when none arrived
    std::string error;  // failure description, empty on success
    // Set by parseZavedResponse from the gateway answer.
    std::string zavedCode;
    std::string zavedSubCode;
    std::string msg;

    // The transport result and the body under the names some callers use.
    int result() const { return code; }
    const std::string& body() const { return text; }

    // A gateway answer: true only when code is 0, "code" reads "0" and "subCode" (or
    // "subcode") is "0" or absent. out gets the parsed answer either way.
    bool parseZavedResponse(Json::Value& out);
    bool parseKalorResponse(Json::Value& out) { return parseZavedResponse(out); }
};
