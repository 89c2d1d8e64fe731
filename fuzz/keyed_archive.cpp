// Hostile record files: whatever the bytes, decoding ends without a crash, and a record the
// encoder agrees to write reads back. The readers that look at a record where it stands agree
// with the whole decoder both ways: the few fields' reader finds a record exactly where the
// whole decoder does, with the same class and the same value of every field it finds, and the
// view reads every field, every entry of a list and every member of an entry as the whole
// decoder decoded them.
#include "platform/store/KeyedArchiveView.h"
#include "platform/store/KeyedArchiver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Equal, where a real that is no number equals another one.
bool same(const json& a, const json& b) {
    if (a.is_number_float() && b.is_number_float() && std::isnan(a.get<double>()))
        return std::isnan(b.get<double>());
    if (a.type() != b.type() || a.size() != b.size()) return a == b;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (!same(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_object()) {
        for (auto member = a.begin(); member != a.end(); ++member) {
            const auto other = b.find(member.key());
            if (other == b.end() || !same(*member, *other)) return false;
        }
        return true;
    }
    return a == b;
}

// What the view reads of `value` is what the decoder made of it: the whole, and for a list the
// members of each of its entries one by one.
bool viewReads(const ns::KeyedArchiveView& view, const ns::KeyedArchiveView::Value& value,
               const json& decoded) {
    if (!same(view.decode(value), decoded)) return false;
    if (!decoded.is_array()) return true;
    if (view.count(value) != decoded.size()) return false;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const auto entry = view.element(value, i);
        if (!entry || !decoded[i].is_object()) continue;
        for (auto member = decoded[i].begin(); member != decoded[i].end(); ++member) {
            const auto read = view.member(*entry, member.key());
            if (!read || !same(view.decode(*read), *member)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span bytes(data, size);
    const std::string_view names[] = {"consultVersion", "token", "user_name", "count"};
    const auto fields = ns::KeyedArchiver::scalarFieldsWithData(bytes, names);
    const auto record = ns::KeyedArchiver::unarchiveObjectWithData(bytes);
    // A record one reader refuses, the other refuses too.
    if (fields.has_value() != record.has_value()) __builtin_trap();
    if (!record) return 0;
    if (fields->className != record->className) __builtin_trap();
    for (const auto& [name, value] : fields->fields) {
        const json* whole = record->field(name);
        if (!whole || !same(*value, *whole)) __builtin_trap();
    }
    const auto view = ns::KeyedArchiveView::open(bytes);
    if (!view || view->className() != record->className) __builtin_trap();
    for (const auto& [name, value] : record->fields) {
        // The first field of a name is the one both find.
        if (record->field(name) != &*value) continue;
        const auto read = view->field(name);
        if (!read || !viewReads(*view, *read, *value)) __builtin_trap();
    }
    const auto written = ns::KeyedArchiver::archivedData(*record);
    if (!written.empty() && !ns::KeyedArchiver::unarchiveObjectWithData(written)) {
        __builtin_trap();  // written, yet unreadable: the next launch would lose the record
    }
    return 0;
}
