/*
 * Turns a type_index into readable text through the ABI's demangler, with a variant that strips
 * the core namespace.
 */
#include "core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace quadlo::core {

std::string TypeName(std::type_index type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(std::type_index type)
{
    constexpr std::string_view prefix = "quadlo::core::";
    std::string name = TypeName(type);
    if (std::string_view(name).starts_with(prefix))
        name.erase(0, prefix.size());
    return name;
}

} // namespace quadlo::core
