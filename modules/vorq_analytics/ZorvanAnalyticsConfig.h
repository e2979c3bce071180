#pragma once

#include <string>
#include <vector>

// Settings of the analytics library, with their deployment defaults. The core sets
// them from its configuration; tests point the endpoints at the stand-in. Header
// only: the stand-in's collector takes the same defaults.
struct ZorvanAnalyticsConfig
{
    // Where batches go before a policy names a collector, and in debug mode.
    std::string collectorUrl = "https://collect.zorvan.com/log/sdk";
    std::string debugCollectorUrl = "https://collect-debug.zorvan.com/log/sdk";
    // The policy service.
    std::string policyUrl = "https://policy.zorvan.com/m/log/v1";
    // Taken when Initialize is given an empty application key.
    std::string appKey;
    // A collector named by a policy answer is used only over https on one of these
    // hosts (or a subdomain), or on the origin of a configured endpoint.
    std::vector<std::string> collectorHosts = {"zorvan.com"};
    // The secret under each batch's token: 16 characters, never logged.
    std::string tokenSecret = defaultTokenSecret();
    // The 64 characters of the batch text encoding, none of them "=".
    std::string alphabet = defaultAlphabet();
    // Length of one second of the policy's upload interval, in milliseconds.
    int intervalUnitMs = 1000;

    static const char* defaultTokenSecret() { return "JM4EB8AEiFbFdjSr"; }
    static const char* defaultAlphabet() { return "Wc1-qV50jExLZdlOoRQrKgh3TvMGPeAIYniJ2Ny_u7zfpS6DC4HF9akwbm8XBstU"; }
};
