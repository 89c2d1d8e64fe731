/*
 * Turns the session into a keyed archive and back, builds it from server replies, and reads or
 * writes the archive in the Documents file. A field goes into the archive only when present and
 * comes back only when it was stored as text, so an absent field stays absent across a write and a
 * read. The static helpers go to the file on every call and keep nothing in memory.
 */
#include "app/frame/UserInfo.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/store/KeyedArchiver.h"

namespace {

// An absent field writes no key at all; decodeText then finds no field and gives nullopt again.
void encodeText(ns::ArchivedObject& archive, const char* key,
                const std::optional<std::string>& value) {
    if (value) archive.set(key, *value);
}

std::optional<std::string> decodeText(const ns::ArchivedObject& archive, const char* key) {
    const auto* value = archive.field(key);
    // A key that holds a number or any other non-text value reads as absent rather than failing
    // the decode.
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace

ns::ArchivedObject UserInfo::encodeWithCoder() const {
    // The class name "UserInfo" is what read() checks before it decodes anything.
    ns::ArchivedObject archive{"UserInfo", {}};
    encodeText(archive, "user_name", user_name);
    encodeText(archive, "token", token);
    encodeText(archive, "nick_name", nick_name);
    encodeText(archive, "header_img", header_img);
    return archive;
}

UserInfo UserInfo::initWithCoder(const ns::ArchivedObject& archive) {
    UserInfo info;
    info.user_name = decodeText(archive, "user_name");
    info.token = decodeText(archive, "token");
    info.nick_name = decodeText(archive, "nick_name");
    info.header_img = decodeText(archive, "header_img");
    return info;
}

std::string UserInfo::description() const {
    // Each field is followed by " ," and the last by a space, with absent fields printed empty:
    // user "a", a token, nick "b" and no image give "a ,*** ,b , ".
    return user_name.value_or("") + " ," + (token ? "***" : "") + " ," + nick_name.value_or("") +
           " ," + header_img.value_or("") + " ";
}

UserInfo UserInfo::fromServer(const nlohmann::json& object) {
    UserInfo info;
    info.token = ns::textValue(object, "token");
    info.header_img = ns::textValue(object, "header_img");
    info.user_name = ns::textValue(object, "user_name");
    info.nick_name = ns::textValue(object, "nick_name");
    return info;
}

std::optional<UserInfo> UserInfo::signedInFrom(const nlohmann::json& data) {
    UserInfo info = fromServer(data);
    // A token that is present but empty counts as none, so {"token": ""} gives nullopt.
    if (!info.token || info.token->empty()) return std::nullopt;
    return info;
}

std::filesystem::path UserInfo::path() {
    return ns::Sandbox::documents().string() + "/userName.txt";
}

std::optional<UserInfo> UserInfo::read() {
    auto archive = ns::KeyedArchiver::unarchiveObjectWithFile(path());
    // A missing or undecodable file gives no archive, and an archive under another class name is
    // treated the same way.
    if (!archive || archive->className != "UserInfo") return std::nullopt;
    return initWithCoder(*archive);
}

bool UserInfo::write(const UserInfo& info) {
    return ns::KeyedArchiver::archiveRootObject(info.encodeWithCoder(), path(),
                                                ns::FileProtection::OwnerOnly);
}

std::string UserInfo::storedToken() {
    auto info = read();
    // A record without a token and no record at all both give "", so callers cannot tell them
    // apart.
    return info && info->token ? *info->token : std::string();
}
