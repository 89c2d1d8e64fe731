/*
 * Loads the sample server's content from a folder, putting the server's base address in place of
 * "{{base}}" in every JSON file and template, and fills page templates from a record's fields. A
 * missing file, malformed JSON, the wrong top-level kind or an invalid account throws
 * std::runtime_error, so a load yields either everything or nothing.
 */
#include "server/sample/SampleData.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonValue.h"

namespace sample {
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // Searching resumes just past the inserted text, so a replacement that itself contains `from`
    // is not replaced again. For example, "a" to "aa" in "aa" gives "aaaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

nlohmann::json readJson(const fs::path& file, const std::string& baseUrl, bool array) {
    std::string text = readFile(file);
    replaceAll(text, "{{base}}", baseUrl);
    auto parsed = ns::parseJson(text);
    // The substitution works on the raw text before parsing, so the address lands wherever the
    // file wrote "{{base}}".
    if (!parsed || (array ? !parsed->is_array() : !parsed->is_object()))
        throw std::runtime_error(file.string() + " is not a JSON " + (array ? "array" : "object"));
    return *parsed;
}

std::string text(const nlohmann::json& record, const std::string& key) {
    // A field of the record itself wins over the same key in its "sample" object. When neither
    // yields text, the placeholder becomes empty.
    if (auto value = ns::textValue(record, key)) return *value;
    return ns::textValue(ns::objectValue(record, "sample"), key).value_or("");
}

}  // namespace

std::string escapeHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

SampleData SampleData::load(const fs::path& folder, const std::string& baseUrl) {
    SampleData data;
    data.folder_ = folder;
    for (const auto& entry : readJson(folder / "accounts.json", baseUrl, true)) {
        Account account;
        account.mobile = ns::textValue(entry, "mobile").value_or("");
        account.passwordHash = ns::textValue(entry, "password_md5_md5").value_or("");
        account.nick_name = ns::textValue(entry, "nick_name").value_or("");
        account.header_img = ns::textValue(entry, "header_img").value_or("");
        // One invalid account ends the whole load rather than being skipped.
        if (!AccountBook::isMobile(account.mobile) ||
            !AccountBook::isPasswordHash(account.passwordHash)) {
            throw std::runtime_error((folder / "accounts.json").string() +
                                     ": each account needs an 11-digit mobile and a "
                                     "password_md5_md5 of 32 lowercase hex digits");
        }
        data.accounts.push_back(std::move(account));
    }
    data.startup = readJson(folder / "startup.json", baseUrl, false);
    data.articles = readJson(folder / "articles.json", baseUrl, true);
    data.products = readJson(folder / "products.json", baseUrl, true);
    data.courses = readJson(folder / "courses.json", baseUrl, true);
    data.messages = readJson(folder / "messages.json", baseUrl, true);
    data.evaluation = readJson(folder / "evaluation.json", baseUrl, false);
    // Templates are keyed by file name without its extension, e.g. templates/article.html as
    // "article". Other files in the folder are ignored.
    for (const auto& entry : fs::directory_iterator(folder / "templates")) {
        if (entry.path().extension() != ".html") continue;
        std::string page = readFile(entry.path());
        replaceAll(page, "{{base}}", baseUrl);
        data.templates_[entry.path().stem().string()] = std::move(page);
    }
    return data;
}

nlohmann::json SampleData::listEntry(const nlohmann::json& record) {
    nlohmann::json entry = record;
    // Works on a copy, so the stored data keeps its "sample" object. A non-object comes back
    // unchanged.
    if (entry.is_object()) entry.erase("sample");
    return entry;
}

const nlohmann::json* SampleData::find(const nlohmann::json& array, const std::string& idKey,
                                       const std::string& id) {
    for (const auto& record : array) {
        // Linear search that returns the first match. A record without text under idKey never
        // matches. The pointer stays valid only while the array is unchanged.
        if (ns::textValue(record, idKey) == id) return &record;
    }
    return nullptr;
}

std::string SampleData::renderPage(const std::string& templateName,
                                   const nlohmann::json& record) const {
    auto found = templates_.find(templateName);
    if (found == templates_.end()) throw std::runtime_error("no page template " + templateName);
    std::string page = found->second;
    std::string paragraphs;
    // Each paragraph is escaped and wrapped, e.g. ["x & y"] becomes "<p>x &amp; y</p>" followed by
    // a newline.
    for (const auto& paragraph : ns::arrayValue(ns::objectValue(record, "sample"), "paragraphs")) {
        paragraphs += "<p>" + escapeHtml(ns::textValue(paragraph).value_or("")) + "</p>\n";
    }
    replaceAll(page, "{{paragraphs}}", paragraphs);
    // Every other placeholder names a field of the record.
    for (size_t open = page.find("{{"); open != std::string::npos; open = page.find("{{", open)) {
        size_t close = page.find("}}", open);
        // An unclosed "{{" ends the substitution and leaves the rest of the page as it is.
        if (close == std::string::npos) break;
        std::string value = escapeHtml(text(record, page.substr(open + 2, close - open - 2)));
        page.replace(open, close + 2 - open, value);
        // Scanning resumes after the inserted value, so braces inside a field's value are never
        // taken as a placeholder.
        open += value.size();
    }
    return page;
}

}  // namespace sample
