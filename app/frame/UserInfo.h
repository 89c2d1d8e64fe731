#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/store/ArchivedObject.h"

// The session: who is signed in and the token that signed-in requests carry. Stored whole as
// a keyed archive in Documents "/userName.txt", readable by its owner only, and read fresh
// wherever it is needed.
struct UserInfo {
    std::optional<std::string> user_name;
    std::optional<std::string> token;
    std::optional<std::string> nick_name;
    std::optional<std::string> header_img;

    ns::ArchivedObject encodeWithCoder() const;
    static UserInfo initWithCoder(const ns::ArchivedObject& archive);

    // For the console: the token is never written out.
    std::string description() const;

    // A session from a sign-in or start-up reply object: token, header_img, user_name,
    // nick_name, each read as text; a key that is missing or holds null, an object or a list
    // leaves its field absent.
    static UserInfo fromServer(const nlohmann::json& object);
    // The session the "data" object of a sign-in reply the server accepted hands over, or
    // nullopt when it hands none: no token. Such a reply signs nobody in.
    static std::optional<UserInfo> signedInFrom(const nlohmann::json& data);

    static std::filesystem::path path();
    // No file, or one that cannot be decoded, is no record.
    static std::optional<UserInfo> read();
    static bool write(const UserInfo& info);
    // The stored token, or "" when there is no record or no token.
    static std::string storedToken();
};
