#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::view {

// The authored objects the game creates while it runs, by name: each is a function that fills
// a fresh node, so the parts of an object refer to each other and never to a shared original.
// Filled once by the scenes' authored content, then read-only. Main thread only.
class ObjectTemplates {
public:
    using Builder = std::function<void(engine::Node& root)>;

    // Throws std::invalid_argument for an empty or already used name.
    void Add(std::string name, Builder build);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

    // A new last child of `parent`, filled by its template and named after the last part of
    // `name` ("field/galaxy" makes "galaxy").
    // Throws std::out_of_range naming an unknown object.
    engine::Node& Build(const std::string& name, engine::Node& parent) const;

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    const Entry* Find(std::string_view name) const;

    std::vector<Entry> _entries;
};

} // namespace quadlo::view
