#pragma once

#include <string>

#include "app/frame/AppConfig.h"

// The customer-service telephone line as the build configured it: the service row shows it
// after "客服电话:", the call prompt is titled with it and "tel://" + it is dialled.
inline std::string CustomerServiceNumber() {
    return AppConfig::servicePhone();
}

// What the about page says of the product and its maker; fixed when the app is built.
struct AboutProductConfig {
    static constexpr const char* productName = "Vantoro";
    static constexpr const char* version = "V1.0";
    static constexpr const char* companyName = "万拓罗投资咨询有限公司";
    static constexpr const char* noticeLine = "© 2016 Vantoro";
};
