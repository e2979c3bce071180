#pragma once

#include <string>

namespace devserver {

// A fresh self-signed certificate (P-256, SHA-256, a day long) for the name, as PEM.
bool makeSelfSignedCertificate(const std::string& name, std::string& certificatePem, std::string& keyPem);

} // namespace devserver
