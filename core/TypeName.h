#pragma once

#include <string>
#include <typeindex>

namespace quadlo::core {

// Readable C++ name of a type ("quadlo::core::MoveAdded"), for error and log messages.
std::string TypeName(std::type_index type);

// TypeName without the leading "quadlo::core::", so catalogue signals read as in the code.
std::string ShortTypeName(std::type_index type);

} // namespace quadlo::core
