#pragma once

#include <string>
#include <typeinfo>

namespace ns {

// The readable name of a dynamic type ("ui::Label", "LoginViewController"), for tree
// descriptions and logs; app classes need not declare anything for it.
std::string demangledTypeName(const std::type_info& type);

}  // namespace ns
