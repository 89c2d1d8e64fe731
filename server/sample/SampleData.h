#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/sample/AccountBook.h"

namespace sample {

// The sample server's content, read once from its folder (see the README of the repository for
// the layout): JSON per route, page templates, static pages and media. "{{base}}" in a JSON
// file stands for the server's own address, so the addresses it hands out reach itself.
//
// A record may carry a "sample" object: what the server itself needs (which lists it belongs
// to, the paragraphs of its page). It is never sent in a list.
class SampleData {
  public:
    // Throws std::runtime_error naming the file that is missing or not valid JSON.
    static SampleData load(const std::filesystem::path& folder, const std::string& baseUrl);

    std::filesystem::path filesFolder() const { return folder_ / "files"; }
    std::filesystem::path pagesFolder() const { return folder_ / "pages"; }

    std::vector<Account> accounts;
    nlohmann::json startup;     // the start-up sections and their versions
    nlohmann::json articles;    // array
    nlohmann::json products;    // array
    nlohmann::json courses;     // array
    nlohmann::json messages;    // array
    nlohmann::json evaluation;  // the questionnaire's scoring

    // The record without its "sample" object.
    static nlohmann::json listEntry(const nlohmann::json& record);
    // The record of `array` whose `idKey` reads as `id`, or null.
    static const nlohmann::json* find(const nlohmann::json& array, const std::string& idKey,
                                      const std::string& id);

    // templates/NAME.html with each "{{key}}" replaced by the record's (or its "sample"
    // object's) value as escaped text, and "{{paragraphs}}" by sample.paragraphs as <p>s.
    std::string renderPage(const std::string& templateName, const nlohmann::json& record) const;

  private:
    std::filesystem::path folder_;
    // templates/*.html by name, "{{base}}" already replaced.
    std::map<std::string, std::string> templates_;
};

// Text made safe inside HTML.
std::string escapeHtml(const std::string& text);

}  // namespace sample
