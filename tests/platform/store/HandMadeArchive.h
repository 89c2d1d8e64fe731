#pragma once

#include "tests/support/RawPlist.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace storetest {

using RawRef = test::RawPlist::Ref;

// A "StartPage" archive laid out by hand, as our writer lays one out: "consultVersion" "2" and
// "consult", a list of one entry {"carousel_id": "7"}. `spoil` changes one thing of it before
// its root is made.
struct HandMade {
    test::RawPlist plist;
    std::vector<RawRef> objects;                    // "$objects", by UID
    std::vector<std::pair<RawRef, RawRef>> rootFields;   // "$class" first
    std::optional<std::pair<RawRef, RawRef>> sameOffset;  // the first object put where the second is

    RawRef classEntry(const char* name) {
        return plist.dict({{plist.ascii("$classname"), plist.ascii(name)},
                           {plist.ascii("$classes"), plist.array({plist.ascii(name), plist.ascii("NSObject")})}});
    }
    RawRef list(std::vector<RawRef> members) {
        return plist.dict({{plist.ascii("NS.objects"), plist.array(std::move(members))},
                           {plist.ascii("$class"), plist.uid(6)}});
    }
};

inline std::vector<uint8_t> handMade(const std::function<void(HandMade&)>& spoil = {}) {
    HandMade made;
    auto& p = made.plist;
    made.objects = {
        /*0*/ p.ascii("$null"),
        /*1*/ 0,  // the root, made last
        /*2*/ made.classEntry("StartPage"),
        /*3*/ p.ascii("2"),
        /*4*/ made.list({p.uid(5)}),
        /*5*/
        p.dict({{p.ascii("NS.keys"), p.array({p.uid(7)})},
                {p.ascii("NS.objects"), p.array({p.uid(8)})},
                {p.ascii("$class"), p.uid(9)}}),
        /*6*/ made.classEntry("NSArray"),
        /*7*/ p.ascii("carousel_id"),
        /*8*/ p.ascii("7"),
        /*9*/ made.classEntry("NSDictionary"),
    };
    made.rootFields = {{p.ascii("$class"), p.uid(2)},
                       {p.ascii("consultVersion"), p.uid(3)},
                       {p.ascii("consult"), p.uid(4)}};
    if (spoil) spoil(made);
    made.objects[1] = p.dict(made.rootFields);
    auto bytes = p.bytes(p.dict({{p.ascii("$archiver"), p.ascii("NSKeyedArchiver")},
                                 {p.ascii("$top"), p.dict({{p.ascii("root"), p.uid(1)}})},
                                 {p.ascii("$objects"), p.array(made.objects)}}));
    if (made.sameOffset) {
        // Offsets and references are four bytes wide; the table starts where the trailer says.
        size_t table = 0;
        for (size_t i = bytes.size() - 8; i < bytes.size(); ++i)
            table = table << 8 | bytes[i];
        const auto [moved, to] = *made.sameOffset;
        std::copy_n(bytes.begin() + static_cast<long>(table + 4 * to), 4,
                    bytes.begin() + static_cast<long>(table + 4 * moved));
    }
    return bytes;
}

// Remakes the list "consult" holding only `entry`: 5 is the sound entry, 4 the list itself, 10 or
// more an entry past the objects. Records remade so are all one size, so one can be written over
// another where it stands.
inline std::function<void(HandMade&)> consultHolding(uint32_t entry) {
    return [entry](HandMade& made) { made.objects[4] = made.list({made.plist.uid(entry)}); };
}

// Writes `bytes` over the file where it stands, as another program changing it in place does:
// the same file, nothing truncated.
inline void overwriteInPlace(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    if (!file) throw std::runtime_error("could not write " + path.string());
}

}  // namespace storetest
