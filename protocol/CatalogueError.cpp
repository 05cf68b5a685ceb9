/*
 * Builds the catalogue error's message and forwards the default folder lookup.
 */
#include "protocol/CatalogueError.h"

#include "protocol/AssetsFolder.h"

#include <utility>

namespace quadlo::wire {

// The base is initialised first, so the message is built before the moves empty both parameters.
CatalogueError::CatalogueError(std::filesystem::path file, std::string problem)
    : std::runtime_error(file.string() + ": " + problem), _file(std::move(file)), _problem(std::move(problem))
{}

std::filesystem::path DefaultAssetsDir()
{
    return protocol::DefaultAssetsFolder();
}

} // namespace quadlo::wire
