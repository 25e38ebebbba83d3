#pragma once
// The services' deployment settings: values fixed per build of the application rather than by
// the remote configuration, read from the application file "Assets/VxConfig/settings.json" (a
// JSON object) on first use and kept for the run.
//
//   "http_connect_timeout_seconds"  longest wait for a connection, default 10
//   "http_timeout_seconds"          longest time for a whole request, default 30
//   "analytics_url"                 base URL of the analytics service, ending with "/"; default
//                                   http://127.0.0.1:8717/ (the local service's usual port)
//   "ad_event_queue_cap"            most ad events the analytics client keeps queued, default
//                                   10000 (a whole number of 1 or more)
//   "aes_password", "aes_iv", "aes_salt"  the payload cipher's password and its Base64 IV and
//                                   salt (no default: the cipher fails without them)
//   "privacy_image_url"             base URL of the privacy policy pictures, ending with "/";
//                                   default the analytics service's "file/privacy/kyx/privacyImg/"
//   "privacy_subject", "privacy_contact", "privacy_address"  the publisher's name, contact line
//                                   and address line under the policy (default empty: not shown)
//
// A missing or unreadable file, text that is not a JSON object, or a value of the wrong form is
// logged (naming the file or the key and the value) and the default stands in. Reads are
// serialised, so the cipher may read them from any thread.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Vx {

class VxSettings {
public:
    static constexpr const char* kFile = "Assets/VxConfig/settings.json";
    static constexpr double kDefaultConnectTimeoutSeconds = 10.0;
    static constexpr double kDefaultTimeoutSeconds = 30.0;

    static double httpConnectTimeoutSeconds();
    static double httpTimeoutSeconds();
    static constexpr const char* kDefaultAnalyticsUrl = "http://127.0.0.1:8717/";

    /// The analytics service's base URL: the override when one is set, else the setting.
    static std::string analyticsUrl();
    /// Replaces the setting for the run (the command line's --analytics-url); "" removes it.
    static void SetAnalyticsUrl(const std::string& url);
    /// Whether `url` can be a base URL: http:// or https://, a host, and a last "/".
    static bool IsBaseUrl(const std::string& url);

    /// The privacy pictures' base URL: the setting, else analyticsUrl() + kPrivacyImagePath.
    static std::string privacyImageUrl();
    static constexpr const char* kPrivacyImagePath = "file/privacy/kyx/privacyImg/";
    static std::string privacySubject();
    static std::string privacyContact();
    static std::string privacyAddress();

    static constexpr int64_t kDefaultAdEventQueueCap = 10000;
    /// The most ad events the analytics client keeps queued.
    static int64_t adEventQueueCap();

    static std::string aesPassword();
    static std::string aesIv();
    static std::string aesSalt();

    /// Uses `settings` in place of the file until the next reset (tests).
    static void SetForTests(const nlohmann::ordered_json& settings);
    /// Forgets what was read, so the next use reads the file again.
    static void ResetForTests();
};

}  // namespace Vx
