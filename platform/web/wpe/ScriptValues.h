#pragma once

#include <wpe/webkit.h>

#include <cmath>
#include <string>

// Reading the engine's script values: each reader takes what it is given as borrowed.

namespace web {

// The value's JavaScript string conversion; "" for undefined, null and no value.
inline std::string stringOf(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return "";
    char* text = jsc_value_to_string(value);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

inline std::string stringAt(JSCValue* array, unsigned index) {
    JSCValue* item = jsc_value_object_get_property_at_index(array, index);
    std::string text = stringOf(item);
    if (item) g_object_unref(item);
    return text;
}

// A finite number at `index`, else 0.
inline double numberAt(JSCValue* array, unsigned index) {
    JSCValue* item = jsc_value_object_get_property_at_index(array, index);
    const double number = item && jsc_value_is_number(item) ? jsc_value_to_double(item) : 0;
    if (item) g_object_unref(item);
    return std::isfinite(number) ? number : 0;
}

}  // namespace web
