#pragma once

#include <string>

namespace devserver {

// A fresh self-signed certificate (P-256, SHA-256, a day long) for the name and the
// address 127.0.0.1, as PEM.
bool makeSelfSignedCertificate(const std::string& name, std::string& certificatePem, std::string& keyPem);

} // namespace devserver
